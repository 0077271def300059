/*
 * Loads a bitmap font from a container file into a table of glyph sprites keyed by UTF-16 code
 * unit, then draws and measures text with it. Each call copies the text to UTF-16 in scratch
 * memory and clamps the requested unit range to that copy. Glyphs are then drawn on their pivots
 * from left to right, each advancing by its width plus the tracking. Units that have no glyph are
 * skipped when drawing, but measuring still counts a tracking step for them, and filter removes
 * them from the text.
 */
#include <game/BitmapFont.h>
#include <game/ContainerReader.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <io/PathName.h>
#include <lang/ByteTempBuffer.h>
#include <lang/UTFConverter.h>
#include <stdio.h>


namespace game
{


namespace
{
	/**
	 * A text's UTF-16 copy in scratch memory for the length of one call.
	 * Texts too long for the scratch arena are copied to the heap instead,
	 * which the scratch buffer does by itself.
	 */
	class Utf16Text
	{
	public:
		// The buffer holds one unit more than the text's length, for the terminator. m_buffer is
		// declared before m_count, so it is built first and getUTF16 writes into memory that is
		// already allocated.
		explicit Utf16Text( const lang::String& text ) :
			m_buffer( (text.length() + 1) * 2 ),
			m_count( text.getUTF16(reinterpret_cast<short*>(m_buffer.data()), text.length() + 1) )
		{
		}

		const unsigned short*	units() const	{return reinterpret_cast<const unsigned short*>(m_buffer.data());}
		int						count() const	{return m_count;}

	private:
		lang::ByteTempBuffer	m_buffer;
		int						m_count;
	};

