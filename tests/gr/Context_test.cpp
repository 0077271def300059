/*
 * Tests gr::Context behaviour that needs no real device, on the shared fake context: orientation
 * mapping of screen points, the statistics counters, the RenderScene guard and the exception
 * types. SceneCountingContext counts beginScene and endScene calls and can make beginScene throw.
 * It also sets a flag owned by the test when destroyed, so a test can see whether a guard held the
 * last reference. The file also checks gr::Rect construction and equality, and the defaults, field
 * order and point mapping of gr::RenderState2D.
 */
#include <gr/Context.h>
#include <gr/GraphicsException.h>
#include <lang/Format.h>
#include <lang/String.h>
#include <lang/throwError.h>
#include <ErrorText.h>
#include <FakeContext.h>
#include <gtest/gtest.h>


namespace
{


using gr::Context;


/** The shared fake context, counting scenes, able to fail a begin and noting its own deletion. */
class SceneCountingContext :
	public FakeContext
{
public:
	int		beginScenes = 0;
	int		endScenes = 0;
	bool	failBegin = false;
	// Owned by the test, so it still exists after this object is gone; null means nothing is
	// reported.
	bool*	deleted = nullptr;

	SceneCountingContext( int w, int h ) : FakeContext(w, h) {}
	~SceneCountingContext() override	{if ( deleted ) *deleted = true;}

	void	beginScene() override
	{
		++beginScenes;
		// The count is raised before throwing, so a failed begin still counts as a call.
		if ( failBegin )
			lang::throwError( gr::GraphicsException(lang::Format("begin failed")) );
	}
	void	endScene() override				{++endScenes;}
};


TEST( Context, TransformPointToScreenFollowsOrientation )
{
	struct Case { int orientation; int x, y; };
	// The context is built 320 by 480 and the point is (10, 20). Orientation 1 gives (20, 320 -
	// 10), orientation 2 gives (320 - 10, 480 - 20), and orientation 3 gives (480 - 20, 10).
	const Case cases[] = {
		{ 0, 10, 20 },
		{ 1, 20, 310 },		// width() 480, height() 320
		{ 2, 310, 460 },
		{ 3, 460, 10 },
		{ 7, 10, 20 },		// unknown codes leave the point alone
	};
	for ( const Case& c : cases )
	{
		// A new context for each case, so one orientation cannot carry into the next.
		lang::Ptr<SceneCountingContext> ctx = new SceneCountingContext( 320, 480 );
		ctx->setOrientation( Context::OrientationType(c.orientation) );
		int x = 10, y = 20;
		ctx->transformPointToScreen( x, y );
		EXPECT_EQ( c.x, x ) << "orientation " << c.orientation;
		EXPECT_EQ( c.y, y ) << "orientation " << c.orientation;
	}
}

TEST( Context, StartsWithZeroCountersAndNoShadowing )
{
	lang::Ptr<SceneCountingContext> ctx = new SceneCountingContext( 4, 4 );
	EXPECT_FALSE( ctx->isTextureShadowingEnabled() );
	// The Ptr in this test holds the only reference.
	EXPECT_EQ( 0, ctx->references() - 1 );
	static_assert( sizeof(Context::Statistics) == 11*sizeof(int), "eleven 32-bit counters" );
	// Walks the counters as eleven ints from renderedFrames on, the count the static_assert
	// checks.
	const int* counters = &ctx->statistics.renderedFrames;
	for ( int i = 0 ; i < 11 ; ++i )
		EXPECT_EQ( 0, counters[i] );
	ctx->statistics.renderedImages = 5;
	ctx->statistics.allocatedImages = 2;
	ctx->statistics.allocatedImageMemory = 128;
	// reset must clear every counter, not only the three set above.
	ctx->statistics.reset();
	for ( int i = 0 ; i < 11 ; ++i )
		EXPECT_EQ( 0, counters[i] );
}

TEST( Context, RenderSceneFramesTheSceneAndHoldsTheContext )
{
	bool deleted = false;
	// A raw pointer with no owner, so the guard's reference is the only one and ending the guard
	// deletes the context.
	SceneCountingContext* ctx = new SceneCountingContext( 4, 4 );
	ctx->deleted = &deleted;
	{
		// Construction calls beginScene once and takes a reference; endScene comes only at scope
		// end.
		Context::RenderScene scene( ctx );
		EXPECT_EQ( 1, ctx->beginScenes );
		EXPECT_EQ( 0, ctx->endScenes );
		EXPECT_EQ( 1, ctx->references() );
	}
	// the guard held the only reference
	EXPECT_TRUE( deleted );

	deleted = false;
	// With an outside owner, the guard ends the scene and gives back its reference without
	// deleting anything.
	lang::Ptr<SceneCountingContext> held = new SceneCountingContext( 4, 4 );
	held->deleted = &deleted;
	{
		Context::RenderScene scene( held );
	}
	EXPECT_FALSE( deleted );
	EXPECT_EQ( 1, held->beginScenes );
	EXPECT_EQ( 1, held->endScenes );
	EXPECT_EQ( 1, held->references() );
}

TEST( Context, RenderSceneThatFailsToBeginDropsItsReference )
{
	lang::Ptr<SceneCountingContext> ctx = new SceneCountingContext( 4, 4 );
	ctx->failBegin = true;
	// beginScene throws inside the guard's constructor: endScene is never called and the count is
	// back to the one held here, so the reference the guard took is released anyway.
	EXPECT_EQ( "begin failed", thrownMessage<lang::Exception>([&] {Context::RenderScene scene( ctx );}) );
	EXPECT_EQ( 0, ctx->endScenes );
	EXPECT_EQ( 1, ctx->references() );
}

TEST( Context, GraphicsExceptionsAreCoreExceptions )
{
	lang::Ptr<SceneCountingContext> ctx = new SceneCountingContext( 4, 4 );
	// The fake context throws on createCubeTexture, and the same message is caught as
	// lang::Exception or gr::GraphicsException, so the latter derives from the former.
	EXPECT_EQ( "Cube textures not supported", thrownMessage<lang::Exception>([&] {ctx->createCubeTexture( "sky" );}) );
	EXPECT_EQ( "Cube textures not supported", thrownMessage<gr::GraphicsException>([&] {ctx->createCubeTexture( "sky" );}) );
}

TEST( Rect, EdgesAndEquality )
{
	// A two-argument Rect is a width and height at the origin.
	const gr::Rect sized( 5, 7 );
	EXPECT_EQ( gr::Rect(0, 0, 5, 7), sized );
	EXPECT_EQ( 5, sized.width() );
	EXPECT_EQ( 7, sized.height() );
	EXPECT_EQ( gr::Rect(0, 0, 0, 0), gr::Rect() );

	gr::Rect r;
	r.setLeft( 1 );
	r.setTop( 2 );
	r.setRight( 3 );
	r.setBottom( 4 );
	EXPECT_EQ( gr::Rect(1, 2, 3, 4), r );
	// Each rect differs from r in one edge only, so equality must compare all four.
	const gr::Rect differing[] = { gr::Rect(9, 2, 3, 4), gr::Rect(1, 9, 3, 4), gr::Rect(1, 2, 9, 4), gr::Rect(1, 2, 3, 9) };
	for ( const gr::Rect& d : differing )
		EXPECT_FALSE( d == r );
	static_assert( sizeof(gr::Rect) == 4*sizeof(int), "four 32-bit edges" );
}

TEST( RenderState2D, DefaultsInFieldOrder )
{
	const gr::RenderState2D s;
	// The default clip spans -32000 to 32000 on both axes, and the 2x2 block r00 to r11 starts as
	// the identity.
	EXPECT_EQ( gr::Rect(-32000, -32000, 32000, 32000), s.clipRect );
	EXPECT_EQ( 1.f, s.r00 );
	EXPECT_EQ( 0.f, s.r01 );
	EXPECT_EQ( 0.f, s.r10 );
	EXPECT_EQ( 1.f, s.r11 );
	EXPECT_EQ( math::float2(0, 0), s.translation );
	EXPECT_EQ( math::float2(1, 1), s.scale );
	EXPECT_EQ( math::float2(0, 0), s.pivot );
	EXPECT_EQ( math::float2(0, 0), s.spare );
	EXPECT_TRUE( s.firstFlag );
	EXPECT_EQ( 1, s.firstCode );
	EXPECT_EQ( 5, s.secondCode );
	EXPECT_FALSE( s.secondFlag );
	EXPECT_EQ( 0, s.thirdCode );
	EXPECT_EQ( 0.f, s.level );
	EXPECT_EQ( 1.f, s.alphaFactor );
	EXPECT_EQ( 0.f, s.rotationAngle );

	// the fields lie in the order the batcher and the game rely on
	const char* base = reinterpret_cast<const char*>( &s );
	// Compares byte offsets, so reordering the fields fails here even if every default is still
	// right.
	EXPECT_LT( reinterpret_cast<const char*>(&s.clipRect) - base, reinterpret_cast<const char*>(&s.r00) - base );
	EXPECT_LT( reinterpret_cast<const char*>(&s.spare) - base, reinterpret_cast<const char*>(&s.firstFlag) - base );
	EXPECT_LT( reinterpret_cast<const char*>(&s.level) - base, reinterpret_cast<const char*>(&s.alphaFactor) - base );
	EXPECT_LT( reinterpret_cast<const char*>(&s.alphaFactor) - base, reinterpret_cast<const char*>(&s.rotationAngle) - base );
}

TEST( RenderState2D, MapsPointsToTheScreen )
{
	gr::RenderState2D s;
	// With the defaults the rotation is the identity, the pivot and translation are zero and the
	// scale is one, so the result is (10 + 3, 20 + 4).
	EXPECT_EQ( math::float2(13, 24), s.transformPoint(10, 20, 3, 4) );

	// a quarter turn (cos, sin, -sin, cos) about the pivot (2, 2), moved by (5, 6) and scaled by (2, 3)
	s.r00 = 0; s.r01 = 1; s.r10 = -1; s.r11 = 0;
	s.pivot = math::float2( 2, 2 );
	s.translation = math::float2( 5, 6 );
	s.scale = math::float2( 2, 3 );
	// offset from the pivot (2, 0) turns into (0, 2)
	EXPECT_EQ( math::float2(2*(10 + 5 + 2 + 0), 3*(20 + 6 + 2 + 2)), s.transformPoint(10, 20, 4, 2) );
	// offset (0, 3) turns into (-3, 0)
	EXPECT_EQ( math::float2(2*(10 + 5 + 2 - 3), 3*(20 + 6 + 2 + 0)), s.transformPoint(10, 20, 2, 5) );
}


} // namespace
