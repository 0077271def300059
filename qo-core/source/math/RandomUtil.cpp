/*
 * Supplies the random numbers and shape samplers that Domain uses. One Generator, created on first
 * use and locked by a mutex, produces every number; random scales it to a float, and each sampler
 * draws its coordinates from random. Planar shapes in 3D are placed by a basis built from their
 * normal.
 */
#include <math/RandomUtil.h>
#include <math/float3x3.h>
#include <cmath>
#include <mutex>
#include <stdlib.h>
#include <string.h>


namespace math
{


namespace
{


const float TWO_PI = 6.2831855f;

/**
 * The C library's additive generator with a state of its own: a state of this size
 * gives exactly the numbers of rand after srand with the same seed. Locked as rand is.
 */
class Generator
{
public:
	// Seeding with 1 matches rand before any srand call.
	Generator()
	{
		seed( 1 );
	}

	void seed( unsigned value )
	{
		std::lock_guard<std::mutex> hold( m_lock );
		// initstate_r expects a zeroed random_data, so the state is cleared before each reseed.
		memset( &m_data, 0, sizeof(m_data) );
		initstate_r( value, m_state, sizeof(m_state), &m_data );
	}

	int32_t next()
	{
		std::lock_guard<std::mutex> hold( m_lock );
		int32_t value = 0;
		random_r( &m_data, &value );
		return value;
	}

private:
	std::mutex			m_lock;
	struct random_data	m_data;
	char				m_state[128];
};

Generator& generator()
{
	// A function-local static is built on first use, so no sampler runs before it exists.
	static Generator s_generator;
	return s_generator;
}

/** Offset (x, y) on the plane of the basis, placed around a point. */
float3 onPlane( const float3& origin, const float3& normal, float x, float y )
{
	float3x3 basis;
	basis.generateOrthonormalBasisFromZ( normalize0(normal) );
	// Columns 0 and 1 of the basis span the plane whose normal is column 2.
	return origin + basis.getColumn(0) * x + basis.getColumn(1) * y;
}


/** A point on the triangle at corner spanned by the two edges, in two or three dimensions. */
template <class V> V pointOnTriangle( const V& corner, const V& edge1, const V& edge2 )
{
	float u = RandomUtil::random();
	float v = RandomUtil::random();
	// folding the far half back keeps the point inside the triangle
	if ( u + v >= 1.f )
	{
		u = 1.f - u;
		v = 1.f - v;
	}
	return corner + edge1 * u + edge2 * v;
}


} // namespace


void RandomUtil::seed( unsigned value )
{
	generator().seed( value );
}

int RandomUtil::next()
{
	return generator().next();
}

float RandomUtil::random()
{
	return float( double(next()) * 4.656612873077393e-10 );
}

float RandomUtil::getRandom( float a, float b )
{
	return a + (b - a) * random();
}

float3 RandomUtil::getPointOnTriangle( const float3& corner, const float3& edge1, const float3& edge2 )
{
	return pointOnTriangle( corner, edge1, edge2 );
}

float2 RandomUtil::getPointOnTriangle( const float2& corner, const float2& edge1, const float2& edge2 )
{
	return pointOnTriangle( corner, edge1, edge2 );
}

float3 RandomUtil::getPointOnRectangle( const float3& corner, const float3& edge1, const float3& edge2 )
{
	const float u = random();
	const float v = random();
	return corner + edge1 * u + edge2 * v;
}

float2 RandomUtil::getPointOnRectangle( const float2& corner, const float2& edge1, const float2& edge2 )
{
	const float u = random();
	const float v = random();
	return corner + edge1 * u + edge2 * v;
}

void RandomUtil::getPointOnDisk( float r1, float r2, float* x, float* y )
{
	const float u = random();
	const float v = random();
	// The squared draw pulls the radius toward r2: with r1 = 1, r2 = 0 and u = 0.5 the radius is
	// 0.25.
	const float radius = r2 + (r1 - r2) * (u * u);
	const float angle = TWO_PI * v;
	*x = radius * std::cos( angle );
	*y = radius * std::sin( angle );
}

float3 RandomUtil::getPointOnDisk( const float3& center, const float3& normal, float r1, float r2 )
{
	float x, y;
	getPointOnDisk( r1, r2, &x, &y );
	return onPlane( center, normal, x, y );
}

float2 RandomUtil::getPointOnDisk( const float2& center, float r1, float r2 )
{
	float x, y;
	getPointOnDisk( r1, r2, &x, &y );
	return center + float2( x, y );
}

float3 RandomUtil::getPointInCylinder( const float3& base, const float3& top, float r1, float r2 )
{
	const float3 axis = top - base;
	float x, y;
	getPointOnDisk( r1, r2, &x, &y );
	const float t = random();
	// The disk offset lies in the plane across the axis at the base, then slides a random fraction
	// t of the way to the top.
	return onPlane( base, axis, x, y ) + axis * t;
}

float3 RandomUtil::getPointInBox( const float3& a, const float3& b )
{
	// Each axis is drawn on its own; a and b need not be ordered, since getRandom accepts either
	// order.
	const float x = getRandom( a.x, b.x );
	const float y = getRandom( a.y, b.y );
	const float z = getRandom( a.z, b.z );
	return float3( x, y, z );
}

float2 RandomUtil::getPointInBox( const float2& a, const float2& b )
{
	const float x = getRandom( a.x, b.x );
	const float y = getRandom( a.y, b.y );
	return float2( x, y );
}

float3 RandomUtil::getPointOnLine( const float3& a, const float3& b )
{
	return a + (b - a) * random();
}

float2 RandomUtil::getPointOnLine( const float2& a, const float2& b )
{
	return a + (b - a) * random();
}

float3 RandomUtil::getPointInSphere( float r1, float r2 )
{
	const float u = random();
	const float v = random();
	const float w = random();
	// z is spread over -1 to 1, and s = sqrt(1 - z*z) puts (s cos, s sin, z) on the unit sphere
	// before scaling.
	const float z = (u - .5f) * 2.f;
	const float s = std::sqrt( 1.f - z*z );
	const float angle = TWO_PI * v;
	// The cubed draw pulls the radius toward r2: with w = 0.5 it lies one eighth of the way from
	// r2 to r1.
	const float radius = r2 + (r1 - r2) * (w * w * w);
	return float3( s * std::cos(angle), s * std::sin(angle), z ) * radius;
}


} // math
