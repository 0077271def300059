#ifndef _MATH_RANDOMUTIL_H
#define _MATH_RANDOMUTIL_H


#include <math/float2.h>
#include <math/float3.h>


namespace math
{


/**
 * Uniform random numbers and random points in simple shapes. The numbers are
 * those of the C library's rand, from a generator state of their own: the
 * libraries the engine loads call srand and rand too (the audio back ends do,
 * while probing for a device), and must not change what a replayed game draws.
 * Until seed is called the sequence is the one rand gives unseeded (seed 1).
 * Edges are vectors from the corner; two radii interpolate from the second
 * (draw 0) to the first (draw 1). Draws are taken in a fixed order, so a
 * reseeded generator repeats the same points.
 */
class RandomUtil
{
public:
	/** Starts the sequence again, as srand does for rand. */
	static void		seed( unsigned value );

	/** The generator's next number, 0 to RAND_MAX, as rand would give it. */
	static int		next();

	/** The generator's next number times 2 to the power -31: a number in [0, 1]. */
	static float	random();

	/** A number between the two bounds, in either order. */
	static float	getRandom( float a, float b );

	static float3	getPointOnTriangle( const float3& corner, const float3& edge1, const float3& edge2 );
	static float2	getPointOnTriangle( const float2& corner, const float2& edge1, const float2& edge2 );
	static float3	getPointOnRectangle( const float3& corner, const float3& edge1, const float3& edge2 );
	static float2	getPointOnRectangle( const float2& corner, const float2& edge1, const float2& edge2 );

	/** An offset between the radii at a uniform angle, the radius interpolated by the square of its draw. */
	static void		getPointOnDisk( float r1, float r2, float* x, float* y );
	static float3	getPointOnDisk( const float3& center, const float3& normal, float r1, float r2 );
	static float2	getPointOnDisk( const float2& center, float r1, float r2 );

	static float3	getPointInCylinder( const float3& base, const float3& top, float r1, float r2 );
	static float3	getPointInBox( const float3& a, const float3& b );
	static float2	getPointInBox( const float2& a, const float2& b );
	static float3	getPointOnLine( const float3& a, const float3& b );
	static float2	getPointOnLine( const float2& a, const float2& b );

	/** A point around the origin in a uniform direction, the radius interpolated by the cube of its draw. */
	static float3	getPointInSphere( float r1, float r2 );
};


} // math


#endif // _MATH_RANDOMUTIL_H
