/*
 * Checks how the EGL context batches and draws two-dimensional items. Each test issues fill, line
 * or texture calls and usually presents to flush the batch. It then reads positions, texture
 * coordinates or the shader name back from the dynamic primitive the batcher drew with, or
 * inspects the cached GL state and the GL call log. Positions are compared in clip space, where
 * the screen's top left is (-1, 1) and its bottom right is (1, -1).
 */
#include <GrTestContext.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/RenderState2D.h>
#include <gr/Shader.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/GLCallLog.h>
#include <gtest/gtest.h>
#include <lang/String.h>

using namespace gr;

// Two-dimensional items as the batcher draws them: the vertices are read back
// from the context's dynamic primitive after the batch is drawn.

static EGL_Context* egl( GrTestContext& t )
{
	// The downcast holds only because the test context is built on an EGL_Context; the batcher and
	// frame buffer scale are reached only through it.
	return static_cast<EGL_Context*>( t.context.ptr() );
}

// The primitive the last batch of the given kind was drawn with.
static Primitive* lastBatch( Context* c, bool textured )
{
	// Rebuilds the batcher's vertex layout: position plus either one texture coordinate set or a
	// byte diffuse colour. Dynamic primitives are reused by type, format and room, so asking for
	// one vertex returns the same primitive the batch was drawn with.
	VertexFormat f;
	f.addPosition( VertexFormat::DF_V3_32 );
	if ( textured )
		f.addTextureCoordinate( VertexFormat::DF_V2_32 );
	else
		f.addDiffuse( VertexFormat::DF_V4_8 );
	return c->getDynamicPrimitive( Primitive::PRIM_TRI, f, 1, 0 );
}

// Only x and y are compared, to within 1e-5, so depth and w never affect these checks.
static void expectXY( const math::float4& v, float x, float y )
{
	EXPECT_NEAR( x, v.x, 1e-5f );
	EXPECT_NEAR( y, v.y, 1e-5f );
}

TEST( EGL_Context_draw2D, FullScreenRectangleSpansClipSpace )
{
	// A 320x480 rectangle from the origin must cover clip space exactly, as two triangles of six
	// vertices. It must sit at depth 0.001 and use the plain shader for an opaque colour.
	GrTestContext t( 320, 480 );
	t.context->fillRect2D( 0xFF0000FF, 0, 0, 320, 480 );
	t.context->present();
	Primitive* p = lastBatch( t.context, false );
	ASSERT_EQ( 6, p->vertexRangeEnd() );
	math::float4 v[6];
	p->getVertexPositions( 0, v, 6 );
	expectXY( v[0], -1, 1 );
	expectXY( v[1], 1, 1 );
	expectXY( v[2], -1, -1 );
	expectXY( v[5], 1, -1 );
	EXPECT_FLOAT_EQ( 0.001f, v[0].z );
	EXPECT_TRUE( p->shader()->name() == "sprite-plain" );
}

TEST( EGL_Context_draw2D, ItemsOffTheScreenAreDropped )
{
	struct Case { int x, y, w, h; bool kept; };
	// Expected on a 320x480 screen: an item ending exactly at x = 0 is kept, but one starting at x
	// = 320 is dropped. One spanning rows 470 to 480 stays, while rows -30 to -20 lie wholly above
	// and are dropped.
	const Case cases[] =
	{
		{400, 0, 10, 10, false},
		{-50, 10, 50, 10, true},
		{320, 10, 10, 10, false},
		{10, -30, 10, 10, false},
		{10, 470, 10, 10, true},
	};
	GrTestContext t( 320, 480 );
	for ( const Case& k : cases )
	{
		t.context->fillRect2D( 0xFFFFFFFF, k.x, k.y, k.w, k.h );
		EXPECT_EQ( k.kept ? 6 : 0, egl(t)->getBatcher().vertices() ) << k.x << "," << k.y;
		// Clearing the batch between cases makes each count cover a single rectangle.
		egl(t)->getBatcher().reset();
	}
}

