/*
 * Builds, multiplies and applies 4x4 matrices and fills them with a perspective projection. Each
 * product element is the dot product of a row of the left matrix with a column of the right one.
 */
#include <math/float4x4.h>
#include <cmath>


namespace math
{


float4x4::float4x4( float diagonal )
{
	for ( int i = 0 ; i < 4 ; ++i )
		for ( int j = 0 ; j < 4 ; ++j )
			m[i][j] = (i == j ? diagonal : 0.f);
}

float4x4::float4x4( const float3x3& rotation, const float3& translation )
{
	for ( int i = 0 ; i < 3 ; ++i )
		setRow( i, float4(rotation.getRow(i), translation[i]) );
	setRow( 3, float4(0.f, 0.f, 0.f, 1.f) );
}

float4x4 float4x4::operator*( const float4x4& other ) const
{
	float4x4 r;
	for ( int i = 0 ; i < 4 ; ++i )
		for ( int j = 0 ; j < 4 ; ++j )
			r.m[i][j] = m[i][0]*other.m[0][j] + m[i][1]*other.m[1][j] + m[i][2]*other.m[2][j] + m[i][3]*other.m[3][j];
	return r;
}

float4 float4x4::transform( const float4& v ) const
{
	return float4( dot(getRow(0), v), dot(getRow(1), v), dot(getRow(2), v), dot(getRow(3), v) );
}

// With fov pi/2 and aspect 2, t = 1, m00 = 1 and m11 = 2; with near 1 and far 101, m22 = 1.01 and
// m23 = -1.01, so z = 1 maps to depth 0 and z = 101 to 101 / 101 = 1.
void float4x4::setPerspectiveProjection( float fov, float znear, float zfar, float aspect )
{
	const float t = std::tan( fov * .5f );
	*this = float4x4( 0.f );
	// The absolute value is what makes the sign of fov irrelevant.
	m[0][0] = std::fabs( 1.f / t );
	// Visible width at the near plane; dividing by aspect gives the height, so m11 works out to
	// m00 times aspect.
	const float width = 2.f * znear / m[0][0];
	const float height = width / aspect;
	m[1][1] = 2.f * znear / height;
	m[2][2] = zfar / (zfar - znear);
	m[2][3] = -(m[2][2] * znear);
	m[3][2] = 1.f;
}

bool float4x4::operator==( const float4x4& other ) const
{
	for ( int i = 0 ; i < 4 ; ++i )
		for ( int j = 0 ; j < 4 ; ++j )
			if ( m[i][j] != other.m[i][j] )
				return false;
	return true;
}


} // math
