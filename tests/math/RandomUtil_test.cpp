#include <math/RandomUtil.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <vector>


using math::RandomUtil;


namespace
{


std::vector<float> draws( int count )
{
	std::vector<float> numbers;
	for ( int i = 0 ; i < count ; ++i )
		numbers.push_back( RandomUtil::random() );
	return numbers;
}


} // namespace


TEST( RandomUtilGenerator, GivesTheNumbersOfRandWithTheSameSeed )
{
	for ( unsigned seed : {0u, 1u, 2u, 12345u, 0xffffffffu} )
	{
		srand( seed );
		RandomUtil::seed( seed );
		for ( int i = 0 ; i < 500 ; ++i )
		{
			const float expected = float( double(rand()) * 4.656612873077393e-10 );
			ASSERT_EQ( expected, RandomUtil::random() ) << "seed " << seed << ", draw " << i;
		}
	}
}

// Libraries reseed and draw from the C library's generator at times of their own (an
// audio back end does while probing for a device): a replayed game must draw the same.
TEST( RandomUtilGenerator, OthersSeedingAndDrawingFromRandChangeNothing )
{
	RandomUtil::seed( 5 );
	const std::vector<float> alone = draws( 200 );

	RandomUtil::seed( 5 );
	std::vector<float> disturbed;
	for ( int i = 0 ; i < 200 ; ++i )
	{
		srand( unsigned(time(nullptr)) + unsigned(i) );
		rand();
		disturbed.push_back( RandomUtil::random() );
	}
	EXPECT_EQ( alone, disturbed );
}
