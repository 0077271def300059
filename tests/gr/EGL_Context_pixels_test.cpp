#include <GrTestContext.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/RenderState2D.h>
#include <gr/Shader.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <gr/ogles/EGL_Context.h>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace gr;

// What reaches the screen, read back from the frame buffer.

static const uint32_t BLACK = 0xFF000000;
static const uint32_t RED = 0xFFFF0000;
static const uint32_t GREEN = 0xFF00FF00;
static const uint32_t BLUE = 0xFF0000FF;

// An image of the given size, its top half one colour 0xAARRGGBB and its bottom half another.
static lang::Ptr<Image> twoColourImage( Context* context, int w, int h, uint32_t top, uint32_t bottom )
{
	lang::Ptr<Image> image = context->createImage( w, h, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr );
	const SurfaceFormat format = image->format();
	std::vector<unsigned char> pixels( format.getMemoryUsage(w, h) );
	std::vector<uint32_t> src( w*h, top );
	for ( int i = w*(h/2) ; i < w*h ; ++i )
		src[i] = bottom;
	format.copyPixels( pixels.data(), w*format.bitsPerPixel()/8, SurfaceFormat(), nullptr,
		SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), src.data(), w*4, SurfaceFormat(), nullptr, w, h );
	image->blt( 0, 0, pixels.data(), w*format.bitsPerPixel()/8, 0, w, h, format, nullptr, SurfaceFormat() );
	return image;
}

static lang::Ptr<Image> solidImage( Context* context, int w, int h, uint32_t argb )
{
	return twoColourImage( context, w, h, argb, argb );
}

// Positions and the given number of texture coordinate sets.
static VertexFormat texturedFormat( int textureSets )
{
	VertexFormat format;
	format.addPosition( VertexFormat::DF_V3_32 );
	for ( int i = 0 ; i < textureSets ; ++i )
		format.addTextureCoordinate( VertexFormat::DF_V2_32 );
	return format;
}

// Renders the primitive with the shader's first pass under the orthographic projection, then presents.
static void drawAndPresent( Context* c, Primitive* quad, Shader* shader )
{
	c->setOrthographicProjection();
	quad->setShader( shader );
	shader->begin();
	shader->beginPass( 0 );
	quad->render();
	shader->endPass();
	shader->end();
	c->present();
}

TEST( EGL_Context_pixels, ClearColourFillsTheFrameAndPresentShowsIt )
{
	GrTestContext t( 32, 48 );
	t.context->clear( 0xFF336699, true, true, true );
	t.context->present();
	EXPECT_EQ( 1, GlesTestContext::presents() );
	EXPECT_TRUE( colorNear(0xFF336699, t.pixel(0, 0)) );
	EXPECT_TRUE( colorNear(0xFF336699, t.pixel(31, 47)) );
	EXPECT_TRUE( colorNear(0xFF336699, GlesTestContext::lastPresentedCorner()) );
}

// The display orientation, and the turn of the frame buffer drawn into: none for the
// device's upright screen, a quarter turn either way for a landscape window.
class EGL_Context_orientation : public ::testing::TestWithParam< std::tuple<int, int> > {};

// A filled rectangle, a line and an image under one clip rectangle, in screen
// coordinates of each orientation, land where the orientation puts them.
TEST_P( EGL_Context_orientation, RectLineAndImageAreClippedAndTurned )
{
	GrTestContext t( 40, 56, std::get<0>(GetParam()), std::get<1>(GetParam()) );
	Context* c = t.context;
	c->clear( BLACK, true, true, false );
	lang::Ptr<Image> image = twoColourImage( c, 8, 8, BLUE, 0xFFFFFFFF );

	c->getRenderState2D().clipRect = Rect( 4, 4, 30, 30 );
	c->fillRect2D( RED, 0, 0, 12, 12 );
	c->drawLine2D( GREEN, 0, 20, 36, 20, 3 );
	image->draw( c, 18.f, 6.f, 0, 0, 8, 8, 8.f, 8.f );
	c->getRenderState2D().clipRect = Rect( -32000, -32000, 32000, 32000 );
	c->present();

	EXPECT_EQ( RED, t.screenPixel(6, 6) );
	EXPECT_EQ( BLACK, t.screenPixel(2, 6) ) << "left of the clip";
	EXPECT_EQ( BLACK, t.screenPixel(6, 2) ) << "above the clip";
	EXPECT_EQ( BLACK, t.screenPixel(13, 6) ) << "right of the rectangle";
	EXPECT_EQ( GREEN, t.screenPixel(10, 20) );
	EXPECT_EQ( BLACK, t.screenPixel(2, 20) ) << "line left of the clip";
	EXPECT_EQ( BLACK, t.screenPixel(33, 20) ) << "line right of the clip";
	EXPECT_EQ( BLUE, t.screenPixel(20, 7) ) << "the image's top half";
	EXPECT_EQ( 0xFFFFFFFFu, t.screenPixel(25, 12) ) << "the image's bottom half";
	EXPECT_EQ( BLACK, t.screenPixel(27, 8) ) << "right of the image";
}

