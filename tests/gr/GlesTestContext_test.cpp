#include <GlesTestContext.h>
#include <gr/ogles/GLCallLog.h>
#include <gtest/gtest.h>


// The harness itself: a cleared frame buffer reads back as cleared, and the
// recording layer sees only what passes through the wrappers.
TEST( GlesTestContext, ClearedColourReadsBack )
{
	GlesTestContext gl( 64, 32 );
	EXPECT_EQ( GLuint(EAGLBackbufferFrameBuffer) != 0, true );
	::glClearColor( 1.f, 0.f, 0.f, 1.f );
	::glClear( GL_COLOR_BUFFER_BIT );
	EXPECT_EQ( 0xFFFF0000u, gl.pixel(0, 0) );
	EXPECT_EQ( 0xFFFF0000u, gl.pixel(63, 31) );
}

TEST( GlesTestContext, CallLogCountsWrappedCalls )
{
	GlesTestContext gl( 8, 8 );
	gr::GLCallLog::start();
	gr::gles::glViewport( 0, 0, 8, 8 );
	gr::gles::glEnable( GL_BLEND );
	::glDisable( GL_BLEND );
	gr::GLCallLog::stop();
	gr::gles::glDisable( GL_BLEND );
	EXPECT_EQ( 2, gr::GLCallLog::total() );
	ASSERT_NE( nullptr, gr::GLCallLog::last("glViewport") );
	EXPECT_EQ( 8, gr::GLCallLog::last("glViewport")->args[3] );
	EXPECT_EQ( 1, gr::GLCallLog::count("glEnable") );
}
