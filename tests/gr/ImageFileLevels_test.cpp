// The texture loader's size checks without GL: a file it will refuse is refused from its
// header, before the reader decodes or reads a pixel of it.
#include <ErrorText.h>
#include <ImageFixtures.h>
#include <gr/GraphicsException.h>
#include <gr/ogles/ImageFileLevels.h>
#include <img/ImageReader.h>
#include <io/std/FileInputStream.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>

using gr::ImageFileLevels;
using gr::SurfaceFormat;


namespace
{


/** Bytes of a PNG file after the first image data chunk's length and type, where libpng's header reading stops. */
size_t pngHeaderBytes( const std::string& file )
{
	const size_t at = file.find( "IDAT" );
	return at == std::string::npos ? file.size() : at + 4;
}

TEST( ImageFileLevels, RefuseATooLargeFileFromItsHeader )
{
	const ImageFixtures& files = ImageFixtures::get();
	ASSERT_TRUE( files.ok() );
	struct Case
	{
		const char*	name;
		int			maxSize;		// the largest texture side
		int			headerBytes;	// what the reader may have read when the loader refuses; 0 for a PNG's
		const char*	error;			// the message after the file's name
	};
	const Case cases[] =
	{
		// 65 KB packing 64 MB of palette indices, 256 MB once widened for the texture
		{"huge_png_palette_8192.png",	16384,	0,		" is 8192x8192, 268435456 bytes in the texture's format: larger than supported"},
		// 33 KB of valid 1-bit rows that the reader takes: a 256 MB surface, 1 GB widened
		{"huge_png_1bit_grey.png",		16384,	0,		" is 16384x16383, 1073676288 bytes in the texture's format: larger than supported"},
		{"png_rgb8_interlaced.png",		4,		0,		" is 5x3, larger than the largest texture (4x4)"},
		{"png_pal4_trns.png",			4,		0,		" is 5x3, larger than the largest texture (4x4)"},
		{"pvr_rgba8888.pvr",			2,		52,		" is 4x4, larger than the largest texture (2x2)"},
		{"ntx_packed.ntx",				4,		18,		" is 4x5, larger than the largest texture (4x4)"},
		{"ntx_pal16.ntx",				4,		14 + 64,	" is 5x3, larger than the largest texture (4x4)"},
		{"bmp24_wide.bmp",				16384,	54,		" is 30000x2, larger than the largest texture (16384x16384)"},
		{"tga24_rle.tga",				32,		18,		" is 64x2, larger than the largest texture (32x32)"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.name );
		const std::string path = files.path( c.name );
		const std::string file = readFileBytes( path );
		const size_t headerBytes = c.headerBytes ? c.headerBytes : pngHeaderBytes( file );
		ASSERT_LT( headerBytes, file.size() );

		io::FileInputStream in( path.c_str() );
		ImageFileLevels::FirstLevelCheck check( c.maxSize, path.c_str() );
		const std::string error = thrownMessage<gr::GraphicsException>( [&]{ img::ImageReader reader( &in, io::guessFileFormat(c.name), &check ); } );
		EXPECT_EQ( "Image " + path + c.error, error );
		EXPECT_EQ( file.size() - headerBytes, (size_t)in.available() ) << "the reader went past the header";
	}
}

} // namespace
