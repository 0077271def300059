#ifndef _MATH_FLOAT3X3_H
#define _MATH_FLOAT3X3_H


#include <math/float3.h>


namespace math
{


/**
 * 3x3 matrix of single-precision floats stored row after row.
 * Vectors are columns multiplied from the right; an orthonormal basis
 * keeps its X, Y and Z axes in columns 0, 1 and 2.
 */
class float3x3
{
public:
	float	m[3][3];

	/** Leaves the elements uninitialised, like a plain float array. */
	float3x3() = default;

	/** Rotation about an axis of any non-zero length by an angle in radians (counter-clockwise looking down the axis). */
	float3x3( const float3& axis, float angle );

	float&			operator()( int row, int col )				{return m[row][col];}
	const float&	operator()( int row, int col ) const		{return m[row][col];}

	float3	getColumn( int col ) const							{return float3(m[0][col], m[1][col], m[2][col]);}
	void	setColumn( int col, const float3& v )				{m[0][col] = v.x; m[1][col] = v.y; m[2][col] = v.z;}
	float3	getRow( int row ) const								{return float3(m[row][0], m[row][1], m[row][2]);}
	void	setRow( int row, const float3& v )					{m[row][0] = v.x; m[row][1] = v.y; m[row][2] = v.z;}

	/** The product this * other: other acts first on a vector. */
	float3x3	operator*( const float3x3& other ) const;

	/** M·v. */
	float3		operator*( const float3& v ) const;

	/**
	 * Sets this matrix to a basis whose Z column is z as given (not normalised)
	 * and whose X column is perpendicular to z. The reference vector is tried
	 * first, then the X, Z and Y axes, whichever is first far enough from
	 * parallel to z. With no usable candidate (z shorter than about 1.3e-5)
	 * the X and Y columns are left zero.
	 */
	void	generateOrthonormalBasisFromZ( const float3& z, const float3& reference );

	/** The same with the reference vector (0, 1, 0). */
	void	generateOrthonormalBasisFromZ( const float3& z );

	bool	operator==( const float3x3& other ) const;
	bool	operator!=( const float3x3& other ) const			{return !(*this == other);}
};


} // math


#endif // _MATH_FLOAT3X3_H
