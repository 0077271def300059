/*
 * Parses a Targa header into the reader's image description and decodes run-length scanlines.
 * readHeader_tga reads the fixed 18-byte header and rejects depths other than 8, 16, 24 or 32 bits
 * and malformed colour maps. It then skips the identifier, loads any palette, and sets size,
 * pitch, row order, compression flag and surface format. readScanline_tgaRLE later relies on
 * m_width, m_bitsPerPixel and the stream position that the header leaves behind.
 */
#include <img/ImageReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <string.h>


namespace img
{


enum
{
	TGA_HEADER			= 18,
	TGA_MAX_COLORS		= 256,
	TGA_RLE_TYPES		= 8,
	TGA_TOP_DOWN		= 0x20,
	TGA_RESERVED_BITS	= 0xC0,
	// a pixel and a colour-map entry are at most one 32-bit word
	TGA_MAX_PIXEL_BITS	= 32,
};

// Never returns: throws an IOException whose message fills {0} with the stream's name.
[[noreturn]] static void throwTgaError( const char* pattern, io::InputStream* in )
{
	lang::throwError( io::IOException( lang::Format(pattern, in->toString()) ) );
}

static bool isTgaPixelDepth( int bits )
{
	return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

void ImageReader::readHeader_tga()
{
	unsigned char header[TGA_HEADER];
	readFully( m_in, header, TGA_HEADER );
	// Offsets follow the Targa header layout; its multi-byte fields are little-endian.
	const int identifierLength = header[0];
	const int colorMapType = header[1];
	const int imageType = header[2];
	const int colorMapFirst = getUInt16LE( header, 3 );
	const int colorMapLength = getUInt16LE( header, 5 );
	const int colorMapBits = header[7];
	const int width = getUInt16LE( header, 12 );
	const int height = getUInt16LE( header, 14 );
	const int depth = header[16];
	const int descriptor = header[17];

	if ( colorMapType > 1 || depth % 8 != 0 || (descriptor & TGA_RESERVED_BITS) != 0 )
		throwTgaError( "Invalid bits per pixel in {0}", m_in );
	if ( imageType > TGA_RLE_TYPES && depth < 8 )
		throwTgaError( "RLE Targa ({0}) not supported with 4-bit images", m_in );
	// other depths have no surface format, and run-length pixels are read into one word
	if ( !isTgaPixelDepth(depth) )
		throwTgaError( "Invalid bits per pixel in {0}", m_in );

	m_in->skip( identifierLength );

	if ( colorMapLength != 0 )
	{
		// A palette must start at entry 0 and hold at most 256 entries, the range an 8-bit index
		// reaches.
		if ( colorMapLength > TGA_MAX_COLORS || colorMapFirst != 0 )
			throwTgaError( "Invalid color map length in {0}", m_in );
		if ( colorMapBits > TGA_MAX_PIXEL_BITS )
			lang::throwError( io::IOException( lang::Format("Invalid color map entry size ({1} bits) in {0}", m_in->toString(), colorMapBits) ) );
		readColorMap( m_in, colorMapBits / 8, colorMapLength, m_palette );
	}
	else if ( colorMapType != 0 )
	{
		throwTgaError( "Invalid color map type in {0}", m_in );
	}

	m_width = width;
	m_height = height;
	m_surfaces = 1;
	m_bitsPerPixel = depth;
	// Bytes per row; for example, width 100 at 24 bits gives 100 * 3 = 300.
	m_pitch = width * ( (depth + 7) / 8 );
	m_bottomUp = (descriptor & TGA_TOP_DOWN) == 0;
	// Image types above 8 are treated as run-length encoded.
	m_rle = imageType > TGA_RLE_TYPES;
	switch ( depth )
	{
	case 8:		m_format = gr::SurfaceFormat::SURFACE_P8; m_paletteFormat = gr::SurfaceFormat::SURFACE_X8B8G8R8; break;
	case 16:	m_format = gr::SurfaceFormat::SURFACE_R5G5B5; break;
	case 24:	m_format = gr::SurfaceFormat::SURFACE_R8G8B8; break;
	default:	m_format = gr::SurfaceFormat::SURFACE_A8R8G8B8; break;
	}
	checkScanlinesFit( m_in->available() );
	checkCallerSize();
}

void ImageReader::readScanline_tgaRLE( unsigned char* buf )
{
	const int pixelSize = m_bitsPerPixel / 8;
	int x = 0;
	while ( x < m_width )
	{
		unsigned char packet;
		readFully( m_in, &packet, 1 );
		// The low seven bits hold the count minus one: 0x83 is a run of 4 copies, and 0x03 is four
		// literal pixels.
		const int count = (packet & 0x7F) + 1;
		unsigned char pixel[4];
		if ( packet & 0x80 )
		{
			// the part of a run past the row's end is dropped
			readFully( m_in, pixel, pixelSize );
			const int end = x + count < m_width ? x + count : m_width;
			for ( ; x < end ; ++x )
				memcpy( buf + x * pixelSize, pixel, pixelSize );
		}
		else
		{
			for ( int i = 0 ; i < count ; ++i, ++x )
			{
				readFully( m_in, pixel, pixelSize );
				// Literal pixels past the row end are still read, so the stream stays positioned
				// at the next packet.
				if ( x < m_width )
					memcpy( buf + x * pixelSize, pixel, pixelSize );
			}
		}
	}
}


} // img
