#include <GlesTestContext.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_stateCalls.h>
#include <gr/ogles/GLCallLog.h>
#include <gtest/gtest.h>

using namespace gr;

// The cache lets a state call reach GL only when the value changes.

TEST( EGL_State, FreshRecordHoldsTheInitialValues )
{
	EGL_State s;
	EXPECT_TRUE( s.m_capabilities[GL_MULTISAMPLE] );
	EXPECT_FALSE( s.m_capabilities[GL_BLEND] );
	EXPECT_FALSE( s.m_capabilities[GL_TEXTURE_2D + 7] );
	EXPECT_EQ( 42, s.m_capabilities.size() );
	EXPECT_TRUE( s.m_viewport == Rect(-10000, -10000, 10000, 10000) );
	EXPECT_EQ( GL_TEXTURE0, s.m_activeTexture );
	EXPECT_EQ( GL_CCW, s.m_frontFace );
	EXPECT_EQ( GL_ONE, s.m_blendSrc );
	EXPECT_EQ( GL_ZERO, s.m_blendDst );
	EXPECT_TRUE( s.m_depthMask );
	EXPECT_EQ( 1.f, s.m_lineWidth );
	EXPECT_TRUE( s.m_matrices[9] == EGL_State::IDENTITY );
}

// Each row: a state change made twice; the GL function it sends and how often.
TEST( EGL_State, RepeatedChangesReachGLOnce )
{
	GlesTestContext gl( 8, 8 );
	struct Case
	{
		const char*	name;
		void		(*change)();
		const char*	glFunction;
		int			calls;
	};
	const Case cases[] =
	{
		{"enable blend", [] { state::enable(GL_BLEND); }, "glEnable", 1},
		{"disable blend", [] { state::disable(GL_BLEND); }, "glDisable", 1},
		{"viewport", [] { state::setViewport(0, 0, 320, 480); }, "glViewport", 1},
		{"scissor", [] { state::setScissor(1, 2, 3, 4); }, "glScissor", 1},
		{"blend function", [] { state::blendFunc(GL_SRC_ALPHA, GL_ONE); }, "glBlendFunc", 1},
		{"depth mask", [] { state::depthMask(!state::cache().m_depthMask); }, "glDepthMask", 2},
		{"active texture", [] { state::activeTexture(3); }, "glActiveTexture", 1},
		{"line width", [] { state::lineWidth(3.f); }, "glLineWidth", 1},
		{"array buffer", [] { state::bindArrayBuffer(0); }, "glBindBuffer", 0},
	};
	for ( const Case& k : cases )
	{
		GLCallLog::start();
		k.change();
		k.change();
		GLCallLog::stop();
		EXPECT_EQ( k.calls, GLCallLog::count(k.glFunction) ) << k.name;
		EXPECT_EQ( k.calls, GLCallLog::total() ) << k.name;
	}
	state::activeTexture( 0 );
	state::lineWidth( 1.f );
	state::blendFunc( GL_ONE, GL_ZERO );
	state::depthMask( true );
}

TEST( EGL_State, EnablingMultisampleOnAFreshRecordSendsNothing )
{
	GlesTestContext gl( 8, 8 );
	GLCallLog::start();
	state::enable( GL_MULTISAMPLE );
	GLCallLog::stop();
	EXPECT_EQ( 0, GLCallLog::total() );
}

TEST( EGL_State, SameMatrixLoadsOnceAndSwitchesModeOnlyWhenNeeded )
{
	GlesTestContext gl( 8, 8 );
	math::float4x4 proj( 1.f );
	proj(0, 3) = 0.25f;
	GLCallLog::start();
	state::loadMatrix( GL_PROJECTION, proj );
	state::loadMatrix( GL_PROJECTION, proj );
	GLCallLog::stop();
	EXPECT_EQ( 1, GLCallLog::count("glMatrixMode") );
	EXPECT_EQ( 1, GLCallLog::count("glLoadMatrixf") );

	// GL receives the columns: the translation is in elements 12 to 14.
	GLfloat m[16];
	::glGetFloatv( GL_PROJECTION_MATRIX, m );
	EXPECT_FLOAT_EQ( 0.25f, m[12] );
	state::loadMatrix( GL_PROJECTION, EGL_State::IDENTITY );
}

// After a context is destroyed the capability table is empty; a disable must
// still reach GL, since another context may have left the capability on.
TEST( EGL_State, UnlistedCapabilityIsSentBothWays )
{
	GlesTestContext gl( 8, 8 );
	state::enable( GL_BLEND );
	state::cache().m_capabilities.clear();
	GLCallLog::start();
	state::disable( GL_BLEND );
	state::disable( GL_BLEND );
	state::enable( GL_FOG );
	state::disable( GL_FOG );
	GLCallLog::stop();
	EXPECT_EQ( 2, GLCallLog::count("glDisable") );
	EXPECT_EQ( 1, GLCallLog::count("glEnable") );
	EXPECT_EQ( GL_FALSE, ::glIsEnabled(GL_BLEND) );
	state::cache().resetCapabilities();
}

// GL binds texture 0 wherever a deleted texture was bound; a new texture that
// gets the freed name must still be bound for real.
TEST( EGL_State, DeletedTextureNameIsNotTakenAsBound )
{
	GlesTestContext gl( 8, 8 );
	GLuint name = 0;
	gles::glGenTextures( 1, &name );
	state::activeTexture( 1 );
	state::bindTexture( name );
	state::activeTexture( 0 );
	gles::glDeleteTextures( 1, &name );
	state::forgetTexture( name );

	GLuint again = 0;
	gles::glGenTextures( 1, &again );
	state::activeTexture( 1 );
	GLCallLog::start();
	state::bindTexture( again );
	GLCallLog::stop();
	EXPECT_EQ( 1, GLCallLog::count("glBindTexture") );
	state::bindTexture( 0 );
	state::activeTexture( 0 );
	gles::glDeleteTextures( 1, &again );
	state::forgetTexture( again );
}
