/*
 * Checks math::Domain, which turns a type name and up to nine float parameters into fixed or
 * random values, and the seeded math::RandomUtil generator that its random shapes draw from.
 * makeDomain builds a domain from a name and a parameter list, checking the list length against
 * getParameterCount. Tests cover name lookup, the fixed-value types, whether samples of each shape
 * fall inside it and spread out, the order in which the RandomUtil point functions use draws, and
 * the generator's range and mean. Each random check seeds first, so runs repeat.
 */
#include <math/Domain.h>
#include <math/RandomUtil.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>


namespace
{


using math::Domain;

const int SAMPLES = 2000;

Domain makeDomain( const char* name, std::initializer_list<float> params )
{
	Domain d;
	const Domain::DomainType type = Domain::toDomainType( name );
	// A wrong count is reported with the name, but the domain is still built.
	EXPECT_EQ( int(params.size()), Domain::getParameterCount(type) ) << name;
	d.setType( type );
	int i = 0;
	// Parameters are set in list order starting at index 0.
	for ( float p : params )
		d.setParameter( i++, p );
	return d;
}

/** The u of the next draw, as the generator's next number gives it. */
float nextDraw()
{
	// Uses one number, so after the same seed it predicts what a point function receives.
	return math::RandomUtil::random();
}


TEST( Domain, NamesAndParameterCounts )
{
	struct Case { const char* name; int type; int count; };
	// Names match exactly and case-sensitively; a lowercase, empty, truncated or null name gives
	// type 17 with no parameters.
	const Case cases[] = {
		{ "NONE", 0, 0 }, { "CONSTANT", 1, 1 }, { "RANGE", 2, 2 }, { "POINT", 3, 3 }, { "SPHERE", 4, 5 },
		{ "LINE", 5, 6 }, { "BOX", 6, 6 }, { "CYLINDER", 7, 8 }, { "DISK", 8, 8 }, { "RECTANGLE", 9, 9 },
		{ "TRIANGLE", 10, 9 }, { "POINT_2D", 11, 2 }, { "CIRCLE_2D", 12, 4 }, { "LINE_2D", 13, 4 },
		{ "BOX_2D", 14, 4 }, { "RECTANGLE_2D", 15, 6 }, { "TRIANGLE_2D", 16, 6 },
		{ "sphere", 17, 0 }, { "", 17, 0 }, { "TRIANGLE_2", 17, 0 }, { nullptr, 17, 0 },
	};
	for ( const Case& c : cases )
	{
		const Domain::DomainType type = Domain::toDomainType( c.name );
		EXPECT_EQ( c.type, type ) << (c.name ? c.name : "(null)");
		EXPECT_EQ( c.count, Domain::getParameterCount(type) ) << (c.name ? c.name : "(null)");
	}
	// A negative type also reports zero parameters.
	EXPECT_EQ( 0, Domain::getParameterCount(Domain::DomainType(-1)) );
}

TEST( Domain, FixedValues )
{
	EXPECT_EQ( math::float2(0, 0), Domain().getRandomFloat2() );
	Domain unknown;
	unknown.setParameter( 0, 5 );
	// Setting the type after a parameter shows that an unknown type ignores its parameters.
	unknown.setType( Domain::DOMAIN_UNKNOWN );
	EXPECT_EQ( math::float2(0, 0), unknown.getRandomFloat2() );
	// indices outside the nine parameters are ignored
	unknown.setParameter( 9, 1 );
	unknown.setParameter( -1, 1 );

	EXPECT_EQ( 3.f, makeDomain("CONSTANT", {3}).getRandomFloat() );
	// A POINT yields the first two of its three coordinates.
	EXPECT_EQ( math::float2(4, 5), makeDomain("POINT", {4, 5, 6}).getRandomFloat2() );
	EXPECT_EQ( math::float2(7, 8), makeDomain("POINT_2D", {7, 8}).getRandomFloat2() );
	// A range with equal bounds always gives 5, with y left at 0.
	const Domain range = makeDomain( "RANGE", {5, 5} );
	// With both radii 0 the sphere collapses to its centre, whose x and y are returned.
	const Domain sphere = makeDomain( "SPHERE", {1, 2, 3, 0, 0} );
	for ( int i = 0 ; i < 50 ; ++i )
	{
		EXPECT_EQ( math::float2(5, 0), range.getRandomFloat2() );
		EXPECT_EQ( math::float2(1, 2), sphere.getRandomFloat2() );
	}
}

TEST( Domain, SamplesStayInsideTheirShapes )
{
	math::RandomUtil::seed( 1234 );
	const float eps = 1e-5f;
	struct Case
	{
		const char* name;
		Domain domain;
		bool (*inside)( math::float2 p );
	};
	// Several cases feed odd inputs. The rim has equal inner and outer radii, so points lie on the
	// circle. The range and the 2D box list their bounds reversed. The 3D shapes are checked by
	// their x and y.
	const Case cases[] = {
		{ "triangle", makeDomain("TRIANGLE_2D", {0, 0, 1, 0, 0, 1}),
			[]( math::float2 p ) {return p.x >= 0 && p.y >= 0 && p.x + p.y <= 1 + 1e-6f;} },
		{ "rectangle", makeDomain("RECTANGLE_2D", {0, 0, 1, 0, 0, 1}),
			[]( math::float2 p ) {return p.x >= 0 && p.y >= 0 && p.x <= 1 && p.y <= 1;} },
		{ "rim", makeDomain("CIRCLE_2D", {10, 20, 2, 2}),
			[]( math::float2 p ) {return std::fabs(std::hypot(p.x - 10, p.y - 20) - 2) < 1e-5f;} },
		{ "disk", makeDomain("CIRCLE_2D", {0, 0, 2, 0}),
			[]( math::float2 p ) {return std::hypot(p.x, p.y) <= 2 + 1e-5f;} },
		{ "range", makeDomain("RANGE", {3, 1}),
			[]( math::float2 p ) {return p.x >= 1 && p.x <= 3 && p.y == 0;} },
		{ "box", makeDomain("BOX_2D", {2, -1, -2, 1}),
			[]( math::float2 p ) {return std::fabs(p.x) <= 2 && std::fabs(p.y) <= 1;} },
		{ "line", makeDomain("LINE_2D", {0, 0, 4, 2}),
			[]( math::float2 p ) {return p.x >= 0 && p.x <= 4 && std::fabs(p.y - p.x/2) < 1e-6f;} },
		{ "sphere", makeDomain("SPHERE", {1, 1, 9, 3, 1}),
			[]( math::float2 p ) {const float r = std::hypot(p.x - 1, p.y - 1); return r <= 3 + 1e-5f;} },
		{ "3d triangle", makeDomain("TRIANGLE", {0, 0, 5, 2, 0, 0, 0, 2, 0}),
			[]( math::float2 p ) {return p.x >= 0 && p.y >= 0 && p.x + p.y <= 2 + 1e-5f;} },
		{ "3d box", makeDomain("BOX", {0, 0, 0, 1, 2, 3}),
			[]( math::float2 p ) {return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 2;} },
		// a disk facing +z lies in the plane, at most the larger radius from its centre
		{ "disk in plane", makeDomain("DISK", {5, 5, 0, 0, 0, 3, 1, 2}),
			[]( math::float2 p ) {const float r = std::hypot(p.x - 5, p.y - 5); return r >= 1 - 1e-5f && r <= 2 + 1e-5f;} },
		// a cylinder along z projects onto its disk
		{ "cylinder", makeDomain("CYLINDER", {0, 0, 0, 0, 0, 4, 1, 1}),
			[]( math::float2 p ) {return std::fabs(std::hypot(p.x, p.y) - 1) < 1e-5f;} },
	};
	for ( const Case& c : cases )
	{
		float minX = 1e9f, maxX = -1e9f;
		for ( int i = 0 ; i < SAMPLES ; ++i )
		{
			const math::float2 p = c.domain.getRandomFloat2();
			ASSERT_TRUE( c.inside(p) ) << c.name << " gave (" << p.x << ", " << p.y << ")";
			minX = std::fmin( minX, p.x );
			maxX = std::fmax( maxX, p.x );
		}
		// the samples spread over the shape rather than sticking to one spot
		EXPECT_GT( maxX - minX, eps ) << c.name;
	}
}

TEST( RandomUtil, DrawsInTheirOrder )
{
	// the first draw of a triangle sample goes with the first edge; a sum of at least 1 folds both back
	for ( unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u} )
	{
		math::RandomUtil::seed( seed );
		float u = nextDraw(), v = nextDraw();
		if ( u + v >= 1 )
		{
			u = 1 - u;
			v = 1 - v;
		}
		math::RandomUtil::seed( seed );
		// The arguments act as a corner and two edge vectors: p = (1,1,1) + u·(2,0,0) + v·(0,0,4),
		// so y stays 1.
		const math::float3 p = math::RandomUtil::getPointOnTriangle( math::float3(1, 1, 1), math::float3(2, 0, 0), math::float3(0, 0, 4) );
		EXPECT_FLOAT_EQ( 1 + 2*u, p.x );
		EXPECT_FLOAT_EQ( 1.f, p.y );
		EXPECT_FLOAT_EQ( 1 + 4*v, p.z );
	}

