/*
 * Sets the default two-dimensional state and maps an item's point through pivot, rotation,
 * translation and scale.
 */
#include <gr/RenderState2D.h>


namespace gr
{


// A clip of plus or minus 32000 leaves drawing effectively unclipped.
RenderState2D::RenderState2D() :
	clipRect( -32000, -32000, 32000, 32000 ),
	r00( 1.f ), r01( 0.f ), r10( 0.f ), r11( 1.f ),
	translation( 0.f, 0.f ),
	scale( 1.f, 1.f ),
	pivot( 0.f, 0.f ),
	spare( 0.f, 0.f ),
	firstFlag( true ),
	firstCode( 1 ),
	secondCode( 5 ),
	secondFlag( false ),
	thirdCode( 0 ),
	level( 0.f ),
	alphaFactor( 1.f ),
	rotationAngle( 0.f )
{
}

math::float2 RenderState2D::transformPoint( float x, float y, float px, float py ) const
{
	// With identity rotation and zero pivot, the point maps to scale times (x + translation + px).
	const float dx = px - pivot.x;
	const float dy = py - pivot.y;
	return math::float2(
		scale.x * (x + translation.x + pivot.x + dx*r00 + dy*r10),
		scale.y * (y + translation.y + pivot.y + dx*r01 + dy*r11) );
}


} // gr
