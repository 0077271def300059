/*
 * Checks the EGL context's handling of size, orientation, viewport, scissor, matrices, clearing
 * and presenting through the GL calls it logs and the state it caches in EGL_State. Each test
 * brackets the calls of interest with GLCallLog start and stop. It then compares the last logged
 * arguments, the number of calls made, or GL's own state read back with glGet. Logical sizes
 * follow the orientation, while GL calls stay in native 320x480 coordinates.
 */
#include <GrTestContext.h>
#include <gr/RenderState2D.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/GLCallLog.h>
#include <gtest/gtest.h>
#include <string.h>

using namespace gr;

// Sizes, orientations, viewport, clip, matrices and frames, seen through the
// GL calls they make.

static EGL_Context* egl( GrTestContext& t )
{
	return static_cast<EGL_Context*>( t.context.ptr() );
}

static void expectCall( const char* name, int a0, int a1, int a2, int a3 )
{
	// Only the last call of that name is checked, and only its first four arguments. A failed
	// ASSERT here ends this helper, not the test.
	const GLCallLog::Call* call = GLCallLog::last( name );
	ASSERT_NE( nullptr, call ) << name;
	EXPECT_EQ( a0, call->args[0] ) << name;
	EXPECT_EQ( a1, call->args[1] ) << name;
	EXPECT_EQ( a2, call->args[2] ) << name;
	EXPECT_EQ( a3, call->args[3] ) << name;
}

TEST( EGL_Context, ConstructionSetsViewportDepthTestAndFrontFace )
{
	struct Case { int orientation, width, height, vx, vy, vw, vh; };
	// Orientations 1 and 3 swap the logical size to 480x320, yet glViewport stays native at
	// 320x480.
	const Case cases[] =
	{
		{0, 320, 480, 0, 0, 320, 480},
		{1, 480, 320, 0, 0, 320, 480},
		{3, 480, 320, 0, 0, 320, 480},
	};
	for ( const Case& k : cases )
	{
		GlesTestContext gl( 320, 480 );
		GrTestContext::forgetViewport();
		GLCallLog::start();
		lang::Ptr<Context> c = EGL_createContext( 320, 480, Context::OrientationType(k.orientation), &GlesTestContext::present );
		GLCallLog::stop();
		EXPECT_EQ( k.width, c->width() );
		EXPECT_EQ( k.height, c->height() );
		EXPECT_EQ( 320, c->nativeWidth() );
		EXPECT_EQ( 480, c->nativeHeight() );
		EXPECT_TRUE( c->viewport() == Rect(0, 0, k.width, k.height) );
		expectCall( "glViewport", k.vx, k.vy, k.vw, k.vh );
		EXPECT_TRUE( EGL_State::sm_current.m_capabilities[GL_DEPTH_TEST] );
		EXPECT_EQ( GL_CW, EGL_State::sm_current.m_frontFace );
		EXPECT_EQ( GL_TRUE, ::glIsEnabled(GL_DEPTH_TEST) );
	}
}

TEST( EGL_Context, ClipRectBecomesScissorInEachOrientation )
{
	struct Case { int orientation, x, y, w, h; };
	// Rect (10, 20, 110, 70) on a native 320x480 screen. Orientation 0 gives y = 480 - 70 = 410.
	// Orientation 1 gives x = 320 - 70 = 250 and y = 480 - 110 = 370, with width and height
	// swapped. Orientation 2 gives x = 320 - 110 = 210 and y = 20. Orientation 3 gives x = 20 and
	// y = 10.
	const Case cases[] =
	{
		{0, 10, 410, 100, 50},
		{1, 250, 370, 50, 100},
		{2, 210, 20, 100, 50},
		{3, 20, 10, 50, 100},
	};
	for ( const Case& k : cases )
	{
		GrTestContext t( 320, 480, k.orientation );
		GLCallLog::start();
		t.context->setClipRect( Rect(10, 20, 110, 70) );
		// Setting the same clip a second time must not issue a second glScissor.
		t.context->setClipRect( Rect(10, 20, 110, 70) );
		GLCallLog::stop();
		EXPECT_EQ( 1, GLCallLog::count("glScissor") ) << "orientation " << k.orientation;
		expectCall( "glScissor", k.x, k.y, k.w, k.h );
		EXPECT_EQ( GL_TRUE, ::glIsEnabled(GL_SCISSOR_TEST) );
	}
}