TEST( EGL_Context_draw2D, ColourAndAlphaFactorChooseTheShader )
{
	struct Case { unsigned color; float alphaFactor; const char* shader; };
	// An opaque top colour byte with an alpha factor of 1 gives the plain shader. A top byte of
	// 0x80 or an alpha factor of 0.5 needs the alpha variant.
	const Case cases[] =
	{
		{0xFF0000FF, 1.f, "sprite-plain"},
		{0x800000FF, 1.f, "sprite-alphaplain"},
		{0xFF0000FF, 0.5f, "sprite-alphaplain"},
	};
	GrTestContext t( 32, 32 );
	for ( const Case& k : cases )
	{
		t.context->getRenderState2D().alphaFactor = k.alphaFactor;
		t.context->fillRect2D( k.color, 1, 1, 4, 4 );
		t.context->present();
		EXPECT_TRUE( lastBatch(t.context, false)->shader()->name() == k.shader ) << k.shader;
	}
}

TEST( EGL_Context_draw2D, LineWidthFollowsTheScaleAcrossTheLine )
{
	struct Case { int x1, y1, width; int drawn; };
	// With scale (1, 2), width is multiplied by the scale across the line. A horizontal 3 becomes
	// 3 * 2 = 6, a vertical 3 stays 3 * 1 = 3, and a width of 0 is still drawn 1 wide.
	const Case cases[] =
	{
		{100, 0, 3, 6},
		{0, 100, 3, 3},
		{100, 0, 0, 1},
	};
	GrTestContext t( 320, 480 );
	t.context->getRenderState2D().scale = math::float2( 1, 2 );
	for ( const Case& k : cases )
	{
		GLCallLog::start();
		// Each line is flushed by present on its own, so exactly one glDrawArrays must carry the
		// width being checked.
		t.context->drawLine2D( 0xFFFFFFFF, 1, 1, 1 + k.x1, 1 + k.y1, k.width );
		t.context->present();
		GLCallLog::stop();
		EXPECT_EQ( 1, GLCallLog::count("glDrawArrays") );
		EXPECT_FLOAT_EQ( (float)k.drawn, EGL_State::sm_current.m_lineWidth ) << k.x1 << "," << k.y1;
	}
	// A line whose ends coincide must add nothing to the batch.
	t.context->drawLine2D( 0xFFFFFFFF, 5, 5, 5, 5, 3 );
	EXPECT_EQ( 0, egl(t)->getBatcher().vertices() );
}

// A frame buffer scaled to fit a smaller window thins lines as it shrinks everything else:
// across the line, in the frame buffer's axes; a render target is never scaled.
TEST( EGL_Context_draw2D, LineWidthFollowsTheFrameBuffersScale )
{
	struct Case { int orientation, frameBufferOrientation; bool target; int x1, y1; int drawn; };
	// With frame buffer scale (0.5, 0.75) and width 8: horizontal gives 8 * 0.75 = 6, vertical
	// gives 8 * 0.5 = 4. Orientation 3 into an unturned frame buffer uses 4, because the line's
	// cross direction becomes the frame buffer's x. A render target keeps the full 8.
	const Case cases[] =
	{
		{0, 0, false, 100, 0, 6},
		{0, 0, false, 0, 100, 4},
		// turned a quarter into the frame buffer: the screen's rows are its columns
		{3, 0, false, 100, 0, 4},
		{3, 3, false, 100, 0, 6},
		{0, 0, true, 100, 0, 8},
	};
	for ( const Case& k : cases )
	{
		GrTestContext t( 320, 480, k.orientation, k.frameBufferOrientation );
		egl( t )->setFrameBufferScale( 0.5f, 0.75f );
		// The target is created in every case but bound only where the case asks. It is unbound at
		// the end of the loop, before the next context is built.
		lang::Ptr<Texture> target = t.context->createTexture( 64, 64, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr, 8 );
		if ( k.target )
			t.context->setRenderTarget( target );
		t.context->drawLine2D( 0xFFFFFFFF, 1, 1, 1 + k.x1, 1 + k.y1, 8 );
		t.context->present();
		EXPECT_FLOAT_EQ( (float)k.drawn, EGL_State::sm_current.m_lineWidth )
			<< k.orientation << " into " << k.frameBufferOrientation << ", " << k.x1 << "," << k.y1;
		t.context->setRenderTarget( nullptr );
	}
}

