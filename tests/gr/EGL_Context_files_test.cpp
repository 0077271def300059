#include <ErrorText.h>
#include <GrTestContext.h>
#include <ImageFixtures.h>
#include <TempFolder.h>
#include <gr/Image.h>
#include <gr/Texture.h>
#include <gr/ogles/EGL_Context.h>
#include <gtest/gtest.h>
#include <lang/Exception.h>
#include <stdint.h>
#include <string>

using namespace gr;

// Textures and images read from image files.

TEST( EGL_Context_files, MissingFileThrowsAndMakesNothing )
{
	GrTestContext t( 8, 8 );
	TempFolder dir;
	const lang::String name = dir.file( "none.bmp" ).c_str();
	EXPECT_THROW( t.context->createTexture(name), lang::Exception );
	EXPECT_THROW( t.context->createImage(name), lang::Exception );
	EXPECT_EQ( 0, static_cast<EGL_Context*>(t.context.ptr())->textures() );
}

#if __has_include(<img/ImageReader.h>)

// A 24-bit bottom-up BMP of w x h pixels of one colour, cut after keep bytes of pixel data.
static std::string bmpFile( int w, int h, int keep )
{
	const int pitch = (w*3 + 3) & ~3;
	std::string b;
	auto u16 = [&]( int v ) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
	auto u32 = [&]( uint32_t v ) { u16( v & 0xFFFF ); u16( v >> 16 ); };
	b += "BM";
	u32( 54 + pitch*h ); u32( 0 ); u32( 54 );
	u32( 40 ); u32( w ); u32( h ); u16( 1 ); u16( 24 ); u32( 0 ); u32( pitch*h );
	u32( 2835 ); u32( 2835 ); u32( 0 ); u32( 0 );
	std::string pixels( pitch*h, '\0' );
	for ( int y = 0 ; y < h ; ++y )
		for ( int x = 0 ; x < w ; ++x )
			pixels[y*pitch + x*3 + 2] = char(0xFF);
	return b + pixels.substr( 0, keep < 0 ? pixels.size() : keep );
}


TEST( EGL_Context_files, ImageFileBecomesAPowerOfTwoTextureNamedAfterIt )
{
	GrTestContext t( 8, 8 );
	TempFolder dir;
	dir.write( "red.bmp", bmpFile(100, 50, -1) );
	const lang::String name = dir.file( "red.bmp" ).c_str();
	t.context->statistics.reset();
	lang::Ptr<Image> image = t.context->createImage( name );
	EXPECT_EQ( 100, image->width() );
	EXPECT_EQ( 128, image->getTexture()->width() );
	EXPECT_EQ( 64, image->getTexture()->height() );
	EXPECT_TRUE( image->getTexture()->getName() == name );
	EXPECT_EQ( 1, t.context->statistics.allocatedImages );
	EXPECT_EQ( 1, t.context->statistics.allocatedTextures );
}

// A file whose pixels end early: the texture made for it is freed again and
// leaves the list of live textures.
TEST( EGL_Context_files, TextureOfAFileThatFailsIsFreed )
{
	GrTestContext t( 8, 8 );
	TempFolder dir;
	dir.write( "short.bmp", bmpFile(16, 16, 100) );
	const lang::String name = dir.file( "short.bmp" ).c_str();
	EXPECT_THROW( t.context->createTexture(name), lang::Exception );
	EXPECT_THROW( t.context->createImage(name), lang::Exception );
	EXPECT_EQ( 0, static_cast<EGL_Context*>(t.context.ptr())->textures() );
}

// Headers that declare hundreds of megabytes are refused before a texture or a pixel
// buffer is made for them: by the reader when the file's data cannot fill them, by the
// loader when the texture would be larger than supported.
TEST( EGL_Context_files, HugeHeadersAreRefusedBeforeAnythingIsMade )
{
	const ImageFixtures& files = ImageFixtures::get();
	ASSERT_TRUE( files.ok() );
	struct Case
	{
		const char*	name;
		const char*	error;	// the start of the message, after the file's name
	};
	const Case cases[] =
	{
		{"huge_tga_header_only.tga",	" declares 8192 x 8192 pixels, more than its 0 bytes of data hold"},
		{"huge_tga_one_row.tga",		" declares 16384 x 16384 pixels, more than its 65536 bytes of data hold"},
		{"huge_bmp_header_only.bmp",	" declares 16384 x 16384 pixels, more than its 0 bytes of data hold"},
		{"huge_png_65_bytes.png",		"\" declares 268419072 bytes of rows"},
		{"huge_png_1bit_8_bytes.png",	"\" declares 33568767 bytes of rows"},
		// valid, its 1-bit rows packed a thousand times in 33 KB
		{"huge_png_1bit_grey.png",		" is 16384x16383, "},
		{"huge_png_palette_8192.png",	" is 8192x8192, 268435456 bytes in the texture's format: larger than supported"},
	};
	GrTestContext t( 8, 8 );
	EGL_Context* context = static_cast<EGL_Context*>( t.context.ptr() );
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.name );
		const std::string path = files.path( c.name );
		const std::string texture = thrownMessage<lang::Exception>( [&]{ t.context->createTexture( path.c_str() ); } );
		EXPECT_NE( std::string::npos, texture.find(path + c.error) ) << texture;
		const std::string image = thrownMessage<lang::Exception>( [&]{ t.context->createImage( path.c_str() ); } );
		EXPECT_EQ( texture, image );
		EXPECT_EQ( 0, context->textures() );
	}
}

#endif
