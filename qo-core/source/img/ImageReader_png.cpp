#include <img/ImageReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <png.h>
#include <climits>
#include <exception>
#include <string.h>


namespace img
{


namespace
{

/**
 * What the libpng callbacks share with the decode. libpng reports errors by
 * jumping back to its setjmp point, so no exception may pass through its
 * frames: a failed read keeps its exception here, an error of libpng its text,
 * and the decode throws once libpng has returned.
 */
struct PngDecode
{
	io::InputStream*	in;
	std::exception_ptr	error;
	char				message[256];
};

/** Read and info structures, destroyed on every way out. */
class PngStructs
{
public:
	png_structp	png;
	png_infop	info;

	PngStructs() : png(nullptr), info(nullptr) {}
	~PngStructs()			{if ( png ) png_destroy_read_struct( &png, info ? &info : nullptr, nullptr );}

	PngStructs( const PngStructs& ) = delete;
	PngStructs& operator=( const PngStructs& ) = delete;
};

} // namespace


void readfunc( png_structp png, png_bytep data, png_size_t length )
{
	PngDecode* decode = static_cast<PngDecode*>( png_get_io_ptr(png) );
	bool failed = false;
	try
	{
		if ( length > INT_MAX )
			lang::throwError( io::IOException( lang::Format("Failed to read {0} bytes from {1}", (double)length, decode->in->toString()) ) );
		ImageReader::readFully( decode->in, data, (int)length );
	}
	catch ( ... )
	{
		decode->error = std::current_exception();
		failed = true;
	}
	// the jump leaves only once the handler has finished with its exception
	if ( failed )
		png_error( png, "read failed" );
}

void errorhandler( png_structp png, png_const_charp message )
{
	PngDecode* decode = static_cast<PngDecode*>( png_get_error_ptr(png) );
	strncpy( decode->message, message ? message : "", sizeof(decode->message) - 1 );
	decode->message[sizeof(decode->message) - 1] = 0;
	png_longjmp( png, 1 );
}

void warninghandler( png_structp, png_const_charp )
{
}

// Each step runs under its own setjmp and holds no object that a jump could skip.
static bool pngReadInfo( png_structp png, png_infop info )
{
	if ( setjmp(png_jmpbuf(png)) )
		return false;
	png_read_info( png, info );
	return true;
}

static bool pngUpdateInfo( png_structp png, png_infop info )
{
	if ( setjmp(png_jmpbuf(png)) )
		return false;
	png_read_update_info( png, info );
	return true;
}

static bool pngReadImage( png_structp png, png_bytepp rows )
{
	if ( setjmp(png_jmpbuf(png)) )
		return false;
	png_read_image( png, rows );
	return true;
}

[[noreturn]] static void throwDecodeError( const PngDecode& decode )
{
	if ( decode.error )
		std::rethrow_exception( decode.error );
	// libpng's text is an argument, so no character of it is read as a pattern
	lang::throwError( io::IOException( lang::Format("{0}", decode.message) ) );
}

/*
 * Deflate turns two bits into at most one 258-byte copy, so the packed data left in
 * the stream inflates to at most DEFLATE_MAX_RATIO times its size; the filtered rows
 * libpng inflates (a filter byte before each) must fit in that. A header that declares
 * more is refused before the surface is allocated. The surface as decoded (palette and
 * small bit depths expanded, up to 32 times the packed rows) is not weighed here: a
 * valid file of flat 1-bit rows packs it far beyond any ratio, and it is bounded by
 * MAX_SURFACE_BYTES and the caller's SizeCheck instead.
 */
static void checkPackedDataFits( io::InputStream* in, png_size_t packedRowBytes, png_uint_32 height )
{
	enum { DEFLATE_MAX_RATIO = 1032 };
	const long long filtered = ( (long long)packedRowBytes + 1 ) * height;
	const int bytesLeft = in->available();
	if ( filtered / DEFLATE_MAX_RATIO > bytesLeft )
	{
		lang::throwError( io::IOException( lang::Format("PNG \"{0}\" declares {1,0} bytes of rows, more than its {2,0} bytes of data can hold",
			in->toString(), (double)filtered, bytesLeft) ) );
	}
}

static gr::SurfaceFormat pngSurfaceFormat( int colorType )
{
	switch ( colorType )
	{
	case PNG_COLOR_TYPE_GRAY:		return gr::SurfaceFormat::SURFACE_L8;
	case PNG_COLOR_TYPE_RGB:		return gr::SurfaceFormat::SURFACE_B8G8R8;
	case PNG_COLOR_TYPE_PALETTE:	return gr::SurfaceFormat::SURFACE_P8;
	case PNG_COLOR_TYPE_GRAY_ALPHA:	return gr::SurfaceFormat::SURFACE_A8L8;
	case PNG_COLOR_TYPE_RGB_ALPHA:	return gr::SurfaceFormat::SURFACE_A8B8G8R8;
	default:						return gr::SurfaceFormat::SURFACE_UNKNOWN;
	}
}

void ImageReader::readHeader_png()
{
	unsigned char signature[8] = {0, 0, 0, 0, 0, 0, 0, 0};
	m_in->read( signature, sizeof(signature) );
	if ( png_sig_cmp(signature, 0, sizeof(signature)) != 0 )
		lang::throwError( io::IOException( lang::Format("png_check_sig failed while loading \"{0}\". File is not png?", m_in->toString()) ) );

	PngDecode decode;
	decode.in = m_in;
	decode.message[0] = 0;

	PngStructs s;
	s.png = png_create_read_struct( PNG_LIBPNG_VER_STRING, &decode, errorhandler, warninghandler );
	if ( !s.png )
		lang::throwError( io::IOException( lang::Format("png_create_read_struct failed while loading \"{0}\"", m_in->toString()) ) );
	s.info = png_create_info_struct( s.png );
	if ( !s.info )
		lang::throwError( io::IOException( lang::Format("png_create_info_struct failed while loading \"{0}\"", m_in->toString()) ) );

	png_set_read_fn( s.png, &decode, readfunc );
	png_set_error_fn( s.png, &decode, errorhandler, warninghandler );
	png_set_sig_bytes( s.png, sizeof(signature) );
	png_set_user_limits( s.png, MAX_DIMENSION, MAX_DIMENSION );
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
	// mutated files rarely keep valid checksums; ignoring them lets fuzzing reach the decoder
	png_set_crc_action( s.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE );
	png_set_option( s.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON );
#endif

	if ( !pngReadInfo(s.png, s.info) )
		throwDecodeError( decode );
	png_uint_32 width = 0;
	png_uint_32 height = 0;
	int bitDepth = 0;
	int colorType = 0;
	png_get_IHDR( s.png, s.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr );
	checkPackedDataFits( m_in, png_get_rowbytes(s.png, s.info), height );
	if ( bitDepth < 8 )
		png_set_expand( s.png );
	// every format chosen below has 8-bit channels
	if ( bitDepth == 16 )
		png_set_strip_16( s.png );
	png_set_interlace_handling( s.png );
	if ( !pngUpdateInfo(s.png, s.info) )
		throwDecodeError( decode );
	png_get_IHDR( s.png, s.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr );

	m_format = pngSurfaceFormat( colorType );
	m_paletteFormat = gr::SurfaceFormat::SURFACE_UNKNOWN;
	if ( colorType == PNG_COLOR_TYPE_PALETTE )
	{
		m_paletteFormat = gr::SurfaceFormat::SURFACE_A8R8G8B8;
		memset( m_palette, 255, sizeof(m_palette) );
		png_colorp entries = nullptr;
		int count = 0;
		if ( png_get_PLTE(s.png, s.info, &entries, &count) )
		{
			for ( int i = 0 ; i < count && i < PALETTE_BYTES / 4 ; ++i )
			{
				m_palette[4*i+0] = entries[i].blue;
				m_palette[4*i+1] = entries[i].green;
				m_palette[4*i+2] = entries[i].red;
			}
		}
	}

	m_width = (int)width;
	m_height = (int)height;
	m_bitsPerPixel = m_format.bitsPerPixel();
	m_pitch = m_format.getMemoryUsage( m_width, 1 );
	m_mipLevels = 1;
	m_surfaces = 1;
	// the rows libpng delivers must be the rows the surface holds
	if ( (long long)m_pitch * m_height > MAX_SURFACE_BYTES )
	{
		lang::throwError( io::IOException( lang::Format("PNG \"{0}\" is {1} x {2} pixels, larger than supported",
			m_in->toString(), m_width, m_height) ) );
	}
	if ( m_format.type() == gr::SurfaceFormat::SURFACE_UNKNOWN || bitDepth != 8 ||
		png_get_rowbytes(s.png, s.info) != (png_size_t)m_pitch )
	{
		lang::throwError( io::IOException( lang::Format("PNG \"{0}\" has an unsupported pixel layout (colour type {1}, bit depth {2})",
			m_in->toString(), colorType, bitDepth) ) );
	}

	if ( png_get_valid(s.png, s.info, PNG_INFO_tRNS) && bitDepth <= 8 && colorType == PNG_COLOR_TYPE_PALETTE )
	{
		png_bytep alphas = nullptr;
		int count = 0;
		png_color_16p key = nullptr;
		png_get_tRNS( s.png, s.info, &alphas, &count, &key );
		for ( int j = 0 ; alphas && j < count && j < PALETTE_BYTES / 4 ; ++j )
			m_palette[4*j+3] = alphas[j];
	}
	checkCallerSize();

	lang::Array<png_bytep> rows;
	rows.resize( m_height );
	m_surfaceList.resize( 1 );
	Surface& surface = m_surfaceList[0];
	surface.width = m_width;
	surface.height = m_height;
	// libpng writes every row before the decode succeeds
	surface.data.resizeForOverwrite( m_pitch * m_height );
	for ( int i = 0 ; i < m_height ; ++i )
		rows[i] = surface.data.data() + (long long)i * m_pitch;
	if ( !pngReadImage(s.png, rows.data()) )
		throwDecodeError( decode );
}


} // img
