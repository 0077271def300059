// Save files and levels come from the player's folder and from the level server: any
// bytes must load into a table or fail with an exception of the core library's family.
// The first byte picks the reader:
//   0: a save file's deciphered text, run under the limits of data texts;
//   1: a save file as stored: deciphered, then run the same way;
//   2: a level's deciphered 7z archive: its first entry checked as a level text.
// The rest is the input. Enciphering in the harness lets the fuzzer reach the archive
// reader, which no guessed ciphertext would.
#include <ContentFile.h>
#include <encrypt.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Throwable.h>
#include <lua/LuaSandbox.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <cstddef>
#include <cstdint>

namespace
{

// Lower than the game's limits, so that each run stays short; the paths are the same.
const int INSTRUCTION_LIMIT = 200000;
const size_t MEMORY_LIMIT = 8u << 20;

lang::Array<unsigned char> fuzzKey()
{
	lang::Array<unsigned char> key;
	for ( int i = 0; i < 32; ++i )
		key.add( static_cast<unsigned char>(0x41 + i) );
	return key;
}

lang::Array<unsigned char> bytesOf( const uint8_t* data, size_t size )
{
	lang::Array<unsigned char> bytes;
	bytes.resize( static_cast<int>(size) );
	for ( size_t i = 0; i < size; ++i )
		bytes[static_cast<int>(i)] = data[i];
	return bytes;
}

void runText( lua::LuaState* state, const unsigned char* text, int size, const char* name )
{
	lua::LuaTable table( state );
	lua::LuaSandbox( state, INSTRUCTION_LIMIT, MEMORY_LIMIT ).run( reinterpret_cast<const char*>(text), size, name, &table );
}

void readSaveFile( lua::LuaState* state, const lang::Array<unsigned char>& stored, const lang::Array<unsigned char>& key )
{
	lang::Array<unsigned char> plain;
	if ( decrypt(key, stored, plain) )
		runText( state, plain.begin(), plain.size(), "ByteArrayInputStream" );
}

void readLevel( lua::LuaState* state, const lang::Array<unsigned char>& archive, const lang::Array<unsigned char>& key )
{
	lang::Array<unsigned char> stored;
	if ( !encrypt(key, archive, stored) )
		return;
	io::ByteArrayInputStream in( stored.begin(), stored.size() );
	ContentFile content( in, key, lua::LuaSandbox::MAX_TEXT_BYTES );
	lang::Array<char> text = content.text();
	runText( state, reinterpret_cast<const unsigned char*>(text.begin()), text.size(), "dummy" );
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	if ( size < 1 || size > (1u << 20) )
		return 0;
	static const lang::Array<unsigned char> key = fuzzKey();
	lua::LuaState state;
	lang::Array<unsigned char> input = bytesOf( data + 1, size - 1 );
	try
	{
		switch ( data[0] % 3 )
		{
		case 0:		runText( &state, input.begin(), input.size(), "ByteArrayInputStream" ); break;
		case 1:		readSaveFile( &state, input, key ); break;
		default:	readLevel( &state, input, key ); break;
		}
	}
	catch ( const lang::Throwable& )
	{
	}
	return 0;
}
