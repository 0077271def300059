// Fixed steps of 1/30 s out of frames of any length.
#include <FixedStepClock.h>
#include <gtest/gtest.h>
#include <vector>


namespace
{


// Counts the steps one frame produced and, for each step the clock marks as recorded, keeps its
// 1-based number within the frame.
struct Frame
{
	int					steps = 0;
	std::vector<int>	recorded;
};

Frame runFrame( FixedStepClock& clock, float dt )
{
	Frame frame;
	// Time is added once, then steps are drained until less than a whole step is left.
	clock.add( dt );
	while ( clock.takeStep() )
	{
		++frame.steps;
		if ( clock.recordsStep() )
			frame.recorded.push_back( frame.steps );
	}
	return frame;
}

TEST( FixedStepClockTest, StepsRecordsAndAlpha )
{
	struct Case {float dt; int steps; std::vector<int> recorded; float remainder; float alpha;};
	// At 1/30 s a step, 0.05 s gives one step and leaves 0.0167 s, half a step, so alpha is about
	// 0.5. 0.2 s gives six steps and only rounding dust, so a negative remainder skips that check.
	const Case cases[] = {
		{0.05f,			1,	{1},	0.016666666f,	0.49999994f},
		{0.2f,			6,	{5, 6},	-1.f,			2.2e-7f},
		{1.f / 60.f,	0,	{},		1.f / 60.f,		0.49999997f},
		{0.f,			0,	{},		0.f,			0.f},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.dt );
		FixedStepClock clock;
		Frame frame = runFrame( clock, c.dt );
		EXPECT_EQ( c.steps, frame.steps );
		EXPECT_EQ( c.recorded, frame.recorded );
		if ( c.remainder >= 0.f )
		{
			EXPECT_FLOAT_EQ( c.remainder, clock.remainder() );
		}
		EXPECT_NEAR( c.alpha, clock.alpha(), 1e-6f );
	}
}

TEST( FixedStepClockTest, SixtyFramesASecondAlternate )
{
	FixedStepClock clock;
	for ( int i = 0 ; i < 6 ; ++i )
	{
		Frame frame = runFrame( clock, 1.f / 60.f );
		SCOPED_TRACE( i );
		// Two frames of 1/60 s make one step: the first leaves half a step (alpha 0.5), the second
		// takes the step and leaves none.
		if ( i % 2 == 0 )
		{
			EXPECT_EQ( 0, frame.steps );
			EXPECT_NEAR( 0.5f, clock.alpha(), 1e-5f );
		}
		else
		{
			EXPECT_EQ( 1, frame.steps );
			EXPECT_EQ( std::vector<int>{1}, frame.recorded );
			EXPECT_NEAR( 0.f, clock.alpha(), 1e-5f );
		}
	}
	clock.reset();
	EXPECT_EQ( 0.f, clock.remainder() );
}


} // namespace
