#include <img/ImageReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <climits>
#include <string.h>


namespace img
{


// Block-compressed formats whose bytes the caller uploads as they are.
static bool isPVRTC( const gr::SurfaceFormat& fmt )
{
	return fmt.type() >= gr::SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP &&
		fmt.type() <= gr::SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP;
}

static bool isETC1( const gr::SurfaceFormat& fmt )
{
	return fmt.type() == gr::SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
}


ImageReader::ImageReader( io::InputStream* in, io::FileFormat fmt, SizeCheck* sizeCheck ) :
	m_in( nullptr ),
	m_width( 0 ),
	m_height( 0 ),
	m_bitsPerPixel( 0 ),
	m_pitch( 0 ),
	m_mipLevels( 1 ),
	m_surfaces( 0 ),
	m_surfaceIndex( 0 ),
	m_palette(),
	m_format( gr::SurfaceFormat::SURFACE_UNKNOWN ),
	m_paletteFormat( gr::SurfaceFormat::SURFACE_UNKNOWN ),
	m_fileFormat( io::FILEFORMAT_UNKNOWN ),
	m_bottomUp( false ),
	m_rle( false ),
	m_cubeMap( false ),
	m_ntxFlag( false ),
	m_sizeCheck( sizeCheck )
{
	reset( in, fmt );
	// the check belongs to the caller's frame and is not needed once the header is read
	m_sizeCheck = nullptr;
}

ImageReader::~ImageReader()
{
}

void ImageReader::reset( io::InputStream* in, io::FileFormat fmt )
{
	m_in = in;
	m_fileFormat = fmt;
	m_width = 0;
	m_height = 0;
	m_bitsPerPixel = 0;
	m_pitch = 0;
	m_mipLevels = 1;
	m_surfaces = 0;
	m_surfaceIndex = 0;
	m_bottomUp = false;
	m_rle = false;
	m_cubeMap = false;
	m_ntxFlag = false;

	switch ( fmt )
	{
	case io::FILEFORMAT_BMP:	readHeader_bmp(); break;
	case io::FILEFORMAT_TGA:	readHeader_tga(); break;
	case io::FILEFORMAT_PNG:	readHeader_png(); break;
	case io::FILEFORMAT_NTX:	readHeader_ntx(); break;
	case io::FILEFORMAT_PVR:	readHeader_pvr(); break;
	default:
		lang::throwError( io::IOException( lang::Format("Unsupported image file format while reading {0}", in->toString()) ) );
	}
}

/*
 * Rows are read from the stream when the caller asks for them, into a surface the
 * caller makes from the header: a header that promises more than the bytesLeft of
 * rows the file holds, or more than MAX_SURFACE_BYTES, is refused before anyone
 * allocates for it.
 */
void ImageReader::checkScanlinesFit( long long bytesLeft )
{
	// the shortest run-length row is a packet of one pixel for every 128 pixels
	const long long surfaceBytes = (long long)m_pitch * m_height;
	const long long packets = ( (long long)m_width + 127 ) / 128;
	const long long leastBytes = m_rle ? m_height * packets * (1 + m_bitsPerPixel / 8) : surfaceBytes;
	if ( leastBytes > bytesLeft )
	{
		lang::throwError( io::IOException( lang::Format("Image {0} declares {1} x {2} pixels, more than its {3,0} bytes of data hold",
			m_in->toString(), m_width, m_height, (double)bytesLeft) ) );
	}
	if ( surfaceBytes > MAX_SURFACE_BYTES )
	{
		lang::throwError( io::IOException( lang::Format("Image {0} is {1} x {2} pixels, larger than supported",
			m_in->toString(), m_width, m_height) ) );
	}
}

/** Hands the header to the caller's check, once the reader's own limits are met. */
void ImageReader::checkCallerSize()
{
	if ( m_sizeCheck )
		m_sizeCheck->checkSize( *this );
}

void ImageReader::readSurface( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt,
	const void* pal, gr::SurfaceFormat palfmt )
{
	// past the last surface the list has nothing and the stream holds no more rows
	if ( m_surfaceIndex >= m_surfaces )
		lang::throwError( io::IOException( lang::Format("Image has no surface {0}, it holds {1}", m_surfaceIndex, m_surfaces) ) );

	if ( m_fileFormat == io::FILEFORMAT_PNG || m_fileFormat == io::FILEFORMAT_PVR )
	{
		readSurfaceFromSurfaceBuffer( data, pitch, width, height, fmt, pal, palfmt );
	}
	else
	{
		readScanlines( data, pitch, width, height, fmt, pal, palfmt );
		++m_surfaceIndex;
	}
}

void ImageReader::readSurfaceFromSurfaceBuffer( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt,
	const void* pal, gr::SurfaceFormat palfmt )
{
	const Surface& surface = m_surfaceList[m_surfaceIndex];
	if ( isPVRTC(m_format) || (isETC1(m_format) && isETC1(fmt)) )
	{
		memcpy( data, surface.data.data(), surface.data.size() );
	}
	else
	{
		const int srcPitch = surface.width * m_format.bitsPerPixel() / 8;
		fmt.copyPixels( data, pitch, palfmt, pal, m_format, surface.data.data(), srcPitch, m_paletteFormat, m_palette,
			width, height );
	}

	++m_surfaceIndex;
	if ( m_surfaceIndex < m_surfaceList.size() )
	{
		m_width = m_surfaceList[m_surfaceIndex].width;
		m_height = m_surfaceList[m_surfaceIndex].height;
	}
}

void ImageReader::readScanlines( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt,
	const void* pal, gr::SurfaceFormat palfmt )
{
	if ( readNtxDirect(data, pitch, width, height, fmt, palfmt) )
		return;
	if ( readNtxPaletteExpanded(data, pitch, width, height, fmt) )
		return;
	// rows of no pixels hold no bytes, and neither buffer has a block to copy from or into
	if ( m_width == 0 )
		return;

	lang::ByteTempBuffer buffer( 2 * m_pitch );
	const int rowBytes = (int)( ((long long)m_width * m_format.bitsPerPixel() + 7) / 8 );
	for ( int y = 0 ; y < m_height ; ++y )
	{
		readScanline( buffer.data() );

		const int row = m_bottomUp ? m_height - 1 - y : y;
		unsigned char* dst = static_cast<unsigned char*>(data) + (long long)row * pitch;
		if ( fmt.type() == m_format.type() )
			memcpy( dst, buffer.data(), rowBytes );
		else
			fmt.copyPixels( dst, palfmt, pal, m_format, buffer.data(), m_paletteFormat, m_palette, m_width );
	}
}

/** The file's own format, rows packed: one read straight into the caller's buffer. */
bool ImageReader::readNtxDirect( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt,
	gr::SurfaceFormat palfmt )
{
	const int pixelBytes = m_format.bitsPerPixel() / 8;
	if ( m_fileFormat != io::FILEFORMAT_NTX || fmt.type() != m_format.type() ||
		palfmt.type() != gr::SurfaceFormat::SURFACE_UNKNOWN || pitch != width * pixelBytes )
		return false;

	const long long bytes = (long long)pitch * height;
	if ( bytes <= INT_MAX )
	{
		readFully( m_in, data, (int)bytes );
	}
	else
	{
		for ( int y = 0 ; y < height ; ++y )
			readFully( m_in, static_cast<unsigned char*>(data) + (long long)y * pitch, pitch );
	}
	return true;
}

/** A palette image asked for in its palette's format: look-ups in batches of 16 rows. */
bool ImageReader::readNtxPaletteExpanded( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt )
{
	const int entrySize = m_paletteFormat.bitsPerPixel() / 8;
	if ( m_fileFormat != io::FILEFORMAT_NTX || fmt.type() != m_paletteFormat.type() ||
		m_format.type() != gr::SurfaceFormat::SURFACE_P8 || pitch != width * entrySize )
		return false;

	enum { BATCH_ROWS = 16 };
	lang::ByteTempBuffer indices( BATCH_ROWS * width );
	unsigned char* dst = static_cast<unsigned char*>(data);
	for ( int y = 0 ; y < height ; y += BATCH_ROWS )
	{
		const int rows = height - y < BATCH_ROWS ? height - y : BATCH_ROWS;
		const int count = width * rows;
		readFully( m_in, indices.data(), count );
		// the header allows entries of 1 to 4 bytes only, so every index stays inside the palette
		if ( entrySize >= 1 && entrySize <= 4 )
		{
			unsigned char* pixel = dst;
			for ( int i = 0 ; i < count ; ++i, pixel += entrySize )
				memcpy( pixel, m_palette + indices.data()[i] * entrySize, entrySize );
		}
		dst += (long long)pitch * rows;
	}
	return true;
}

void ImageReader::readScanline( unsigned char* row )
{
	if ( m_fileFormat != io::FILEFORMAT_BMP && m_fileFormat != io::FILEFORMAT_TGA && m_fileFormat != io::FILEFORMAT_NTX )
		lang::throwError( io::IOException( lang::Format("Unsupported image file format while reading {0}", m_in->toString()) ) );

	if ( m_rle )
		readScanline_tgaRLE( row );
	else
		readFully( m_in, row, m_pitch );
}

void ImageReader::readFully( io::InputStream* in, void* data, int size )
{
	if ( in->read(data, size) != size )
		lang::throwError( io::IOException( lang::Format("Failed to read {0} bytes from {1}", size, in->toString()) ) );
}

void ImageReader::readColorMap( io::InputStream* in, int entrySize, int count, unsigned char* colormap )
{
	for ( int i = 0 ; i < count ; ++i )
	{
		unsigned char entry[4] = {0, 0, 0, 0};
		readFully( in, entry, entrySize );
		colormap[0] = entry[2];
		colormap[1] = entry[1];
		colormap[2] = entry[0];
		colormap[3] = entry[3];
		colormap += 4;
	}
}

int ImageReader::getUInt16LE( const void* data, int offset )
{
	const unsigned char* p = static_cast<const unsigned char*>(data) + offset;
	return p[0] + (p[1] << 8);
}

unsigned ImageReader::getUInt32LE( const void* data, int offset )
{
	const unsigned char* p = static_cast<const unsigned char*>(data) + offset;
	return (unsigned)p[0] | ((unsigned)p[1] << 8) | ((unsigned)p[2] << 16) | ((unsigned)p[3] << 24);
}


} // img
