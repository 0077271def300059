#ifndef _MATH_FLOAT4_H
#define _MATH_FLOAT4_H


#include <math/float3.h>


namespace math
{


/** Four single-precision floats x, y, z, w, packed with nothing between them. */
class float4
{
public:
	float	x;
	float	y;
	float	z;
	float	w;

	/** Leaves the components uninitialised, like a plain float. */
	float4() = default;

	constexpr float4( float x0, float y0, float z0, float w0 ) : x(x0), y(y0), z(z0), w(w0) {}

	constexpr float4( const float3& v, float w0 ) : x(v.x), y(v.y), z(v.z), w(w0) {}

	/** x, y and z seen through the vector's own storage, so later changes show through. */
	float3&			xyz()								{return *reinterpret_cast<float3*>(&x);}
	const float3&	xyz() const							{return *reinterpret_cast<const float3*>(&x);}

	float&			operator[]( int i )					{return (&x)[i];}
	const float&	operator[]( int i ) const			{return (&x)[i];}

	float4	operator+( const float4& o ) const			{return float4(x+o.x, y+o.y, z+o.z, w+o.w);}
	float4	operator-( const float4& o ) const			{return float4(x-o.x, y-o.y, z-o.z, w-o.w);}
	float4	operator-() const							{return float4(-x, -y, -z, -w);}
	float4	operator*( float s ) const					{return float4(x*s, y*s, z*s, w*s);}
	float4	operator/( float s ) const					{return float4(x/s, y/s, z/s, w/s);}
	float4&	operator+=( const float4& o )				{x += o.x; y += o.y; z += o.z; w += o.w; return *this;}
	float4&	operator-=( const float4& o )				{x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this;}
	float4&	operator*=( float s )						{x *= s; y *= s; z *= s; w *= s; return *this;}

	bool	operator==( const float4& o ) const			{return x == o.x && y == o.y && z == o.z && w == o.w;}
	bool	operator!=( const float4& o ) const			{return !(*this == o);}
};

inline float4	operator*( float s, const float4& v )		{return v * s;}
inline float	dot( const float4& a, const float4& b )		{return a.x*b.x + a.y*b.y + a.z*b.z + a.w*b.w;}


} // math


#endif // _MATH_FLOAT4_H
