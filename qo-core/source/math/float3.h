#ifndef _MATH_FLOAT3_H
#define _MATH_FLOAT3_H


#include <math/float2.h>


namespace math
{


/** Three single-precision floats x, y, z, packed with nothing between them. */
class float3
{
public:
	float	x;
	float	y;
	float	z;

	/** Leaves the components uninitialised, like a plain float. */
	float3() = default;

	constexpr float3( float x0, float y0, float z0 ) : x(x0), y(y0), z(z0) {}

	/** x and y seen through the vector's own storage, so later changes show through. */
	float2&			xy()								{return *reinterpret_cast<float2*>(&x);}
	const float2&	xy() const							{return *reinterpret_cast<const float2*>(&x);}

	float&			operator[]( int i )					{return (&x)[i];}
	const float&	operator[]( int i ) const			{return (&x)[i];}

	float3	operator+( const float3& o ) const			{return float3(x+o.x, y+o.y, z+o.z);}
	float3	operator-( const float3& o ) const			{return float3(x-o.x, y-o.y, z-o.z);}
	float3	operator-() const							{return float3(-x, -y, -z);}
	float3	operator*( float s ) const					{return float3(x*s, y*s, z*s);}
	float3	operator/( float s ) const					{return float3(x/s, y/s, z/s);}
	float3&	operator+=( const float3& o )				{x += o.x; y += o.y; z += o.z; return *this;}
	float3&	operator-=( const float3& o )				{x -= o.x; y -= o.y; z -= o.z; return *this;}
	float3&	operator*=( float s )						{x *= s; y *= s; z *= s; return *this;}

	bool	operator==( const float3& o ) const			{return x == o.x && y == o.y && z == o.z;}
	bool	operator!=( const float3& o ) const			{return !(*this == o);}

	float	lengthSquared() const						{return x*x + y*y + z*z;}
	float	length() const;
};

inline float3	operator*( float s, const float3& v )		{return v * s;}
inline float	dot( const float3& a, const float3& b )		{return a.x*b.x + a.y*b.y + a.z*b.z;}

inline float3	cross( const float3& a, const float3& b )
{
	return float3( a.y*b.z - a.z*b.y, a.z*b.x - a.x*b.z, a.x*b.y - a.y*b.x );
}

/**
 * The vector scaled to unit length, or (0, 0, 0) when its length is below
 * the smallest normal float or is not a number.
 */
float3	normalize0( const float3& v );


} // math


#endif // _MATH_FLOAT3_H
