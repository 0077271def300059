/*
 * Two-component float vector with element access by index, component-wise arithmetic with a
 * scalar, exact equality and a dot product.
 */
#ifndef _MATH_FLOAT2_H
#define _MATH_FLOAT2_H


namespace math
{


/** Two single-precision floats x, y, packed with nothing between them. */
class float2
{
public:
	float	x;
	float	y;

	/** Leaves the components uninitialised, like a plain float. */
	float2() = default;

	constexpr float2( float x0, float y0 ) : x(x0), y(y0) {}

	// Index 0 is x and 1 is y, reached through y sitting straight after x in the class.
	float&			operator[]( int i )					{return (&x)[i];}
	const float&	operator[]( int i ) const			{return (&x)[i];}

	float2	operator+( const float2& o ) const			{return float2(x+o.x, y+o.y);}
	float2	operator-( const float2& o ) const			{return float2(x-o.x, y-o.y);}
	float2	operator-() const							{return float2(-x, -y);}
	float2	operator*( float s ) const					{return float2(x*s, y*s);}
	float2	operator/( float s ) const					{return float2(x/s, y/s);}
	float2&	operator+=( const float2& o )				{x += o.x; y += o.y; return *this;}
	float2&	operator-=( const float2& o )				{x -= o.x; y -= o.y; return *this;}
	float2&	operator*=( float s )						{x *= s; y *= s; return *this;}

	// Exact comparison with no tolerance, so a NaN component makes two vectors unequal even to
	// themselves.
	bool	operator==( const float2& o ) const			{return x == o.x && y == o.y;}
	bool	operator!=( const float2& o ) const			{return !(*this == o);}
};

// Lets the scalar stand on the left, as in 2.f * v, by forwarding to the member form.
inline float2	operator*( float s, const float2& v )		{return v * s;}
inline float	dot( const float2& a, const float2& b )		{return a.x*b.x + a.y*b.y;}


} // math


#endif // _MATH_FLOAT2_H