TEST( EGL_Context, FlippedClipRectGivesEmptyScissor )
{
	GrTestContext t( 320, 480 );
	GLCallLog::start();
	// Right is less than left here, so the width is expected to come out as 0, not negative.
	t.context->setClipRect( Rect(100, 20, 50, 70) );
	GLCallLog::stop();
	expectCall( "glScissor", 100, 410, 0, 50 );
}

TEST( EGL_Context, RepeatedSettingsMakeNoGLCalls )
{
	GrTestContext t( 320, 480 );
	GLCallLog::start();
	t.context->setViewport( Rect(0, 0, 100, 100) );
	t.context->setViewport( Rect(0, 0, 100, 100) );
	EXPECT_EQ( 1, GLCallLog::count("glViewport") );
	GLCallLog::start();
	// A reset to the current size, the current orientation, world matrix changes and setting time
	// or native size must all stay out of GL.
	t.context->reset( 320, 480 );
	t.context->setOrientation( Context::OrientationType(0) );
	egl(t)->setWorldMatrix( math::float4x4(2.f) );
	egl(t)->setWorldMatrix( math::float4x4(3.f) );
	t.context->setTime( 1.f );
	t.context->setNativeSize( 1, 2 );
	GLCallLog::stop();
	EXPECT_EQ( 0, GLCallLog::total() );
}

TEST( EGL_Context, OrthographicProjectionCarriesTheDisplayRotation )
{
	struct Case { int orientation; float x, y; };
	// The point (1, 2) is turned a quarter turn per orientation step, through (2, -1) and (-1, -2)
	// to (-2, 1), while z and w are left unchanged.
	const Case cases[] = { {0, 1, 2}, {1, 2, -1}, {2, -1, -2}, {3, -2, 1} };
	for ( const Case& k : cases )
	{
		GrTestContext t( 320, 480, k.orientation );
		t.context->setOrthographicProjection();
		math::float4 p = t.context->projectionTransform().transform( math::float4(1, 2, 3, 1) );
		EXPECT_NEAR( k.x, p.x, 1e-6f ) << "orientation " << k.orientation;
		EXPECT_NEAR( k.y, p.y, 1e-6f ) << "orientation " << k.orientation;
		EXPECT_FLOAT_EQ( 3.f, p.z );
		EXPECT_FLOAT_EQ( 1.f, p.w );

		lang::Ptr<Texture> target = t.context->createTexture( 64, 64, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr, 8 );
		t.context->setRenderTarget( target );
		t.context->setOrthographicProjection();
		// Drawing into a render target takes no display rotation, so the projection is the
		// identity.
		EXPECT_TRUE( t.context->projectionTransform() == math::float4x4(1.f) );
		t.context->setRenderTarget( nullptr );
	}
}

TEST( EGL_Context, RenderTargetSetsItsViewportAndNoneRestoresTheScreen )
{
	GrTestContext t( 320, 480, 1 );
	lang::Ptr<Texture> target = t.context->createTexture( 256, 256, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr, 8 );
	GLCallLog::start();
	t.context->setRenderTarget( target );
	expectCall( "glViewport", 0, 0, 256, 256 );
	GLint bound = 0;
	::glGetIntegerv( GL_FRAMEBUFFER_BINDING_OES, &bound );
	EXPECT_NE( (GLint)EAGLBackbufferFrameBuffer, bound );
	// Unbinding the target must restore the native 320x480 viewport and the back buffer, even in
	// orientation 1.
	t.context->setRenderTarget( nullptr );
	GLCallLog::stop();
	expectCall( "glViewport", 0, 0, 320, 480 );
	::glGetIntegerv( GL_FRAMEBUFFER_BINDING_OES, &bound );
	EXPECT_EQ( (GLint)EAGLBackbufferFrameBuffer, bound );
}

