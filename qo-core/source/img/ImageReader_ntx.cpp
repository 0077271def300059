#include <img/ImageReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/OutOfMemoryException.h>
#include <lang/throwError.h>
#include <algorithm>
#include <climits>


namespace img
{


enum
{
	NTX_HEADER			= 14,
	NTX_FIRST_VERSION	= 259,
	NTX_LAST_VERSION	= 260,
	NTX_FLAG_PACKED		= 2,
};

/**
 * Rows are whole bytes per pixel, and an 8-bit index must stay inside the
 * palette: pixel formats of 8 bits or more in whole bytes, palette entries
 * of 1 to 4 bytes.
 */
static bool isNtxFormat( int type, bool palette )
{
	if ( type <= gr::SurfaceFormat::SURFACE_UNKNOWN || type >= gr::SurfaceFormat::SURFACE_LAST )
		return false;
	const int bits = gr::SurfaceFormat( (gr::SurfaceFormat::SurfaceFormatType)type ).bitsPerPixel();
	return bits >= 8 && bits % 8 == 0 && (!palette || bits <= 32);
}

void ImageReader::readHeader_ntx()
{
	unsigned char header[NTX_HEADER];
	readFully( m_in, header, NTX_HEADER );
	const int version = getUInt16LE( header, 0 );
	const int width = getUInt16LE( header, 2 );
	const int height = getUInt16LE( header, 4 );
	const int format = getUInt16LE( header, 6 );
	const int paletteCount = getUInt16LE( header, 8 );
	const int flags = getUInt16LE( header, 10 );
	if ( version < NTX_FIRST_VERSION || version > NTX_LAST_VERSION )
	{
		lang::throwError( io::IOException( lang::Format("NTX file {0} has incorrect version ({1}, expected to be from {2} to {3}",
			m_in->toString(), version, NTX_FIRST_VERSION, NTX_LAST_VERSION) ) );
	}
	if ( !isNtxFormat(format, paletteCount != 0) )
		lang::throwError( io::IOException( lang::Format("NTX file {0} has unsupported surface format ({1})", m_in->toString(), format) ) );

	const gr::SurfaceFormat headerFormat( (gr::SurfaceFormat::SurfaceFormatType)format );
	const int paletteBytes = paletteCount * headerFormat.bitsPerPixel() / 8;
	if ( paletteBytes > PALETTE_BYTES )
	{
		lang::throwError( io::IOException( lang::Format("NTX file {0} has a palette of {1} bytes, more than {2}",
			m_in->toString(), paletteBytes, PALETTE_BYTES) ) );
	}

	m_width = width;
	m_height = height;
	m_format = headerFormat;
	m_paletteFormat = gr::SurfaceFormat::SURFACE_UNKNOWN;
	m_surfaces = 1;
	m_mipLevels = 1;
	m_ntxFlag = (flags & 1) != 0;
	if ( paletteCount != 0 )
	{
		m_paletteFormat = headerFormat;
		m_format = gr::SurfaceFormat::SURFACE_P8;
	}
	m_bitsPerPixel = m_format.bitsPerPixel();
	m_pitch = m_width * ( m_bitsPerPixel / 8 );

	if ( flags & NTX_FLAG_PACKED )
	{
		// the unpacked body is weighed by the values the file declares, before one is unpacked
		const unsigned words = readNtxWordCount();
		checkNtxWordsNeeded( words, paletteBytes );
		checkScanlinesFit( std::max(2LL * words - paletteBytes, 0LL) );
		checkCallerSize();
		unpackNtxBody( words );
		readFully( m_in, m_palette, paletteBytes );
	}
	else
	{
		readFully( m_in, m_palette, paletteBytes );
		checkScanlinesFit( m_in->available() );
		checkCallerSize();
	}
}

/** Reads the packed body's value count: every value takes at least one bit of the bytes that follow. */
unsigned ImageReader::readNtxWordCount()
{
	unsigned char countBytes[4];
	readFully( m_in, countBytes, sizeof(countBytes) );
	const unsigned words = getUInt32LE( countBytes, 0 );
	const int packedSize = m_in->available();
	// a count beyond the bits is a cut or corrupted body
	if ( words > INT_MAX / 2 || (long long)words > 8LL * packedSize )
	{
		lang::throwError( io::IOException( lang::Format("NTX file {0} is corrupted, {1,0} packed bytes cannot hold {2,0} values",
			m_in->toString(), packedSize, words) ) );
	}
	return words;
}

/**
 * A short packed value unpacks to two bytes, so a small file could declare a body far
 * beyond its surface: the values may fill the palette and the rows, rounded up to a
 * whole value, and no more.
 */
void ImageReader::checkNtxWordsNeeded( unsigned words, int paletteBytes )
{
	const long long needed = paletteBytes + (long long)m_pitch * m_height;
	if ( words > (needed + 1) / 2 )
	{
		lang::throwError( io::IOException( lang::Format("NTX file {0} packs {1,0} values, more than its palette and {2} x {3} pixels take",
			m_in->toString(), (double)words, m_width, m_height) ) );
	}
}

/** Unpacks the Huffman-packed rest of the file into the reader's own stream, which then replaces the input. */
void ImageReader::unpackNtxBody( unsigned words )
{
	const int packedSize = m_in->available();
	lang::Array<unsigned char> packed;
	packed.resize( packedSize );
	readFully( m_in, packed.data(), packedSize );

	lang::Array<unsigned short> values;
	values.resize( (int)words );
	int decoded = 0;
	try
	{
		decoded = m_huffman.decompress( packed.data(), packedSize, values.data(), (int)words );
	}
	catch ( lang::OutOfMemoryException& )
	{
		throw;
	}
	catch ( lang::Exception& e )
	{
		lang::throwError( io::IOException( lang::Format("NTX file {0} is corrupted: {1}", m_in->toString(), e.getMessage().format()) ) );
	}
	if ( decoded != (int)words )
	{
		lang::throwError( io::IOException( lang::Format("NTX file {0} is corrupted, its packed body holds {1} of {2} values",
			m_in->toString(), decoded, words) ) );
	}

	// values are laid down low byte first
	m_byteArrayStream.reset( nullptr, 2 * (int)words );
	char* body = m_byteArrayStream.data();
	for ( int i = 0 ; i < (int)words ; ++i )
	{
		body[2*i] = (char)( values[i] & 0xFF );
		body[2*i+1] = (char)( values[i] >> 8 );
	}
	m_in = &m_byteArrayStream;
}


} // img
