/*
 * Checks how the GL ES context's 2D batcher groups rectangles, lines and images into draw calls.
 * drawsOf runs a sequence, presents so the pending batch is flushed, and counts glDrawArrays plus
 * glDrawElements between GLCallLog start and stop. The cases share one RenderState2D, which is
 * copied first and restored after each case. Further tests read the batcher's vertex count, the
 * image statistics and a pixel after present.
 */
#include <GrTestContext.h>
#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <gr/SurfaceFormat.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/GLCallLog.h>
#include <gtest/gtest.h>
#include <functional>

using namespace gr;

// Which changes split a batch: counted as draw calls a sequence makes.

static int drawsOf( Context* c, const std::function<void()>& sequence )
{
	GLCallLog::start();
	sequence();
	// present sits inside the logged span so the draw of whatever is still batched is counted.
	c->present();
	GLCallLog::stop();
	// Both draw entry points are summed, so the count holds whichever one a batch uses.
	return GLCallLog::count( "glDrawArrays" ) + GLCallLog::count( "glDrawElements" );
}

TEST( EGL_RenderBatcher, DrawCallsOfSequences )
{
	GrTestContext t( 64, 64 );
	Context* c = t.context;
	lang::Ptr<Image> a = c->createImage( 8, 8, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr );
	lang::Ptr<Image> b = c->createImage( 8, 8, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr );
	RenderState2D& rs = c->getRenderState2D();
	// A copy of the state before any case; cases change translation, alpha factor or clip, and the
	// loop restores this copy after each.
	const RenderState2D defaults = rs;

	struct Case
	{
		const char*				name;
		std::function<void()>	sequence;
		int						draws;
	};
	// Expected draws: rectangles of different colours merge into one draw; a line between
	// rectangles splits into three; lines merge only at equal width; a translucent rectangle
	// splits from an opaque one. Moving the same image keeps one draw, but a new alpha factor, a
	// new clip, another image or a viewport change split it. Rectangles fully outside the 64x64
	// target and an empty sequence draw nothing.
	const Case cases[] =
	{
		{"two rectangles", [&] { c->fillRect2D(0xFFFF0000, 0, 0, 4, 4); c->fillRect2D(0xFF00FF00, 8, 0, 4, 4); }, 1},
		{"a line between rectangles", [&] { c->fillRect2D(0xFFFF0000, 0, 0, 4, 4); c->drawLine2D(0xFFFF0000, 0, 0, 9, 9, 1); c->fillRect2D(0xFFFF0000, 8, 0, 4, 4); }, 3},
		{"lines of two widths", [&] { c->drawLine2D(0xFFFF0000, 0, 1, 9, 1, 1); c->drawLine2D(0xFFFF0000, 0, 5, 9, 5, 2); }, 2},
		{"lines of one width", [&] { c->drawLine2D(0xFFFF0000, 0, 1, 9, 1, 2); c->drawLine2D(0xFFFF0000, 1, 5, 1, 20, 2); }, 1},
		{"opaque then translucent rectangle", [&] { c->fillRect2D(0xFFFF0000, 0, 0, 4, 4); c->fillRect2D(0x80FF0000, 8, 0, 4, 4); }, 2},
		{"one image, moved", [&] { a->draw(c, 0, 0, 0, 0, 8, 8, 8, 8); rs.translation.x = 10; a->draw(c, 0, 0, 0, 0, 8, 8, 8, 8); }, 1},
		{"one image, new alpha factor", [&] { a->draw(c, 0, 0, 0, 0, 8, 8, 8, 8); rs.alphaFactor = 0.5f; a->draw(c, 0, 0, 0, 0, 8, 8, 8, 8); }, 2},
		{"one image, new clip", [&] { a->draw(c, 0, 0, 0, 0, 8, 8, 8, 8); rs.clipRect = Rect(0, 0, 9, 9); a->draw(c, 0, 0, 0, 0, 8, 8, 8, 8); }, 2},
		{"two images", [&] { a->draw(c, 0, 0, 0, 0, 8, 8, 8, 8); b->draw(c, 0, 0, 0, 0, 8, 8, 8, 8); }, 2},
		{"a viewport change between", [&] { c->fillRect2D(0xFFFF0000, 0, 0, 4, 4); c->setViewport(Rect(0, 0, 64, 64)); c->fillRect2D(0xFFFF0000, 8, 0, 4, 4); }, 2},
		{"off-screen rectangles", [&] { c->fillRect2D(0xFFFF0000, 400, 0, 4, 4); c->fillRect2D(0xFFFF0000, 0, -50, 4, 4); }, 0},
		{"nothing", [&] {}, 0},
	};
	for ( const Case& k : cases )
	{
		EXPECT_EQ( k.draws, drawsOf(c, k.sequence) ) << k.name;
		// Restoring the defaults keeps one case's state change from splitting the next case's
		// batch.
		rs = defaults;
	}
}

