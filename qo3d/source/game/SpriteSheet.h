#ifndef _GAME_SPRITESHEET_H
#define _GAME_SPRITESHEET_H


#include <game/Anchor.h>
#include <game/Sprite.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>


namespace gr {
	class Context;
	class Image;}


namespace game
{


/**
 * One image with named sprites cut from it, read from a container file
 * (chunk SPRT or the older headerless form) or built over an image the
 * caller has. The sheet counts its image and its sprites.
 */
class SpriteSheet :
	public lang::Object
{
public:
	typedef lang::Hashtable<lang::String,lang::Ptr<Sprite> >	SpriteTable;

	/**
	 * Reads a sprite sheet file; image names are taken relative to its folder.
	 * @exception io::IOException when the file cannot be read or is malformed.
	 * Image creation failures of the context pass through.
	 */
	SpriteSheet( gr::Context* context, const lang::String& fileName );

	/** A sheet over the given image, without sprites. */
	explicit SpriteSheet( gr::Image* image );

	/** Lets every sprite go: sprites that others still count draw nothing from then on. */
	~SpriteSheet();

	gr::Image*			getImage() const			{return m_image;}

	/** The sprite of the name, or null. */
	Sprite*				getSprite( const lang::String& name ) const;

	const SpriteTable&	getSprites() const			{return m_sprites;}

	/** Makes a sprite on this sheet under the name; an earlier sprite of that name is let go. */
	Sprite*				createSprite( const lang::String& name, int x, int y, int width, int height, int pivotX, int pivotY );

	/**
	 * Draws a sprite of this sheet stretched to width x height. The anchor
	 * moves the top-left corner by the sprite's own size and pivot.
	 */
	void	drawSprite( gr::Context* context, const Sprite* sprite, float x, float y, float width, float height, Anchor anchor ) const;

private:
	lang::Ptr<gr::Image>	m_image;
	SpriteTable				m_sprites;

	void	readSprites( class ContainerReader& reader, gr::Context* context );

	SpriteSheet( const SpriteSheet& ) = delete;
	SpriteSheet& operator=( const SpriteSheet& ) = delete;
};


} // game


#endif // _GAME_SPRITESHEET_H
