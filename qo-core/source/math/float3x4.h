#ifndef _MATH_FLOAT3X4_H
#define _MATH_FLOAT3X4_H


#include <math/float3.h>


namespace math
{


/**
 * Affine transform as 3 rows of 4 single-precision floats: columns 0 to 2
 * are the linear part (rotation and scale), column 3 the translation.
 */
class float3x4
{
public:
	float	m[3][4];

	/** Leaves the elements uninitialised, like a plain float array. */
	float3x4() = default;

	/** The value on m00, m11 and m22 and 0 elsewhere; 1 gives the identity. */
	explicit float3x4( float diagonal );

	float&			operator()( int row, int col )				{return m[row][col];}
	const float&	operator()( int row, int col ) const		{return m[row][col];}

	float3	getColumn( int col ) const							{return float3(m[0][col], m[1][col], m[2][col]);}
	void	setColumn( int col, const float3& v )				{m[0][col] = v.x; m[1][col] = v.y; m[2][col] = v.z;}

	/** Writes the point's image (linear part times the point plus the translation) to out. */
	void	transform( const float3& point, float3* out ) const;

	/** The linear part times the vector, without the translation. */
	float3	rotate( const float3& v ) const;

	bool	operator==( const float3x4& other ) const;
	bool	operator!=( const float3x4& other ) const			{return !(*this == other);}
};


} // math


#endif // _MATH_FLOAT3X4_H
