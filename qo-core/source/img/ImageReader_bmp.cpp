/*
 * Parses a BMP header and leaves the stream at the first pixel row, so that readSurface can read
 * rows from it later. It reads the 14-byte file header, then an info header of 12, 40 or 64 bytes,
 * for the size, bit depth and row order. For 4- and 8-bit images it also reads the palette. It
 * then skips to the pixel data offset, sets the reader's fields and applies the size limits.
 */
#include <img/ImageReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <climits>
#include <string.h>


namespace img
{


enum
{
	BMP_FILE_HEADER	= 14,
	BMP_ID			= 0x4D42,
	BMP_MAX_COLORS	= 256,
};

[[noreturn]] static void throwBmpError( const char* pattern, io::InputStream* in )
{
	lang::throwError( io::IOException( lang::Format(pattern, in->toString()) ) );
}

// value fills the pattern's {1}, after the stream name in {0}.
[[noreturn]] static void throwBmpError( const char* pattern, io::InputStream* in, double value )
{
	lang::throwError( io::IOException( lang::Format(pattern, in->toString(), value) ) );
}

void ImageReader::readHeader_bmp()
{
	// Room for the file header plus the largest info header accepted (64 bytes); the size check
	// below keeps the next read inside it.
	unsigned char header[BMP_FILE_HEADER + 64];
	readFully( m_in, header, BMP_FILE_HEADER );
	if ( getUInt16LE(header, 0) != BMP_ID )
		throwBmpError( "BMP {0} header corrupted, id invalid", m_in );

	// The info header's first four bytes hold its own size.
	readFully( m_in, header + BMP_FILE_HEADER, 4 );
	const unsigned infoSize = getUInt32LE( header, 14 );
	if ( infoSize < 12 || infoSize > 64 )
		throwBmpError( "BMP {0} header corrupted, header wrong size", m_in );
	readFully( m_in, header + BMP_FILE_HEADER + 4, infoSize - 4 );

	int width = 0;
	int height = 0;
	int bitsPerPixel = 0;
	int entrySize = 0;
	int colors = 0;
	bool bottomUp = true;
	if ( infoSize == 12 )
	{
		width = getUInt16LE( header, 18 );
		height = getUInt16LE( header, 20 );
		bitsPerPixel = getUInt16LE( header, 24 );
		// A 12-byte header has only 8-bit images with 256 three-byte entries, or 24-bit images.
		if ( bitsPerPixel == 8 )
			entrySize = 3, colors = BMP_MAX_COLORS;
		else if ( bitsPerPixel != 24 )
			throwBmpError( "BMP {0} header corrupted, invalid bits per pixel ({1})", m_in, bitsPerPixel );
	}
	else if ( infoSize == 40 || infoSize == 64 )
	{
		width = getUInt32LE( header, 18 ) & 0xFFFF;
		const int storedHeight = (int)getUInt32LE( header, 22 );
		const int planes = getUInt16LE( header, 26 );
		bitsPerPixel = getUInt16LE( header, 28 );
		const unsigned compression = getUInt32LE( header, 30 );
		const int colorsUsed = (int)getUInt32LE( header, 46 );

		// A colorsUsed of 0 or less means a full palette: 16 entries at 4 bits, 256 at 8.
		if ( bitsPerPixel == 4 || bitsPerPixel == 8 )
			entrySize = 4, colors = colorsUsed > 0 ? colorsUsed : 1 << bitsPerPixel;
		else if ( bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32 )
			throwBmpError( "BMP {0} header corrupted, invalid bits per pixel ({1})", m_in, bitsPerPixel );
		if ( planes != 1 )
			throwBmpError( "BMP {0} header corrupted, invalid planes ({1})", m_in, planes );
		if ( compression != 0 )
			throwBmpError( "BMP {0} header corrupted, invalid compression ({1})", m_in, compression );

		// a negative height marks rows stored top row first
		bottomUp = storedHeight >= 0;
		// Negating in long long keeps INT_MIN from overflowing; for example, a stored -100 gives
		// 100 rows, top row first.
		height = (int)( (bottomUp ? (long long)storedHeight : -(long long)storedHeight) & 0xFFFF );
	}
	else
	{
		throwBmpError( "BMP {0} header corrupted, header wrong size", m_in );
	}

	// Bytes between the info header and the pixel offset, less the palette; for example, 1078 - 14
	// - 40 - 256*4 = 0.
	long long gap = (long long)getUInt32LE( header, 10 ) - BMP_FILE_HEADER - infoSize;
	if ( entrySize > 0 )
	{
		// Refused before readColorMap, which would write past the palette's 1024 bytes.
		if ( colors > BMP_MAX_COLORS )
			throwBmpError( "BMP {0} header corrupted, invalid no of used colors ({1})", m_in, colors );
		memset( m_palette, 0, sizeof(m_palette) );
		readColorMap( m_in, entrySize, colors, m_palette );
		gap -= entrySize * colors;
	}
	// rows that start inside the headers would be read from the wrong bytes
	if ( gap < 0 )
		throwBmpError( "BMP {0} header corrupted, pixel data offset ({1,0}) lies inside the headers", m_in, getUInt32LE(header, 10) );

	// Rows pad to whole 32-bit words; for example, 3 pixels at 24 bits give (72+31)/32 = 3 words,
	// or 12 bytes.
	m_pitch = ( (width * bitsPerPixel + 31) / 32 ) * 4;
	m_in->skip( gap > INT_MAX ? INT_MAX : (int)gap );

	m_width = width;
	m_height = height;
	m_bitsPerPixel = bitsPerPixel;
	m_surfaces = 1;
	m_bottomUp = bottomUp;
	switch ( bitsPerPixel )
	{
	case 4:		m_format = gr::SurfaceFormat::SURFACE_P4; m_paletteFormat = gr::SurfaceFormat::SURFACE_X8B8G8R8; break;
	case 8:		m_format = gr::SurfaceFormat::SURFACE_P8; m_paletteFormat = gr::SurfaceFormat::SURFACE_X8B8G8R8; break;
	case 16:	m_format = gr::SurfaceFormat::SURFACE_R5G5B5; break;
	case 24:	m_format = gr::SurfaceFormat::SURFACE_R8G8B8; break;
	default:	m_format = gr::SurfaceFormat::SURFACE_X8R8G8B8; break;
	}
	// The rows must fit in the rest of the stream before the caller's SizeCheck sees the header.
	checkScanlinesFit( m_in->available() );
	checkCallerSize();
}


} // img
