// The rating prompt's counting file lies in the application-data folder, where anything
// may change it: its reader must take any bytes and accept only counts that make sense.
#include <GameRatingPrompt.h>
#include <stdint.h>
#include <stdlib.h>


extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	GameRatingPrompt::Count count;
	if ( GameRatingPrompt::readCount(reinterpret_cast<const char*>(data), int(size), &count) )
	{
		if ( count.launches < 0 || count.firstDay < 0 || (count.asked != 0 && count.asked != 1) )
			abort();
	}
	else if ( count.launches != 0 || count.firstDay != -1 || count.asked != 0 )
	{
		abort();
	}
	return 0;
}