	/**
	 * Cuts the range [first, first + count) to the n units of a text: a range
	 * starting before the text starts at its first unit, one starting at or
	 * beyond its end is empty, one running past its end stops there.
	 */
	void clampRange( int n, int* first, int* count )
	{
		// The range is computed in 64 bits because drawString passes a count of 2147483647, and
		// first + count would overflow int. Example with n = 5: first -2, count 4 gives first 0,
		// count 2. First 7, count 3 gives end 7 and count 0.
		long long from = *first;
		long long units = *count;
		if ( from < 0 )
		{
			units += from;
			from = 0;
		}
		if ( units < 0 )
			units = 0;
		const long long end = n > from ? n : from;
		if ( from + units > end )
			units = end - from;
		*first = (int)from;
		*count = (int)units;
	}
}


BitmapFont::BitmapFont( gr::Context* context, const lang::String& fileName ) :
	m_tracking( 0 ),
	m_maxAscending( 0 ),
	m_maxDescending( 0 ),
	m_leading( 0 )
{
	// A file without the magic is the older form: its whole data is one font body, with no chunk
	// and no version short.
	ContainerReader reader( fileName );
	if ( !reader.readHeader(ContainerReader::LENGTH_UNSIGNED) )
	{
		readFont( reader, context );
		return;
	}

	int tag, size;
	while ( reader.nextChunk(&tag, &size) )
	{
		// The version short is read only for FONT chunks. Chunks with any other tag, or with
		// another version, are skipped whole by endChunk.
		if ( tag == ContainerReader::TAG_FONT && reader.in().readShort() == ContainerReader::VERSION )
			readFont( reader, context );
		reader.endChunk();
	}
}

BitmapFont::~BitmapFont()
{
}

void BitmapFont::readFont( ContainerReader& reader, gr::Context* context )
{
	io::DataInputStream& in = reader.in();
	const lang::String imageName = in.readUTF();
	const io::PathName folder = io::PathName( reader.fileName() ).parent();
	lang::Ptr<gr::Image> image = context->createImage( io::PathName(folder.toString(), imageName).toString() );

	// glyphs of an earlier chunk keep drawing from that chunk's image
	if ( m_sheet )
		m_earlierSheets.add( m_sheet );
	// Every glyph of this body is cut from the new sheet. The previous sheet stays alive in
	// m_earlierSheets.
	m_sheet = new SpriteSheet( image );

	m_leading = in.readShort();
	m_tracking = in.readShort();
	const int count = in.readShort();
	for ( int i = 0 ; i < count ; ++i )
	{
		const unsigned short code = (unsigned short)in.readShort();
		const int x = in.readShort();
		const int y = in.readShort();
		const int width = in.readShort();
		const int height = in.readShort();
		const int baseline = in.readShort();

		// The ascent is the highest baseline, and the descent is the largest height minus
		// baseline. Example: a glyph of height 12 with baseline 9 gives ascent 9 and descent 3.
		if ( baseline > m_maxAscending )
			m_maxAscending = baseline;
		if ( height - baseline > m_maxDescending )
			m_maxDescending = height - baseline;

		char name[8];
		// The sprite's name is the code unit written in decimal. The longest, "65535", fits in the
		// 8 bytes with its terminator.
		snprintf( name, sizeof(name), "%u", (unsigned)code );
		m_glyphs.put( code, m_sheet->createSprite(name, x, y, width, height, 0, baseline) );
	}
}

Sprite* BitmapFont::getGlyph( unsigned short code ) const
{
	Sprite* const* glyph = m_glyphs.get( code );
	return glyph ? *glyph : nullptr;
}

int BitmapFont::rangeWidth( const unsigned short* units, int count ) const
{
	// Tracking is added between every two units, whether or not they have a glyph. Example: widths
	// 5, 6 and 7 with tracking 1 give 18 + 2 = 20.
	int width = m_tracking * (count - 1);
	for ( int i = 0 ; i < count ; ++i )
	{
		Sprite* glyph = getGlyph( units[i] );
		if ( glyph )
			width += glyph->getWidth();
	}
	return width;
}

void BitmapFont::drawString( gr::Context* context, const lang::String& text, float x, float y, Anchor anchor ) const
{
	drawString( context, text, 0, 2147483647, x, y, anchor );
}

void BitmapFont::drawString( gr::Context* context, const lang::String& text, int first, int count, float x, float y, Anchor anchor ) const
{
	if ( text.length() == 0 )
		return;
	Utf16Text units( text );
	clampRange( units.count(), &first, &count );
	const unsigned short* range = units.units() + first;

	switch ( anchor.vertical )
	{
	case Anchor::TOP:		y += (float)m_maxAscending; break;
	// Glyphs are drawn on their pivots, so y is the baseline. VCENTER moves the baseline down so
	// the line's middle lands on y. Example: ascent 9 and descent 3 give 9 - 6 = 3.
	case Anchor::VCENTER:	y += (float)( m_maxAscending - ((m_maxAscending + m_maxDescending) >> 1) ); break;
	case Anchor::BOTTOM:	y -= (float)m_maxDescending; break;
	default:				break;
	}
	switch ( anchor.horizontal )
	{
	case Anchor::HCENTER:	x -= (float)( rangeWidth(range, count) >> 1 ); break;
	case Anchor::RIGHT:		x -= (float)rangeWidth( range, count ); break;
	default:				break;
	}

	const Anchor onPivot = {Anchor::VPIVOT, Anchor::HPIVOT};
	for ( int i = 0 ; i < count ; ++i )
	{
		Sprite* glyph = getGlyph( range[i] );
		if ( !glyph )
			continue;
		glyph->draw( context, x, y, onPivot );
		x += (float)( glyph->getWidth() + m_tracking );
	}
}

int BitmapFont::getStringWidth( const lang::String& text, int first, int count ) const
{
	if ( text.length() == 0 )
		return 0;
	Utf16Text units( text );
	clampRange( units.count(), &first, &count );
	return rangeWidth( units.units() + first, count );
}

lang::String BitmapFont::filter( const lang::String& text ) const
{
	if ( text.length() == 0 )
		return lang::String();
	Utf16Text units( text );
	lang::ByteTempBuffer kept( (text.length() + 1) * 2 );
	unsigned short* out = reinterpret_cast<unsigned short*>( kept.data() );

	int n = 0;
	for ( int i = 0 ; i < units.count() ; ++i )
	{
		if ( getGlyph(units.units()[i]) )
			out[n++] = units.units()[i];
	}
	// The String constructor takes a length in bytes, so n units become n * 2 bytes.
	return lang::String( out, n * 2, lang::UTFConverter(lang::UTFConverter::ENCODING_UTF16) );
}


} // game
