#ifndef _GAME_SPRITEPROVIDER_H
#define _GAME_SPRITEPROVIDER_H


namespace lang {
	class String;}


namespace game
{


class Sprite;


/** A source of sheet sprites by name, through which composite sprite sets resolve their entries. */
class SpriteProvider
{
public:
	virtual ~SpriteProvider();

	/** The sprite of the name, or null when the provider has none. */
	virtual Sprite*	getSprite( const lang::String& name ) = 0;
};


} // game


#endif // _GAME_SPRITEPROVIDER_H
