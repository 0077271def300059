#ifndef _GAME_COMPOSPRITESET_H
#define _GAME_COMPOSPRITESET_H


#include <game/CompoSprite.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>


namespace game
{


class ContainerReader;
class SpriteProvider;


/** The composite sprites of one container file (chunks COMP), by name. */
class CompoSpriteSet :
	public lang::Object
{
public:
	typedef lang::Hashtable<lang::String,lang::Ptr<CompoSprite> >	CompoSpriteTable;

	/**
	 * Reads a composite sprite file, resolving entry sprites through the
	 * provider, which is used only while reading.
	 * @exception io::IOException "Malformed QO3D file: {0}" for a file without the magic or with a bad length.
	 * @exception lang::Exception "Sprite \"{0}\" not loaded while loading {1}" for an entry the provider lacks.
	 */
	CompoSpriteSet( const lang::String& fileName, SpriteProvider* provider );
	~CompoSpriteSet();

	const CompoSpriteTable&	getCompoSprites() const		{return m_compoSprites;}

	/** Stores a composite under the name, replacing one stored before. */
	void	add( const lang::String& name, CompoSprite* compoSprite );

private:
	CompoSpriteTable	m_compoSprites;

	void	readCompoSprites( ContainerReader& reader, SpriteProvider* provider );

	CompoSpriteSet( const CompoSpriteSet& ) = delete;
	CompoSpriteSet& operator=( const CompoSpriteSet& ) = delete;
};


} // game


#endif // _GAME_COMPOSPRITESET_H
