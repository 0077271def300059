/*
 * Draws a title and rows into a pixel buffer once, while the view is built, using the built-in dot
 * font. On the first draw it uploads the buffer to an image and shows it at the largest whole
 * multiple that fits the context, centred. The title takes the first line, a blank line follows,
 * and each row takes one line after that. Text longer than MAX_COLUMNS characters is cut, and the
 * panel width follows the widest cut line.
 */
#include "GameServiceView.h"
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/SurfaceFormat.h>
#include <ctype.h>
#include <string.h>


namespace
{


// Glyphs of 3 by 5 dots, one row a number, the left dot in bit 2.
struct Glyph
{
	char			c;
	unsigned char	rows[5];
};

const Glyph GLYPHS[] =
{
	{'0', {7,5,5,5,7}}, {'1', {2,6,2,2,7}}, {'2', {7,1,7,4,7}}, {'3', {7,1,7,1,7}}, {'4', {5,5,7,1,1}},
	{'5', {7,4,7,1,7}}, {'6', {7,4,7,5,7}}, {'7', {7,1,1,1,1}}, {'8', {7,5,7,5,7}}, {'9', {7,5,7,1,7}},
	{'A', {2,5,7,5,5}}, {'B', {6,5,6,5,6}}, {'C', {3,4,4,4,3}}, {'D', {6,5,5,5,6}}, {'E', {7,4,6,4,7}},
	{'F', {7,4,6,4,4}}, {'G', {3,4,5,5,3}}, {'H', {5,5,7,5,5}}, {'I', {7,2,2,2,7}}, {'J', {1,1,1,5,2}},
	{'K', {5,5,6,5,5}}, {'L', {4,4,4,4,7}}, {'M', {5,7,7,5,5}}, {'N', {6,5,5,5,5}}, {'O', {2,5,5,5,2}},
	{'P', {6,5,6,4,4}}, {'Q', {2,5,5,6,3}}, {'R', {6,5,6,5,5}}, {'S', {3,4,2,1,6}}, {'T', {7,2,2,2,2}},
	{'U', {5,5,5,5,7}}, {'V', {5,5,5,5,2}}, {'W', {5,5,7,7,5}}, {'X', {5,5,2,5,5}}, {'Y', {5,5,2,2,2}},
	{'Z', {7,1,2,4,7}}, {'.', {0,0,0,0,2}}, {',', {0,0,0,2,4}}, {':', {0,2,0,2,0}}, {'-', {0,0,7,0,0}},
	{'%', {5,1,2,4,5}}, {'/', {1,1,2,4,4}}, {'(', {1,2,2,2,1}}, {')', {4,2,2,2,4}}, {'[', {3,2,2,2,3}},
	{']', {6,2,2,2,6}}, {'!', {2,2,2,0,2}}, {'?', {7,1,3,0,2}}, {'#', {5,7,5,7,5}}, {'+', {0,2,7,2,0}},
	{'_', {0,0,0,0,7}}, {'\'', {2,2,0,0,0}}, {'=', {0,7,0,7,0}}, {' ', {0,0,0,0,0}},
};

const int DOT = 2;						// panel pixels per glyph dot
// That is 8 pixels: 3 dots of 2 pixels each, plus a 2-pixel gap.
const int ADVANCE = 4 * DOT;			// a glyph and its gap
// That is 14 pixels: 5 dots of 2 pixels each, plus a 4-pixel gap.
const int LINE = 7 * DOT;				// a row and its gap
const int MARGIN = 3 * DOT;
const int MAX_COLUMNS = 60;				// longer rows are cut

const uint32_t PANEL = 0xE0301C10u;		// A, B, G, R from the top byte: dark blue, mostly opaque
const uint32_t TITLE_INK = 0xFF40D0FFu;
const uint32_t ROW_INK = 0xFFFFFFFFu;

const Glyph& glyphOf( char c )
{
	// Lower-case letters are matched through their upper-case glyphs.
	c = static_cast<char>( toupper(static_cast<unsigned char>(c)) );
	const Glyph* unknown = nullptr;
	for ( const Glyph& glyph : GLYPHS )
	{
		if ( glyph.c == c )
			return glyph;
		if ( glyph.c == '?' )
			unknown = &glyph;
	}
	// The table holds a '?' entry, so unknown is set by the time the loop ends without a match.
	return *unknown;
}

int columns( const lang::String& text )
{
	return text.length() < MAX_COLUMNS ? text.length() : MAX_COLUMNS;
}


} // namespace


