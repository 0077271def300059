// MP3 files come with content packs: any bytes must decode, end early or fail with an exception.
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
		audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );
		static char block[16384];
		int position = 0;
		// decode forwards, then jump back and past the end, as looping instances and cursors do
		for ( int i = 0 ; i < 64 ; ++i )
		{
			const int got = reader.readData( block, position, sizeof(block) );
			if ( got <= 0 )
				break;
			position += got;
		}
		reader.readData( block, 0, sizeof(block) );
		reader.readData( block, position + 100000, sizeof(block) );
	}
	catch ( lang::Exception& )
	{
	}
	return 0;
}
