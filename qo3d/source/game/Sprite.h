#ifndef _GAME_SPRITE_H
#define _GAME_SPRITE_H


#include <game/Anchor.h>
#include <lang/Object.h>
#include <math/float2.h>


namespace gr {
	class Context;}


namespace game
{


class SpriteSheet;


/**
 * A named rectangle of a sprite sheet's image with a pivot point.
 * The sheet owns its sprites; a sprite points back to it without counting.
 * Whoever keeps a sprite beyond the life of its sheet counts it: when the
 * sheet goes, the sprite is cut loose from it, keeps its measures and
 * draws nothing.
 */
class Sprite :
	public lang::Object
{
public:
	/** Texture corners are computed here when the sheet's image lies on a texture. */
	Sprite( SpriteSheet* sheet, int x, int y, int width, int height, int pivotX, int pivotY );
	~Sprite();

	/** The holding sheet, or null once the sheet is gone. */
	SpriteSheet*	getSheet() const				{return m_sheet;}
	int				getPositionInSheetX() const		{return m_x;}
	int				getPositionInSheetY() const		{return m_y;}
	int				getWidth() const				{return m_width;}
	int				getHeight() const				{return m_height;}
	int				getPivotX() const				{return m_pivotX;}
	int				getPivotY() const				{return m_pivotY;}

	/** Texture coordinates of the top-left, top-right, bottom-left and bottom-right corners. */
	const math::float2*	textureCorners() const		{return m_corners;}

	/** Draws at its own size with the anchor point on (x, y). */
	void	draw( gr::Context* context, float x, float y, Anchor anchor ) const;

	/** Draws stretched to width x height; the anchor is taken from the unscaled size. */
	void	draw( gr::Context* context, float x, float y, float width, float height, Anchor anchor ) const;

private:
	friend class SpriteSheet;

	SpriteSheet*	m_sheet;
	short			m_x;
	short			m_y;
	short			m_width;
	short			m_height;
	short			m_pivotX;
	short			m_pivotY;
	math::float2	m_corners[4];

	/** Called by the sheet when it lets the sprite go. */
	void	detach()		{m_sheet = nullptr;}

	Sprite( const Sprite& ) = delete;
	Sprite& operator=( const Sprite& ) = delete;
};


} // game


#endif // _GAME_SPRITE_H
