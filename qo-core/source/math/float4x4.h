#ifndef _MATH_FLOAT4X4_H
#define _MATH_FLOAT4X4_H


#include <math/float4.h>
#include <math/float3x3.h>


namespace math
{


/**
 * 4x4 matrix of single-precision floats stored row after row. Vectors are
 * columns multiplied from the right; an affine matrix keeps its translation
 * in column 3 and (0, 0, 0, 1) in row 3.
 */
class float4x4
{
public:
	float	m[4][4];

	/** Leaves the elements uninitialised, like a plain float array. */
	float4x4() = default;

	/** The value on the four diagonal elements and 0 elsewhere; 1 gives the identity. */
	explicit float4x4( float diagonal );

	/** Rows 0 to 2 from the 3x3 matrix with the translation appended; row 3 is (0, 0, 0, 1). */
	float4x4( const float3x3& rotation, const float3& translation );

	float&			operator()( int row, int col )				{return m[row][col];}
	const float&	operator()( int row, int col ) const		{return m[row][col];}

	float4	getColumn( int col ) const							{return float4(m[0][col], m[1][col], m[2][col], m[3][col]);}
	void	setColumn( int col, const float4& v )				{m[0][col] = v.x; m[1][col] = v.y; m[2][col] = v.z; m[3][col] = v.w;}
	float4	getRow( int row ) const								{return float4(m[row][0], m[row][1], m[row][2], m[row][3]);}
	void	setRow( int row, const float4& v )					{m[row][0] = v.x; m[row][1] = v.y; m[row][2] = v.z; m[row][3] = v.w;}

	/** The product this * other: other acts first on a vector. */
	float4x4	operator*( const float4x4& other ) const;

	/** M·v with all four rows. */
	float4		transform( const float4& v ) const;
	float4		operator*( const float4& v ) const				{return transform(v);}

	/**
	 * Perspective projection with a horizontal field of view (radians; its sign
	 * does not matter) and aspect as width over height. Depth z/w runs from 0
	 * at distance near to 1 at distance far, and w is the point's z.
	 */
	void	setPerspectiveProjection( float fov, float znear, float zfar, float aspect );

	bool	operator==( const float4x4& other ) const;
	bool	operator!=( const float4x4& other ) const			{return !(*this == other);}
};


} // math


#endif // _MATH_FLOAT4X4_H
