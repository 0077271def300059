#ifndef _GAMEDRAWING_H
#define _GAMEDRAWING_H


#include <game/Anchor.h>
#include <gr/RenderState2D.h>


// Small drawing helpers shared by the game's scene and theme drawing.


/** The anchor that places a sprite by its pivot. */
inline game::Anchor pivotAnchor()
{
	game::Anchor anchor;
	anchor.vertical = game::Anchor::VPIVOT;
	anchor.horizontal = game::Anchor::HPIVOT;
	return anchor;
}

/**
 * One colour component as a byte. Out-of-range values are clamped: a component
 * above 255 or below 0 would otherwise carry into the neighbouring channel.
 */
inline unsigned colourByte( float value )
{
	if ( !(value > 0.f) )
		return 0;
	if ( value >= 255.f )
		return 255;
	return static_cast<unsigned>( value );
}

/** Takes any turn out of the state: a sprite drawn next stands upright. */
inline void setNoRotation( gr::RenderState2D& rs )
{
	rs.rotationAngle = 0.f;
	rs.r00 = 1.f;
	rs.r01 = 0.f;
	rs.r10 = -0.f;
	rs.r11 = 1.f;
}


#endif // _GAMEDRAWING_H
