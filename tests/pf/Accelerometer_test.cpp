/*
 * Checks the accelerometer's axis mapping and its smoothing by feeding samples through the static
 * AccelerometerImpl::setData, whose filtered value every Accelerometer reads. Each new mapped
 * sample moves the filtered value a fifth of the way toward it, so from rest one sample gives 0.2
 * of it and two give 0.36. Tests call settleAtZero first because the filtered value carries over
 * from one test to the next.
 */
#include <pf/Accelerometer.h>
#include <gtest/gtest.h>


using math::float3;
using pf::AccelerometerImpl;


namespace
{


/** Pulls the shared filtered value back to zero by feeding zero samples. */
void settleAtZero()
{
	// 200 zero samples shrink any earlier value by 0.8 to the 200th power, far below the 1e-5
	// tolerance.
	for ( int i = 0 ; i < 200 ; ++i )
		AccelerometerImpl::setData( float3(0, 0, 0), gr::Context::ORIENTATION_NATIVE );
}

/** The filtered value after one sample from rest: a fifth of the mapped sample. */
float3 oneSampleFromRest( const float3& raw, int orientation )
{
	settleAtZero();
	AccelerometerImpl::setData( raw, gr::Context::OrientationType(orientation) );
	pf::Accelerometer acc;
	acc.start();
	// Scaling by 5 undoes the one-fifth step and gives back the mapped sample itself.
	return acc.getDataFiltered() * 5.0f;
}

void expectNear( const float3& expected, const float3& actual, const char* what )
{
	EXPECT_NEAR( expected.x, actual.x, 1e-5f ) << what;
	EXPECT_NEAR( expected.y, actual.y, 1e-5f ) << what;
	EXPECT_NEAR( expected.z, actual.z, 1e-5f ) << what;
}


} // namespace


TEST( Accelerometer, AxesFollowTheDisplayOrientation )
{
	const float3 raw( 1, 2, 3 );
	// With raw (x, y, z), orientation 0 keeps x and y, 1 gives (-y, x), 2 gives (x, -y) and 3
	// gives (y, x); each one negates z.
	expectNear( float3(1, 2, -3), oneSampleFromRest(raw, 0), "orientation 0" );
	expectNear( float3(-2, 1, -3), oneSampleFromRest(raw, 1), "orientation 1" );
	expectNear( float3(1, -2, -3), oneSampleFromRest(raw, 2), "orientation 2" );
	expectNear( float3(2, 1, -3), oneSampleFromRest(raw, 3), "orientation 3" );
}

TEST( Accelerometer, UnknownOrientationKeepsTheLastMappedSample )
{
	settleAtZero();
	AccelerometerImpl::setData( float3(1, 2, 3), gr::Context::ORIENTATION_270 );		// mapped (2, 1, -3)
	AccelerometerImpl::setData( float3(9, 9, 9), gr::Context::OrientationType(7) );
	pf::Accelerometer acc;
	acc.start();
	// both steps pulled toward (2, 1, -3): 0.2 and then 0.36 of it
	expectNear( float3(0.72f, 0.36f, -1.08f), acc.getDataFiltered(), "after orientation 7" );
}

TEST( Accelerometer, FilterApproachesAConstantSample )
{
	settleAtZero();
	pf::Accelerometer acc;
	acc.start();
	AccelerometerImpl::setData( float3(0, 0, -1), gr::Context::ORIENTATION_NATIVE );
	expectNear( float3(0, 0, 0.2f), acc.getDataFiltered(), "one sample" );
	AccelerometerImpl::setData( float3(0, 0, -1), gr::Context::ORIENTATION_NATIVE );
	expectNear( float3(0, 0, 0.36f), acc.getDataFiltered(), "two samples" );
}

TEST( Accelerometer, StoppedReadsZeroButKeepsFiltering )
{
	settleAtZero();
	pf::Accelerometer acc;
	// A new Accelerometer reads zero until start is called.
	EXPECT_EQ( float3(0, 0, 0), acc.getDataFiltered() ) << "stopped when made";
	acc.start();
	AccelerometerImpl::setData( float3(0, 0, -1), gr::Context::ORIENTATION_NATIVE );
	acc.stop();
	AccelerometerImpl::setData( float3(0, 0, -1), gr::Context::ORIENTATION_NATIVE );
	EXPECT_EQ( float3(0, 0, 0), acc.getDataFiltered() );
	acc.start();
	// This is 0.36 after two steps of (0, 0, 1), so the sample fed while stopped still moved the
	// filter.
	expectNear( float3(0, 0, 0.36f), acc.getDataFiltered(), "samples while stopped count" );
}