TEST( EGL_Context, FlipWindingOrderTwice )
{
	GrTestContext t( 32, 32 );
	GLCallLog::start();
	// Each flip swaps CW and CCW and issues its own glFrontFace.
	t.context->flipWindingOrder();
	EXPECT_EQ( GL_CCW, EGL_State::sm_current.m_frontFace );
	t.context->flipWindingOrder();
	GLCallLog::stop();
	EXPECT_EQ( 2, GLCallLog::count("glFrontFace") );
	EXPECT_EQ( GL_CW, EGL_State::sm_current.m_frontFace );
}

TEST( EGL_Context, ClearSetsColourAndLeavesDepthWritesOff )
{
	GrTestContext t( 32, 32 );
	GLCallLog::start();
	// Opaque black gives a clear colour of red 0 and alpha 1. Clearing must leave depth writes
	// off, both in the cache and in GL.
	t.context->clear( 0xFF000000, true, true, true );
	GLCallLog::stop();
	const float* cc = EGL_State::sm_current.m_clearColor;
	EXPECT_EQ( 0.f, cc[0] );
	EXPECT_EQ( 1.f, cc[3] );
	expectCall( "glClear", GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT|GL_STENCIL_BUFFER_BIT, 0, 0, 0 );
	EXPECT_FALSE( EGL_State::sm_current.m_depthMask );
	GLboolean mask = GL_TRUE;
	::glGetBooleanv( GL_DEPTH_WRITEMASK, &mask );
	EXPECT_EQ( GL_FALSE, mask );

	t.context->getRenderState2D().clipRect = Rect( 1, 2, 3, 4 );
	GLCallLog::start();
	// With nothing to clear there is no glClear, but the render state's clip rectangle is still
	// applied as one glScissor.
	t.context->clear( 0, false, false, false );
	GLCallLog::stop();
	EXPECT_EQ( 0, GLCallLog::count("glClear") );
	EXPECT_EQ( 1, GLCallLog::count("glScissor") );
}

TEST( EGL_Context, ModelViewIsViewTimesWorldWithScaleAndOffset )
{
	GrTestContext t( 32, 32 );
	GLCallLog::start();
	// With (2, 5, 0, 0), the expected matrix scales every axis by 2 and moves x by 5. In GL's
	// column-major order, that translation is element 12.
	egl(t)->applyModelViewMatrix( math::float4(2, 5, 0, 0) );
	GLCallLog::stop();
	EXPECT_EQ( 1, GLCallLog::count("glLoadMatrixf") );
	GLfloat m[16];
	::glGetFloatv( GL_MODELVIEW_MATRIX, m );
	const GLfloat want[16] = {2,0,0,0, 0,2,0,0, 0,0,2,0, 5,0,0,1};
	for ( int i = 0 ; i < 16 ; ++i )
		EXPECT_FLOAT_EQ( want[i], m[i] ) << i;

	math::float4x4 world( 1.f );
	// Row 0, column 3 of the world matrix is its x translation, which reaches GL element 12 with
	// scale 1 and offset 0.
	world(0, 3) = 7.f;
	egl(t)->setWorldMatrix( world );
	egl(t)->applyModelViewMatrix( math::float4(1, 0, 0, 0) );
	::glGetFloatv( GL_MODELVIEW_MATRIX, m );
	EXPECT_FLOAT_EQ( 7.f, m[12] );
}

TEST( EGL_Context, PresentFlushesTheBatchThenCallsTheShell )
{
	GrTestContext t( 32, 32 );
	t.context->fillRect2D( 0xFFFF0000, 0, 0, 8, 8 );
	EXPECT_GT( egl(t)->getBatcher().vertices(), 0 );
	// Present must empty the batch, call the shell once, and leave the rectangle's red in the
	// presented corner.
	t.context->present();
	EXPECT_EQ( 0, egl(t)->getBatcher().vertices() );
	EXPECT_EQ( 1, GlesTestContext::presents() );
	EXPECT_EQ( 0xFFFF0000u, GlesTestContext::lastPresentedCorner() );
}
