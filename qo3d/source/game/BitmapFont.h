#ifndef _GAME_BITMAPFONT_H
#define _GAME_BITMAPFONT_H


#include <game/IFont.h>
#include <game/SpriteSheet.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>


namespace game
{


class ContainerReader;


/**
 * A font of glyph sprites cut from one image, read from a container file
 * (chunk FONT or the older headerless form). Each UTF-16 code unit has at
 * most one glyph; glyphs sit on a common baseline and advance by their
 * width plus the tracking.
 *
 * A file may carry more than one FONT chunk: each chunk's glyphs are cut
 * from that chunk's image, and the font keeps every such sheet while a
 * glyph of it is in use, so a glyph never outlives its sprite.
 */
class BitmapFont :
	public IFont
{
public:
	/**
	 * Reads a font file; image names are taken relative to its folder.
	 * @exception io::IOException when the file cannot be read or is malformed.
	 * Image creation failures of the context pass through.
	 */
	BitmapFont( gr::Context* context, const lang::String& fileName );
	~BitmapFont();

	void	drawString( gr::Context* context, const lang::String& text, float x, float y, Anchor anchor ) const override;
	void	drawString( gr::Context* context, const lang::String& text, int first, int count, float x, float y, Anchor anchor ) const override;
	lang::String	filter( const lang::String& text ) const override;
	int		getStringWidth( const lang::String& text, int first, int count ) const override;
	int		getMaxAscending() const override		{return m_maxAscending;}
	int		getMaxDescending() const override		{return m_maxDescending;}
	int		getLeading() const override				{return m_leading;}
	int		getTracking() const override			{return m_tracking;}

	/** The glyph of a UTF-16 code unit, or null. */
	Sprite*	getGlyph( unsigned short code ) const;

private:
	lang::Hashtable<unsigned short,Sprite*>		m_glyphs;
	lang::Ptr<SpriteSheet>						m_sheet;
	int											m_tracking;
	int											m_maxAscending;
	int											m_maxDescending;
	int											m_leading;
	lang::Array<lang::Ptr<SpriteSheet> >		m_earlierSheets;

	void	readFont( ContainerReader& reader, gr::Context* context );
	int		rangeWidth( const unsigned short* units, int count ) const;

	BitmapFont( const BitmapFont& ) = delete;
	BitmapFont& operator=( const BitmapFont& ) = delete;
};


} // game


#endif // _GAME_BITMAPFONT_H
