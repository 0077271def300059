// The level service's reply comes from the network: any text must parse or fail with lang::Exception.
#include <LevelServiceReply.h>
#include <lang/Exception.h>
#include <lang/String.h>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	try
	{
		lang::String text;
		text.assign( reinterpret_cast<const char*>(data), static_cast<int>(size) );
		LevelServiceReply reply( text );
		(void)reply.url.value.length();
	}
	catch ( lang::Exception& )
	{
	}
	return 0;
}