TEST( EGL_RenderBatcher, RectanglesMakeOneDrawOfAllTheirVertices )
{
	GrTestContext t( 64, 64 );
	EGL_Context* c = static_cast<EGL_Context*>( t.context.ptr() );
	c->fillRect2D( 0xFFFF0000, 0, 0, 4, 4 );
	c->fillRect2D( 0xFFFF0000, 8, 0, 4, 4 );
	// Two rectangles hold 12 batched vertices, six each, drawn as unindexed GL_TRIANGLES.
	EXPECT_EQ( 12, c->getBatcher().vertices() );
	GLCallLog::start();
	c->getBatcher().flush();
	// The second flush finds an empty batch and must make no draw call, hence exactly one
	// glDrawArrays.
	c->getBatcher().flush();
	GLCallLog::stop();
	ASSERT_EQ( 1, GLCallLog::count("glDrawArrays") );
	// In the logged glDrawArrays, args[2] is the vertex count and args[0] the mode.
	EXPECT_EQ( 12, GLCallLog::last("glDrawArrays")->args[2] );
	EXPECT_EQ( GL_TRIANGLES, GLCallLog::last("glDrawArrays")->args[0] );
}

TEST( EGL_RenderBatcher, ImageCountersAndFlushes )
{
	GrTestContext t( 64, 64 );
	Context* c = t.context;
	lang::Ptr<Image> a = c->createImage( 8, 8, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr );
	// Reset so only the draws below are counted.
	c->statistics.reset();
	a->draw( c, 0, 0, 0, 0, 8, 8, 8, 8 );
	a->draw( c, 9, 0, 0, 0, 8, 8, 8, 8 );
	c->fillRect2D( 0xFFFF0000, 0, 0, 4, 4 );
	c->present();
	// Two draws of the same image count as two images but one image flush; the rectangle that
	// follows adds to neither.
	EXPECT_EQ( 2, c->statistics.renderedImages );
	EXPECT_EQ( 1, c->statistics.renderedImageFlushes );
}

TEST( EGL_RenderBatcher, DestroyingTheBatchedImageDrawsTheBatchFirst )
{
	GrTestContext t( 32, 32 );
	Context* c = t.context;
	// Clears to opaque black so only the white image can make the sampled pixel white.
	c->clear( 0xFF000000, true, true, false );
	{
		lang::Ptr<Image> image = c->createImage( 4, 4, 0, SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5), nullptr );
		std::vector<unsigned short> white( 16, 0xFFFF );
		// Sixteen 16-bit white pixels with a row pitch of 8 bytes (4 pixels of 2 bytes) fill the
		// 4x4 R5G6B5 image.
		image->blt( 0, 0, white.data(), 8, 0, 4, 4, image->format(), nullptr, SurfaceFormat() );
		image->draw( c, 0, 0, 0, 0, 4, 4, 16, 16 );
		// The batcher keeps the image alive; dropping the batch releases it.
	}
	// present runs after the last outside reference is gone, so a white pixel at (8, 8) shows the
	// batched draw survived the image's release.
	c->present();
	EXPECT_EQ( 0xFFFFFFFFu, t.pixel(8, 8) );
}
