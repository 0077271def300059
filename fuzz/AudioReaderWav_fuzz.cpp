// Sound files come with content packs: any bytes must read as a WAV or fail with an exception.
#include <audio/AudioReader.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <cstddef>
#include <cstdint>


extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	try
	{
		io::ByteArrayInputStream in( data, static_cast<int>(size) );
		audio::AudioReader reader( &in, io::FILEFORMAT_WAV );
		char block[4096];
		const int positions[] = { 0, reader.dataSize() / 2, reader.dataSize() - 1, reader.dataSize() };
		for ( int position : positions )
			reader.readData( block, position, sizeof(block) );
	}
	catch ( lang::Exception& )
	{
	}
	return 0;
}