INSTANTIATE_TEST_SUITE_P( AllFour, EGL_Context_orientation,
	::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Values(0, 1, 3)) );

// A landscape game in a landscape window of its own side is drawn unturned, straight
// into the window: screen and frame buffer pixels are the same.
TEST( EGL_Context_pixels, LandscapeInALandscapeFrameBufferIsNotTurned )
{
	for ( int side : {1, 3} )
	{
		GrTestContext t( 40, 56, side, side );
		Context* c = t.context;
		EXPECT_EQ( 56, c->width() );
		EXPECT_EQ( 40, c->height() );
		c->clear( BLACK, true, true, false );
		c->fillRect2D( RED, 0, 0, 12, 6 );
		c->present();
		EXPECT_EQ( RED, t.pixel(11, 5) ) << "side " << side;
		EXPECT_EQ( BLACK, t.pixel(5, 11) ) << "side " << side;
		EXPECT_EQ( BLACK, t.pixel(55, 39) ) << "side " << side;
	}
}

// Turning the frame buffer to the other landscape side, as the window does when the game
// flips, keeps the picture upright in it.
TEST( EGL_Context_pixels, FrameBufferFollowingAFlipKeepsThePictureUpright )
{
	GrTestContext t( 40, 56, 3, 3 );
	EGL_Context* c = static_cast<EGL_Context*>( t.context.ptr() );
	c->setFrameBufferOrientation( Context::ORIENTATION_90 );
	c->setOrientation( Context::ORIENTATION_90 );
	c->clear( BLACK, true, true, false );
	c->fillRect2D( RED, 0, 0, 12, 6 );
	c->present();
	EXPECT_EQ( RED, t.pixel(11, 5) );
	EXPECT_EQ( BLACK, t.pixel(5, 11) );
	EXPECT_EQ( BLACK, t.pixel(44, 34) ) << "not turned to the opposite corner";
}

// A frame buffer scaled to half, as in a window made smaller than the screen, takes the
// whole screen's picture at half its size: rectangles and clip rectangles alike.
TEST( EGL_Context_pixels, AScaledFrameBufferTakesTheWholePictureScaled )
{
	GrTestContext t( 40, 56, 3, 3 );
	EGL_Context* c = static_cast<EGL_Context*>( t.context.ptr() );
	c->setFrameBufferScale( 0.5f, 0.5f );
	c->clear( BLACK, true, true, false );
	c->getRenderState2D().clipRect = Rect( 0, 0, 56, 20 );
	c->fillRect2D( RED, 0, 0, 56, 40 );
	c->getRenderState2D().clipRect = Rect( -32000, -32000, 32000, 32000 );
	c->fillRect2D( GREEN, 52, 36, 4, 4 );
	c->present();
	// the test's frame buffer keeps its full size: the scaled one is its lower left quarter,
	// where GL counts rows from
	EXPECT_EQ( RED, t.pixel(1, 21) );
	EXPECT_EQ( RED, t.pixel(26, 28) );
	EXPECT_EQ( BLACK, t.pixel(26, 32) ) << "below the scaled clip";
	EXPECT_EQ( GREEN, t.pixel(27, 39) ) << "the screen's corner in the scaled frame's";
	EXPECT_EQ( BLACK, t.pixel(40, 10) ) << "outside the scaled frame";
	EXPECT_EQ( BLACK, t.pixel(30, 30) ) << "outside the scaled frame";
}

