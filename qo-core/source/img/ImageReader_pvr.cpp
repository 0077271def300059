#include <img/ImageReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <algorithm>


namespace img
{


enum
{
	PVR_HEADER			= 52,
	PVR_FLAG_CUBE_MAP	= 0x1000,
	PVR_FLAG_ALPHA		= 0x8000,
	// a 32-bit size halves to 1 within 32 levels
	PVR_MAX_LEVELS		= 32,
};

static gr::SurfaceFormat pvrSurfaceFormat( unsigned flags )
{
	const bool alpha = (flags & PVR_FLAG_ALPHA) != 0;
	switch ( flags & 0xFF )
	{
	case 0x10:	return gr::SurfaceFormat::SURFACE_R4G4B4A4;
	case 0x11:	return gr::SurfaceFormat::SURFACE_R5G5B5A1;
	case 0x12:	return gr::SurfaceFormat::SURFACE_A8B8G8R8;
	case 0x13:	return gr::SurfaceFormat::SURFACE_R5G6B5;
	case 0x15:	return gr::SurfaceFormat::SURFACE_B8G8R8;
	case 0x16:	return gr::SurfaceFormat::SURFACE_L8;
	case 0x17:	return gr::SurfaceFormat::SURFACE_A8L8;
	case 0x18:	return alpha ? gr::SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP : gr::SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP;
	case 0x19:	return alpha ? gr::SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP : gr::SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP;
	case 0x1A:	return gr::SurfaceFormat::SURFACE_A8R8G8B8;
	case 0x36:	return gr::SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
	default:	return gr::SurfaceFormat::SURFACE_UNKNOWN;
	}
}

[[noreturn]] static void throwPvrError( const char* pattern, io::InputStream* in, double a, double b = 0 )
{
	lang::throwError( io::IOException( lang::Format(pattern, in->toString(), a, b) ) );
}

/** Refuses a surface the rest of the stream cannot hold, before its bytes are allocated. */
static void requireBytes( io::InputStream* in, long long bytes )
{
	if ( bytes > in->available() )
		lang::throwError( io::IOException( lang::Format("Failed to read {0} bytes from {1}", (double)bytes, in->toString()) ) );
}

void ImageReader::readHeader_pvr()
{
	unsigned char header[PVR_HEADER];
	readFully( m_in, header, 4 );
	const unsigned headerLength = getUInt32LE( header, 0 );
	// a shorter header leaves fields unset and a longer one would not fit
	if ( headerLength != PVR_HEADER )
		throwPvrError( "PVR texture {0} has a header of {1,0} bytes, expected {2}", m_in, headerLength, PVR_HEADER );
	readFully( m_in, header + 4, PVR_HEADER - 4 );

	const unsigned height = getUInt32LE( header, 4 );
	const unsigned width = getUInt32LE( header, 8 );
	const unsigned mipMapCount = getUInt32LE( header, 12 );
	const unsigned flags = getUInt32LE( header, 16 );
	const unsigned faces = getUInt32LE( header, 48 );

	m_bitsPerPixel = (int)getUInt32LE( header, 24 );
	m_paletteFormat = gr::SurfaceFormat::SURFACE_UNKNOWN;
	m_cubeMap = (flags & PVR_FLAG_CUBE_MAP) != 0;
	m_format = pvrSurfaceFormat( flags );
	if ( m_format.type() == gr::SurfaceFormat::SURFACE_UNKNOWN )
	{
		lang::throwError( lang::Exception( lang::Format("Unsupported surface format {0} while reading PVR texture: {1}",
			flags & 0xFF, m_in->toString()) ) );
	}

	if ( width > MAX_DIMENSION || height > MAX_DIMENSION )
		throwPvrError( "PVR texture {0} is {1,0} x {2,0} pixels, larger than supported", m_in, width, height );
	// the count wraps to 0 levels at its top, and no chain needs more levels than a 32-bit size has bits
	if ( mipMapCount >= PVR_MAX_LEVELS )
		throwPvrError( "PVR texture {0} has an invalid mip-map count ({1,0})", m_in, mipMapCount );
	if ( faces == 0 )
		throwPvrError( "PVR texture {0} has an invalid face count ({1,0})", m_in, faces );

	// a side of 0 is stored as 1: callers size the first level's buffer by the reader's size
	m_width = std::max( (int)width, 1 );
	m_height = std::max( (int)height, 1 );
	m_mipLevels = (int)mipMapCount + 1;
	// every surface takes at least one byte of the file
	if ( (long long)m_mipLevels * faces > m_in->available() )
		throwPvrError( "PVR texture {0} is shorter than its {1,0} surfaces", m_in, (double)m_mipLevels * faces );
	m_surfaces = m_mipLevels * (int)faces;
	// the first level is the largest; the smallest block-compressed levels round up to 16 x 8 pixels
	const long long firstLevelBytes = (long long)std::max( m_width, 16 ) * std::max( m_height, 8 ) *
		m_format.bitsPerPixel() / 8;
	if ( firstLevelBytes > MAX_SURFACE_BYTES )
		throwPvrError( "PVR texture {0} is {1,0} x {2,0} pixels, larger than supported", m_in, width, height );
	checkCallerSize();

	m_surfaceList.resize( m_surfaces );
	for ( int face = 0 ; face < (int)faces ; ++face )
	{
		for ( int level = 0 ; level < m_mipLevels ; ++level )
		{
			Surface& surface = m_surfaceList[face * m_mipLevels + level];
			surface.width = std::max( m_width >> level, 1 );
			surface.height = std::max( m_height >> level, 1 );
			const int size = m_format.getMemoryUsage( surface.width, surface.height );
			requireBytes( m_in, size );
			surface.data.resize( size );
			readFully( m_in, surface.data.data(), size );
		}
	}
}


} // img
