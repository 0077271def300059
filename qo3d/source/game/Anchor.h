#ifndef _GAME_ANCHOR_H
#define _GAME_ANCHOR_H


namespace game
{


/**
 * Which point of a sprite or a text lands on the position given to a
 * two-dimensional draw call. A plain value without a constructor:
 * callers fill both halves before use.
 */
class Anchor
{
public:
	enum Vertical
	{
		TOP			= 0,
		VCENTER		= 1,
		BOTTOM		= 2,
		BASELINE	= 3,
		VPIVOT		= 4,
	};

	enum Horizontal
	{
		LEFT		= 0,
		HCENTER		= 1,
		RIGHT		= 2,
		HPIVOT		= 3,
	};

	int		vertical;
	int		horizontal;

	/**
	 * Sets the half of the anchor that an anchor word names ("TOP",
	 * "VCENTER", "BOTTOM", "BASELINE", "VPIVOT", "LEFT", "HCENTER",
	 * "RIGHT", "HPIVOT", compared exactly); the other half stays.
	 * A null or empty word changes nothing.
	 * @exception lang::Exception "Invalid anchor: {0}" for any other word.
	 */
	void	fromString( const char* word );
};


} // game


#endif // _GAME_ANCHOR_H
