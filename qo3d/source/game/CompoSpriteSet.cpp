/*
 * Reads the COMP chunks of a container file, each holding a count of named composites. Every entry
 * names a sprite, which the provider resolves while the file is read. The composites are then
 * stored by name. Unlike a font file, a file without the magic is refused as malformed.
 */
#include <game/CompoSpriteSet.h>
#include <game/ContainerReader.h>
#include <game/SpriteProvider.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace game
{


CompoSpriteSet::CompoSpriteSet( const lang::String& fileName, SpriteProvider* provider )
{
	ContainerReader reader( fileName );
	if ( !reader.readHeader(ContainerReader::LENGTH_UNSIGNED) )
		reader.throwMalformed();

	int tag, size;
	while ( reader.nextChunk(&tag, &size) )
	{
		// Chunks with another tag or version are skipped whole by endChunk.
		if ( tag == ContainerReader::TAG_COMP && reader.in().readShort() == ContainerReader::VERSION )
			readCompoSprites( reader, provider );
		reader.endChunk();
	}
}

CompoSpriteSet::~CompoSpriteSet()
{
}

void CompoSpriteSet::readCompoSprites( ContainerReader& reader, SpriteProvider* provider )
{
	io::DataInputStream& in = reader.in();
	const int compoCount = in.readShort();
	for ( int i = 0 ; i < compoCount ; ++i )
	{
		lang::Ptr<CompoSprite> compo = new CompoSprite;
		const lang::String name = in.readUTF();
		const int entryCount = in.readShort();
		for ( int k = 0 ; k < entryCount ; ++k )
		{
			const lang::String spriteName = in.readUTF();
			Sprite* sprite = provider->getSprite( spriteName );
			// An unresolved sprite throws out of the constructor, even when composites have
			// already been read.
			if ( !sprite )
				lang::throwError( lang::Exception( lang::Format("Sprite \"{0}\" not loaded while loading {1}", spriteName, reader.fileName()) ) );
			const float x = (float)in.readShort();
			const float y = (float)in.readShort();
			// Entries are appended in file order, and the bounds are recomputed after each one.
			compo->addSprite( compo->getSpriteCount(), spriteName, x, y, sprite );
		}
		// A later composite with the same name replaces the earlier one.
		add( name, compo );
	}
}

void CompoSpriteSet::add( const lang::String& name, CompoSprite* compoSprite )
{
	m_compoSprites.put( name, compoSprite );
}


} // game