TEST( EGL_Context_draw2D, RotationTurnsCornersAboutThePivot )
{
	GrTestContext t( 320, 480 );
	RenderState2D& rs = t.context->getRenderState2D();
	// A quarter-turn matrix. For the rectangle at (100, 200) of width 40, the corner lands at
	// (100, 240), which is (-0.375, 0) in clip space.
	rs.r00 = 0; rs.r01 = 1; rs.r10 = -1; rs.r11 = 0;
	t.context->fillRect2D( 0xFFFFFFFF, 100, 200, 40, 10 );
	t.context->present();
	math::float4 v[6];
	lastBatch( t.context, false )->getVertexPositions( 0, v, 6 );
	// Corner (width, 0) lands at screen point (x, y + width).
	expectXY( v[1], 100.f * 2 / 320 - 1, 1 - 240.f * 2 / 480 );
}

TEST( EGL_Context_draw2D, TextureIsFixedToTheScreen )
{
	GrTestContext t( 320, 480 );
	lang::Ptr<Image> image = t.context->createImage( 64, 64, 0, SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5), nullptr );
	// The expected coordinates are the screen position divided by the first two components. The
	// corner (64, 128) over 64 gives (1, 2), and the origin gives (0, 0).
	t.context->texturizeRect2D( image, math::float4(64, 64, 0, 0), 0, 0, 64, 128 );
	t.context->present();
	math::float4 uv[6];
	lastBatch( t.context, true )->getVertexTextureCoordinates( 0, 0, uv, 6 );
	expectXY( uv[5], 1, 2 );
	expectXY( uv[0], 0, 0 );
}

TEST( EGL_Context_draw2D, ImagesDrawUnrotatedWhenTheAngleIsZero )
{
	GrTestContext t( 480, 320 );
	// A 300x20 image lives on a 512x32 texture, so its full extent is (300/512, 20/32) in texture
	// coordinates.
	lang::Ptr<Image> image = t.context->createImage( 300, 20, 0, SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5), nullptr );
	RenderState2D& rs = t.context->getRenderState2D();
	// The render state's quarter turn is set, yet the expected corners show the image stretched
	// over the whole 480x320 screen without rotation.
	rs.r00 = 0; rs.r01 = 1; rs.r10 = -1; rs.r11 = 0;
	image->draw( t.context, 0, 0, 0, 0, 300, 20, 480, 320 );
	t.context->present();
	math::float4 v[6], uv[6];
	Primitive* p = lastBatch( t.context, true );
	p->getVertexPositions( 0, v, 6 );
	p->getVertexTextureCoordinates( 0, 0, uv, 6 );
	expectXY( v[0], -1, 1 );
	expectXY( v[5], 1, -1 );
	expectXY( uv[5], 300.f / 512, 20.f / 32 );
}

TEST( EGL_Context_draw2D, OperationsWithoutEffectTouchNothing )
{
	GrTestContext t( 32, 32 );
	Context* c = t.context;
	lang::Ptr<Image> image = c->createImage( 4, 4, 0, SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5), nullptr );
	// This rectangle's six vertices are the only ones expected in the batch at the end.
	c->fillRect2D( 0xFFFFFFFF, 1, 1, 4, 4 );
	int points[4] = {0, 0, 5, 5};
	GLCallLog::start();
	c->drawLine2D( 0xFFFFFFFF, points, 2, 1 );
	c->drawCircle2D( 0xFFFFFFFF, 5, 5, 3, 1 );
	c->fillCircle2D( 0xFFFFFFFF, 5, 5, 3 );
	c->fillTriangle2D( 0xFFFFFFFF, 0, 0, 5, 0, 0, 5 );
	c->texturizeTriangle2D( image, math::float4(1, 1, 0, 0), 0, 0, 5, 0, 0, 5 );
	c->texturizeCircle2D( image, math::float4(1, 1, 0, 0), 5, 5, 3 );
	c->begin2D();
	c->end2D();
	GLCallLog::stop();
	// None of the calls between start and stop may reach GL or add to the batch.
	EXPECT_EQ( 0, GLCallLog::total() );
	EXPECT_EQ( 6, egl(t)->getBatcher().vertices() );
}