	// a box draws x, then y, then z
	math::RandomUtil::seed( 99 );
	const float x = nextDraw(), y = nextDraw(), z = nextDraw();
	math::RandomUtil::seed( 99 );
	// From the zero corner, each axis scales its own draw by the box's extent along that axis.
	const math::float3 box = math::RandomUtil::getPointInBox( math::float3(0, 0, 0), math::float3(1, 10, 100) );
	EXPECT_FLOAT_EQ( x, box.x );
	EXPECT_FLOAT_EQ( 10*y, box.y );
	EXPECT_FLOAT_EQ( 100*z, box.z );

	// the sphere's first draw is its height, its third the radius
	math::RandomUtil::seed( 7 );
	const float u = nextDraw();
	// The second draw is skipped because this test does not check it.
	nextDraw();
	const float w = nextDraw();
	math::RandomUtil::seed( 7 );
	const math::float3 s = math::RandomUtil::getPointInSphere( 2, 1 );
	// With 2 and 1 the radius is 1 + w³, between 1 and 2.
	const float radius = 1 + w*w*w;
	// z = (u − .5)·2·radius runs from −radius to radius as u goes from 0 to 1.
	EXPECT_NEAR( (u - .5f) * 2 * radius, s.z, 1e-5f );
	EXPECT_NEAR( radius, s.length(), 1e-5f );

