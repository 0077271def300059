/*
 * Checks that System::currentTimeMicros gives wall-clock microseconds, bracketed by time() before
 * and after, and does not go backwards between two reads.
 */
#include <lang/System.h>
#include <gtest/gtest.h>
#include <time.h>


TEST( System, CurrentTimeMicrosIsWallClockMicroseconds )
{
	time_t before = time( 0 );
	int64_t micros = lang::System::currentTimeMicros();
	time_t after = time( 0 );

	EXPECT_GE( micros / 1000000, (int64_t)before );
	EXPECT_LE( micros / 1000000, (int64_t)after );
	EXPECT_LE( micros, lang::System::currentTimeMicros() );
}
