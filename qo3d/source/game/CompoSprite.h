#ifndef _GAME_COMPOSPRITE_H
#define _GAME_COMPOSPRITE_H


#include <game/Anchor.h>
#include <game/Sprite.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>


namespace gr {
	class Context;}


namespace game
{


/**
 * A picture assembled from sheet sprites, each with its pivot placed at an
 * offset from the composite's origin, which is also its pivot. Entries
 * count their sprites, so a composite stays safe to draw and measure when
 * a sheet it was built from is released or reloaded: a sprite whose sheet
 * is gone draws nothing.
 */
class CompoSprite :
	public lang::Object
{
public:
	class Entry
	{
	public:
		lang::String		spriteName;
		lang::Ptr<Sprite>	sprite;
		float				x;
		float				y;

		Entry() : x(0.f), y(0.f) {}
	};

	/** No entries; the bounds are 0 until the first entry is added. */
	CompoSprite();
	~CompoSprite();

	int		getWidth() const				{return m_width;}
	int		getHeight() const				{return m_height;}
	int		getPivotX() const				{return m_pivotX;}
	int		getPivotY() const				{return m_pivotY;}
	int		getSpriteCount() const			{return m_entries.size();}

	/** The entry at 0 <= index < getSpriteCount(). */
	const Entry&	getSpriteEntry( int index ) const	{return m_entries[index];}

	/** Inserts an entry before index (index = count appends) and recomputes the bounds. */
	void	addSprite( int index, const lang::String& spriteName, float x, float y, Sprite* sprite );

	/** Draws the entries in order, the origin moved by the anchor. */
	void	draw( gr::Context* context, float x, float y, Anchor anchor ) const;

private:
	lang::Array<Entry>	m_entries;
	int					m_width;
	int					m_height;
	int					m_pivotX;
	int					m_pivotY;

	void	calculateBounds();

	CompoSprite( const CompoSprite& ) = delete;
	CompoSprite& operator=( const CompoSprite& ) = delete;
};


} // game


#endif // _GAME_COMPOSPRITE_H
