// Packed texture bodies come with content packs: any stream must decode or fail with an exception.
#include <lang/Exception.h>
#include <lang/Huffman16.h>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	static lang::Huffman16 decoder;
	unsigned short out[4096];
	try
	{
		// the same decoder over and over, as the image reader uses its own
		decoder.decompress( data, (int)size, out, sizeof(out) / sizeof(out[0]) );
	}
	catch ( lang::Exception& )
	{
	}
	return 0;
}
