// Property files come with content packs: any text must parse or fail with IOException.
#include <io/PropertyParser.h>
#include <io/IOException.h>
#include <lang/String.h>
#include <cstdint>
#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	try
	{
		lang::String text;
		text.assign( reinterpret_cast<const char*>(data), static_cast<int>(size) );
		io::PropertyParser parser( text, "fuzz" );
		parser.hasKey( "name" );
		lang::Array<char> value;
		parser.get( "name", value );
	}
	catch ( io::IOException& )
	{
	}
	return 0;
}
