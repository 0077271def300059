/*
 * Checks that math::float2, float3 and float4 are packed floats, that the xy() and xyz() views
 * share storage with their vector, and the results of normalize0, cross and dot.
 */
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>


namespace
{


TEST( Vectors, AreTightlyPackedFloats )
{
	static_assert( sizeof(math::float2) == 2*sizeof(float), "float2 packing" );
	static_assert( sizeof(math::float3) == 3*sizeof(float), "float3 packing" );
	static_assert( sizeof(math::float4) == 4*sizeof(float), "float4 packing" );
	math::float3 a[2] = { math::float3(1, 2, 3), math::float3(4, 5, 6) };
	// The six floats of two adjacent vectors read in sequence, so there is no padding within or
	// between them.
	const float* f = &a[0].x;
	for ( int i = 0 ; i < 6 ; ++i )
		EXPECT_EQ( float(i + 1), f[i] );
}

TEST( Vectors, SwizzleViewsShareStorage )
{
	math::float3 v( 1, 2, 3 );
	// The view is a reference into v, so later writes to v show through it.
	const math::float2& xy = v.xy();
	EXPECT_EQ( math::float2(1, 2), xy );
	v.x = 7;
	EXPECT_EQ( 7.f, xy.x );

	math::float4 q( 1, 2, 3, 4 );
	const math::float3& xyz = q.xyz();
	EXPECT_EQ( math::float3(1, 2, 3), xyz );
	q.z = 9;
	EXPECT_EQ( 9.f, xyz.z );

	EXPECT_EQ( math::float4(1, 2, 3, 5), math::float4(math::float3(1, 2, 3), 5) );
}

TEST( Vectors, Normalize0 )
{
	struct Case { math::float3 in; math::float3 out; };
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const Case cases[] = {
		{ {0, 0, 0}, {0, 0, 0} },
		{ {3, 0, 4}, {.6f, 0, .8f} },
		{ {0, -5, 0}, {0, -1, 0} },
		// the square of 1e-30 underflows to 0, so the length is 0
		{ {1e-30f, 0, 0}, {0, 0, 0} },
		{ {nan, 0, 0}, {0, 0, 0} },
	};
	for ( const Case& c : cases )
	{
		math::float3 r = math::normalize0( c.in );
		EXPECT_NEAR( c.out.x, r.x, 1e-6f );
		EXPECT_NEAR( c.out.y, r.y, 1e-6f );
		EXPECT_NEAR( c.out.z, r.z, 1e-6f );
	}
	// a length just above the smallest normal float still scales
	math::float3 tiny = math::normalize0( math::float3(0, 0, 1e-18f) );
	EXPECT_NEAR( 1.f, tiny.z, 1e-6f );
}

TEST( Vectors, CrossAndDot )
{
	EXPECT_EQ( math::float3(0, 0, 1), math::cross(math::float3(1, 0, 0), math::float3(0, 1, 0)) );
	// (2·6−3·5, 3·4−1·6, 1·5−2·4) = (−3, 6, −3); the dot product is 4+10+18 = 32.
	EXPECT_EQ( math::float3(-3, 6, -3), math::cross(math::float3(1, 2, 3), math::float3(4, 5, 6)) );
	EXPECT_EQ( 32.f, math::dot(math::float3(1, 2, 3), math::float3(4, 5, 6)) );
}


} // namespace
