#ifndef _GAMEDRAWING_H
#define _GAMEDRAWING_H


#include <game/Anchor.h>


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


#endif // _GAMEDRAWING_H
