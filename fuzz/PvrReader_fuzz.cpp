// PVR files come with content packs: any bytes must read or fail with an exception.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	return fuzz::fuzzImage( data, size, io::FILEFORMAT_PVR );
}