	// the same seed repeats the same sequence of points
	const Domain d = makeDomain( "CYLINDER", {0, 0, 0, 1, 2, 3, 1, 2} );
	math::RandomUtil::seed( 5 );
	const math::float2 first = d.getRandomFloat2(), second = d.getRandomFloat2();
	math::RandomUtil::seed( 5 );
	EXPECT_EQ( first, d.getRandomFloat2() );
	EXPECT_EQ( second, d.getRandomFloat2() );
}

TEST( RandomUtil, RandomSpreadsOverTheUnitRange )
{
	math::RandomUtil::seed( 42 );
	float lowest = 1.f;
	float highest = 0.f;
	double sum = 0;
	for ( int i = 0 ; i < SAMPLES ; ++i )
	{
		const float r = math::RandomUtil::random();
		// Every draw lies in [0, 1]; over 2000 draws the extremes must come within .01 of each end
		// and the mean within .03 of .5.
		ASSERT_GE( r, 0.f );
		ASSERT_LE( r, 1.f );
		lowest = std::min( lowest, r );
		highest = std::max( highest, r );
		sum += r;
	}
	EXPECT_LT( lowest, 0.01f );
	EXPECT_GT( highest, 0.99f );
	EXPECT_NEAR( 0.5, sum / SAMPLES, 0.03 );
}

} // namespace
