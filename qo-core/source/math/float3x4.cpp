/*
 * Identity-style construction, point transform and linear-only transform of an affine 3x4 matrix,
 * plus exact equality.
 */
#include <math/float3x4.h>


namespace math
{


// Only columns 0 to 2 meet the diagonal, so the translation column is always set to 0.
float3x4::float3x4( float diagonal )
{
	for ( int i = 0 ; i < 3 ; ++i )
		for ( int j = 0 ; j < 4 ; ++j )
			m[i][j] = (i == j ? diagonal : 0.f);
}

void float3x4::transform( const float3& point, float3* out ) const
{
	*out = rotate( point ) + getColumn( 3 );
}

// Leaves out column 3, so this suits directions, which translation must not move.
float3 float3x4::rotate( const float3& v ) const
{
	return float3(
		m[0][0]*v.x + m[0][1]*v.y + m[0][2]*v.z,
		m[1][0]*v.x + m[1][1]*v.y + m[1][2]*v.z,
		m[2][0]*v.x + m[2][1]*v.y + m[2][2]*v.z );
}

bool float3x4::operator==( const float3x4& other ) const
{
	for ( int i = 0 ; i < 3 ; ++i )
		for ( int j = 0 ; j < 4 ; ++j )
			if ( m[i][j] != other.m[i][j] )
				return false;
	return true;
}


} // math