GameServiceView::GameServiceView( const lang::String& title, const lang::Array<lang::String>& rows )
{
	int widest = columns( title );
	for ( int i = 0; i < rows.size(); ++i )
		if ( columns(rows[i]) > widest )
			widest = columns( rows[i] );
	// For example, a title of 10 characters with two rows of 20 gives widest 20: a width of 12 +
	// 160 = 172 and a height of 12 + 4 * 14 = 68.
	m_width = 2 * MARGIN + widest * ADVANCE;
	m_height = 2 * MARGIN + ( rows.size() + 2 ) * LINE;
	// Every pixel starts as the panel colour; isInk relies on both ink colours differing from it.
	m_pixels.resize( m_width * m_height, PANEL );

	drawText( title, MARGIN, MARGIN, TITLE_INK );
	for ( int i = 0; i < rows.size(); ++i )
		drawText( rows[i], MARGIN, MARGIN + (i + 2) * LINE, ROW_INK );
}

GameServiceView::~GameServiceView()
{
}

bool GameServiceView::isInk( int x, int y ) const
{
	if ( x < 0 || y < 0 || x >= m_width || y >= m_height )
		return false;
	return m_pixels[y * m_width + x] != PANEL;
}

void GameServiceView::drawText( const lang::String& text, int x, int y, uint32_t color )
{
	int n = columns( text );
	for ( int i = 0; i < n; ++i )
		drawGlyph( text.charAt(i), x + i * ADVANCE, y, color );
}

void GameServiceView::drawGlyph( char c, int x, int y, uint32_t color )
{
	const Glyph& glyph = glyphOf( c );
	for ( int row = 0; row < 5; ++row )
		for ( int column = 0; column < 3; ++column )
		{
			// The mask 4 >> column tests bit 2 for the left column, bit 1 for the middle and bit 0
			// for the right.
			if ( !(glyph.rows[row] & (4 >> column)) )
				continue;
			for ( int dy = 0; dy < DOT; ++dy )
				for ( int dx = 0; dx < DOT; ++dx )
					m_pixels[( y + row * DOT + dy ) * m_width + x + column * DOT + dx] = color;
		}
}

void GameServiceView::draw( gr::Context* context )
{
	const gr::SurfaceFormat format( gr::SurfaceFormat::SURFACE_A8B8G8R8 );
	if ( !m_image )
	{
		// The image is made on the first draw, because a context is only available there.
		m_image = context->createImage( m_width, m_height, 0, format, nullptr );
		// A context that makes no images (none drawing) shows no list.
		if ( !m_image )
			return;
		// Each source row is m_width * 4 bytes, one 32-bit pixel per column.
		m_image->blt( 0, 0, m_pixels.begin(), m_width * 4, 0, m_width, m_height, format, nullptr, gr::SurfaceFormat() );
	}
	// Whole multiples of the panel keep the dots square and sharp.
	int scale = 1;
	// For a 172 by 68 panel on an 800 by 600 context, the scale grows to 4 (688 by 272), because 5
	// would need 860 pixels of width. A panel larger than the context stays at scale 1, and its
	// offsets below go negative.
	while ( m_width * (scale + 1) <= context->width() && m_height * (scale + 1) <= context->height() )
		++scale;
	float w = float( m_width * scale );
	float h = float( m_height * scale );
	// The offsets centre the scaled panel; the whole panel is the source rectangle.
	m_image->draw( context, (context->width() - w) * 0.5f, (context->height() - h) * 0.5f, 0, 0, m_width, m_height, w, h );
}
