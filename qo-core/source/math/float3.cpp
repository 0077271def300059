#include <math/float3.h>
#include <cfloat>
#include <cmath>


namespace math
{


float float3::length() const
{
	return std::sqrt( lengthSquared() );
}

float3 normalize0( const float3& v )
{
	float len = v.length();
	// written so that a NaN length fails the test too
	if ( !(len >= FLT_MIN) )
		return float3( 0.f, 0.f, 0.f );
	return v * (1.f / len);
}


} // math
