#include <framework/iphone/FloatingPointMode.h>
#include <gtest/gtest.h>
#include <float.h>
#include <thread>


// Runs on a thread of its own so the changed mode never leaks into other tests.
TEST( FloatingPointMode, DenormalResultsAndInputsBecomeZero )
{
	float product = -1.0f;
	float sum = -1.0f;
	std::thread( [&]()
	{
		framework::setGameFloatingPointMode();
		volatile float smallest = FLT_MIN;
		volatile float half = 0.5f;
		product = smallest * half;		// a denormal result
		volatile float denormal = product;
		sum = denormal + 0.0f;			// a denormal input
	} ).join();
	EXPECT_EQ( 0.0f, product );
	EXPECT_EQ( 0.0f, sum );

	volatile float smallest = FLT_MIN;
	volatile float half = 0.5f;
	EXPECT_NE( 0.0f, smallest * half ) << "this thread keeps the standard mode";
}
