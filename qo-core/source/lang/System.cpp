/*
 * Reads gettimeofday and joins its seconds and microseconds into one 64-bit count.
 */
#include <lang/System.h>
#include <sys/time.h>


namespace lang
{


int64_t System::currentTimeMicros()
{
	timeval tv;
	gettimeofday( &tv, 0 );
	return (int64_t)tv.tv_sec * 1000000 + tv.tv_usec;
}


} // lang
