// The local game service's store file: whatever it holds, reading never fails, and
// what was read is written back in a form that reads back the same.
#include <GameServiceStore.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>


extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	if ( size > size_t(GameServiceStore::MAX_BYTES) + 16 )
		return 0;
	GameServiceStore store;
	store.parse( reinterpret_cast<const char*>(data), static_cast<int>(size) );
	lang::String text = store.format();
	// Escaping may lengthen a text read at the limit; only what fits is read back whole.
	if ( text.length() > GameServiceStore::MAX_BYTES )
		return 0;

	GameServiceStore again;
	again.parse( text.c_str(), text.length() );
	lang::String second = again.format();
	if ( second.length() != text.length() || memcmp(second.c_str(), text.c_str(), text.length()) != 0 )
		abort();
	return 0;
}
