// Replay files are text a user hands the program: any bytes must read or fail with an Exception.
#include <framework/iphone/Replay.h>
#include <lang/Exception.h>
#include <cstdint>
#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	try
	{
		framework::Replay replay = framework::Replay::parse( "fuzz", reinterpret_cast<const char*>(data), int(size) );
		while ( replay.nextDue(1e9f) )
		{
		}
	}
	catch ( lang::Exception& )
	{
	}
	return 0;
}
