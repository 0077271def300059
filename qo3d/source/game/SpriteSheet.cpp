/*
 * Builds a sheet from a container file or from a given image, keeps its sprites by name, and draws
 * a sprite from the image at an anchored position. With a header, every SPRT chunk of the current
 * version is read; without one, the body is read directly. readSprites loads the image from the
 * sheet file's folder, then creates each listed sprite. Both destruction and replacement of a
 * sprite detach it, so holders that outlive the sheet or the name stop drawing through it.
 */
#include <game/SpriteSheet.h>
#include <game/ContainerReader.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <io/PathName.h>


namespace game
{


SpriteSheet::SpriteSheet( gr::Context* context, const lang::String& fileName )
{
	ContainerReader reader( fileName );
	// Without a header the file is taken as the older form, whose body starts at the sprite data.
	if ( !reader.readHeader(ContainerReader::LENGTH_UNSIGNED) )
	{
		readSprites( reader, context );
		return;
	}

	int tag, size;
	while ( reader.nextChunk(&tag, &size) )
	{
		// The version is read only for SPRT chunks. endChunk then moves past whatever is left, and
		// each further SPRT chunk replaces the image and adds its sprites.
		if ( tag == ContainerReader::TAG_SPRT && reader.in().readShort() == ContainerReader::VERSION )
			readSprites( reader, context );
		reader.endChunk();
	}
}

SpriteSheet::SpriteSheet( gr::Image* image ) :
	m_image( image )
{
}

SpriteSheet::~SpriteSheet()
{
	// Each sprite is detached so that any sprite still counted elsewhere no longer points at this
	// sheet.
	for ( SpriteTable::Iterator it = m_sprites.begin() ; it != m_sprites.end() ; ++it )
		it->value->detach();
}

void SpriteSheet::readSprites( ContainerReader& reader, gr::Context* context )
{
	io::DataInputStream& in = reader.in();
	const lang::String imageName = in.readUTF();
	const io::PathName folder = io::PathName( reader.fileName() ).parent();
	m_image = context->createImage( io::PathName(folder.toString(), imageName).toString() );

	// Sprite fields are read as shorts in the order name, x, y, width, height, pivot x, pivot y.
	const int count = in.readShort();
	for ( int i = 0 ; i < count ; ++i )
	{
		const lang::String name = in.readUTF();
		const int x = in.readShort();
		const int y = in.readShort();
		const int width = in.readShort();
		const int height = in.readShort();
		const int pivotX = in.readShort();
		const int pivotY = in.readShort();
		createSprite( name, x, y, width, height, pivotX, pivotY );
	}
}

Sprite* SpriteSheet::getSprite( const lang::String& name ) const
{
	const lang::Ptr<Sprite>* sprite = m_sprites.get( name );
	return sprite ? sprite->ptr() : nullptr;
}

Sprite* SpriteSheet::createSprite( const lang::String& name, int x, int y, int width, int height, int pivotX, int pivotY )
{
	lang::Ptr<Sprite> sprite = new Sprite( this, x, y, width, height, pivotX, pivotY );
	lang::Ptr<Sprite>* old = m_sprites.get( name );
	// The replaced sprite is detached before it leaves the table, so a caller still holding it
	// draws nothing.
	if ( old )
		(*old)->detach();
	m_sprites.put( name, sprite );
	return sprite;
}

void SpriteSheet::drawSprite( gr::Context* context, const Sprite* sprite, float x, float y, float width, float height, Anchor anchor ) const
{
	// Offsets use the sprite's own size and pivot, not the width and height to draw, so a
	// stretched sprite anchors on its unscaled size. For height 15 with VCENTER, 15 >> 1 is 7, so
	// y moves up by 7. BASELINE anchors on the pivot just as VPIVOT does.
	switch ( anchor.vertical )
	{
	case Anchor::VCENTER:	y -= (float)( sprite->getHeight() >> 1 ); break;
	case Anchor::BOTTOM:	y -= (float)sprite->getHeight(); break;
	case Anchor::BASELINE:
	case Anchor::VPIVOT:	y -= (float)sprite->getPivotY(); break;
	default:				break;
	}
	switch ( anchor.horizontal )
	{
	case Anchor::HCENTER:	x -= (float)( sprite->getWidth() >> 1 ); break;
	case Anchor::RIGHT:		x -= (float)sprite->getWidth(); break;
	case Anchor::HPIVOT:	x -= (float)sprite->getPivotX(); break;
	default:				break;
	}

	if ( !m_image )
		return;
	// A textured image draws with the sprite's precomputed corners. Otherwise the image is given
	// the sprite's pixel rectangle to scale.
	if ( m_image->getTexture() )
		m_image->draw( context, x, y, width, height, sprite->textureCorners() );
	else
		m_image->draw( context, x, y, sprite->getPositionInSheetX(), sprite->getPositionInSheetY(),
			sprite->getWidth(), sprite->getHeight(), width, height );
}


} // game