TEST( EGL_Context_pixels, SpriteShadersBlendByAlpha )
{
	GrTestContext t( 32, 32 );
	Context* c = t.context;
	c->clear( 0xFFFFFFFF, true, true, false );
	// Straight alpha: half-transparent red over white.
	c->fillRect2D( 0x80FF0000, 0, 0, 16, 16 );
	// Premultiplied alpha: an image pixel of half red at alpha one half over white.
	lang::Ptr<Image> image = solidImage( c, 8, 8, 0x80800000 );
	image->draw( c, 16.f, 16.f, 0, 0, 8, 8, 16.f, 16.f );
	// An opaque image with no alpha in its format replaces what is below.
	lang::Ptr<Image> opaque = c->createImage( 4, 4, 0, SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5), nullptr );
	std::vector<unsigned short> green( 16, 0x07E0 );
	opaque->blt( 0, 0, green.data(), 8, 0, 4, 4, opaque->format(), nullptr, SurfaceFormat() );
	opaque->draw( c, 0.f, 16.f, 0, 0, 4, 4, 16.f, 16.f );
	c->present();

	// Straight alpha also blends the frame buffer's own alpha, so only colours are compared.
	EXPECT_TRUE( colorNear(0xFFFF7F7F, t.pixel(8, 8) | 0xFF000000) ) << std::hex << t.pixel(8, 8);
	EXPECT_TRUE( colorNear(0xFFFF7F7F, t.pixel(24, 24) | 0xFF000000) ) << std::hex << t.pixel(24, 24);
	EXPECT_EQ( GREEN, t.pixel(8, 24) );
}

TEST( EGL_Context_pixels, RenderTargetIsDrawnIntoThenDrawnAsATexture )
{
	GrTestContext t( 32, 32 );
	Context* c = t.context;
	lang::Ptr<Texture> target = c->createTexture( 16, 16, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr, 8 );
	c->setRenderTarget( target );
	EXPECT_EQ( 0xFFFF00FF, GlesTestContext::readPixel(3, 3) ) << "a new target starts magenta";
	c->clear( BLUE, true, true, false );
	// The two-dimensional mapping uses the screen's size: this covers the target's left half.
	c->fillRect2D( RED, 0, 0, 16, 32 );
	c->setRenderTarget( nullptr );
	c->clear( BLACK, true, true, false );

	// The target's texture on a quad over the left half of the screen.
	lang::Ptr<Primitive> quad = c->createPrimitive( Primitive::PRIM_TRISTRIP, texturedFormat(1), 4, 0, Context::UsageFlags(0) );
	{
		const math::float4 pos[4] = {{-1, -1, 0, 1}, {0, -1, 0, 1}, {-1, 1, 0, 1}, {0, 1, 0, 1}};
		const math::float4 uv[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}};
		ContextObject::Lock lock( quad, ContextObject::LOCK_WRITE );
		quad->setVertexPositions( 0, pos, 4 );
		quad->setVertexTextureCoordinates( 0, 0, uv, 4 );
	}
	lang::Ptr<Shader> shader = c->createShader( "sprite", 0 );
	shader->setTexture( "BASEMAP", target );
	drawAndPresent( c, quad, shader );

	EXPECT_EQ( RED, t.pixel(2, 16) ) << "the target's left half";
	EXPECT_EQ( BLUE, t.pixel(13, 16) ) << "the target's right half";
	EXPECT_EQ( BLACK, t.pixel(20, 16) );
}

// The second texture masks with its alpha and keeps the colour of the first.
TEST( EGL_Context_pixels, SecondTextureMasksByItsAlpha )
{
	GrTestContext t( 32, 32 );
	Context* c = t.context;
	c->clear( BLACK, true, true, false );
	lang::Ptr<Image> base = solidImage( c, 4, 4, RED );
	lang::Ptr<Image> mask = twoColourImage( c, 4, 4, 0x00FFFFFF, 0xFFFFFFFF );

	lang::Ptr<Primitive> quad = c->createPrimitive( Primitive::PRIM_TRISTRIP, texturedFormat(2), 4, 0, Context::UsageFlags(4) );
	{
		const math::float4 pos[4] = {{-1, -1, 0, 1}, {1, -1, 0, 1}, {-1, 1, 0, 1}, {1, 1, 0, 1}};
		const math::float4 uv[4] = {{0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
		ContextObject::Lock lock( quad, ContextObject::LOCK_WRITE );
		quad->setVertexPositions( 0, pos, 4 );
		quad->setVertexTextureCoordinates( 0, 0, uv, 4 );
		quad->setVertexTextureCoordinates( 1, 0, uv, 4 );
	}
	lang::Ptr<Shader> shader = c->createShader( "sprite-straightalpha", 0 );
	shader->setTexture( "BASEMAP", base->getTexture() );
	shader->setTexture( "BASEMAP1", mask->getTexture() );
	drawAndPresent( c, quad, shader );

	EXPECT_EQ( BLACK, t.pixel(16, 4) ) << "under the mask's transparent top half";
	EXPECT_EQ( RED, t.pixel(16, 20) ) << "under the mask's opaque bottom half";
}
