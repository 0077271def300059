/*
 * Builds rotation matrices from an axis and angle, multiplies matrices with each other and with
 * vectors, and derives a basis around a given Z column. Rows hold the elements, so a product with
 * a vector is three row dot products.
 */
#include <math/float3x3.h>
#include <cmath>


namespace math
{


// For axis (0, 0, 1) and angle pi/2, s = w = 0.7071 and qz = 0.7071, giving m00 = 0, m01 = -1 and
// m10 = 1, so (1, 0, 0) turns to (0, 1, 0).
float3x3::float3x3( const float3& axis, float angle )
{
	// built through the unit quaternion of the rotation
	const float k = 1.f / std::sqrt( axis.x*axis.x + axis.y*axis.y + axis.z*axis.z );
	// The quaternion uses half the angle: w is its cosine and the normalised axis is scaled by its
	// sine.
	const float h = angle * .5f;
	const float s = std::sin( h );
	const float w = std::cos( h );
	const float qx = axis.x * k * s;
	const float qy = axis.y * k * s;
	const float qz = axis.z * k * s;

	m[0][0] = 1.f - 2.f*(qy*qy + qz*qz);
	m[0][1] = 2.f*(qx*qy - w*qz);
	m[0][2] = 2.f*(qx*qz + w*qy);
	m[1][0] = 2.f*(qx*qy + w*qz);
	m[1][1] = 1.f - 2.f*(qx*qx + qz*qz);
	m[1][2] = 2.f*(qy*qz - w*qx);
	m[2][0] = 2.f*(qx*qz - w*qy);
	m[2][1] = 2.f*(qy*qz + w*qx);
	m[2][2] = 1.f - 2.f*(qx*qx + qy*qy);
}

float3x3 float3x3::operator*( const float3x3& other ) const
{
	float3x3 r;
	for ( int i = 0 ; i < 3 ; ++i )
		for ( int j = 0 ; j < 3 ; ++j )
			r.m[i][j] = m[i][0]*other.m[0][j] + m[i][1]*other.m[1][j] + m[i][2]*other.m[2][j];
	return r;
}

float3 float3x3::operator*( const float3& v ) const
{
	return float3( dot(getRow(0), v), dot(getRow(1), v), dot(getRow(2), v) );
}

void float3x3::generateOrthonormalBasisFromZ( const float3& z, const float3& reference )
{
	// The order of this list decides which X column is picked when several candidates would do.
	const float3 candidates[] = { reference, float3(1.f, 0.f, 0.f), float3(0.f, 0.f, 1.f), float3(0.f, 1.f, 0.f) };
	float3 x( 0.f, 0.f, 0.f );
	for ( const float3& candidate : candidates )
	{
		const float3 c = cross( candidate, z );
		const float len2 = c.lengthSquared();
		// The cross product's length is the candidate's length times z's length times the sine of
		// their angle, so a very short z fails for every candidate.
		if ( !(len2 < 1e-10f) )
		{
			x = c * (1.f / std::sqrt(len2));
			break;
		}
	}
	setColumn( 0, x );
	// With x of unit length and perpendicular to z, this Y column has z's length, so it is unit
	// only when z is.
	setColumn( 1, cross(z, x) );
	setColumn( 2, z );
}

void float3x3::generateOrthonormalBasisFromZ( const float3& z )
{
	generateOrthonormalBasisFromZ( z, float3(0.f, 1.f, 0.f) );
}

bool float3x3::operator==( const float3x3& other ) const
{
	for ( int i = 0 ; i < 3 ; ++i )
		for ( int j = 0 ; j < 3 ; ++j )
			if ( m[i][j] != other.m[i][j] )
				return false;
	return true;
}


} // math
