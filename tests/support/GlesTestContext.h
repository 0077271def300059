#ifndef _TESTS_SUPPORT_GLESTESTCONTEXT_H
#define _TESTS_SUPPORT_GLESTESTCONTEXT_H


#include <gr/ogles/EAGLBackbufferFrameBuffer.h>
#include <gr/ogles/gles.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <stdint.h>
#include <stdexcept>
#include <string>
#include <vector>


/**
 * A headless OpenGL ES 1.1 context for tests, standing in for the application
 * shell's view: Mesa's surfaceless EGL platform (no display needed), one GL
 * context per process made current on first use, and an RGBA frame buffer
 * with a 16-bit depth buffer of the asked size. The frame buffer's name is
 * published in EAGLBackbufferFrameBuffer as the shell would, and present()
 * is a present callback that reads the finished picture back.
 *
 * Make one per test before creating a rendering context; pixel() reads what
 * the GL drew, counting rows from the top as screen coordinates do.
 */
class GlesTestContext
{
public:
	GlesTestContext( int width, int height ) :
		m_width( width ),
		m_height( height ),
		m_frameBuffer( 0 ),
		m_colorBuffer( 0 ),
		m_depthBuffer( 0 )
	{
		makeCurrent();
		const char* missing = gr::gles::loadFramebufferFunctions();
		if ( missing )
			throw std::runtime_error( std::string("GL function missing: ") + missing );

		const gr::gles::FramebufferFunctions& fb = gr::gles::g_framebuffer;
		fb.GenFramebuffersOES( 1, &m_frameBuffer );
		fb.BindFramebufferOES( GL_FRAMEBUFFER_OES, m_frameBuffer );
		fb.GenRenderbuffersOES( 1, &m_colorBuffer );
		fb.BindRenderbufferOES( GL_RENDERBUFFER_OES, m_colorBuffer );
		fb.RenderbufferStorageOES( GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height );
		fb.FramebufferRenderbufferOES( GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, m_colorBuffer );
		fb.GenRenderbuffersOES( 1, &m_depthBuffer );
		fb.BindRenderbufferOES( GL_RENDERBUFFER_OES, m_depthBuffer );
		fb.RenderbufferStorageOES( GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, width, height );
		fb.FramebufferRenderbufferOES( GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_depthBuffer );
		fb.BindRenderbufferOES( GL_RENDERBUFFER_OES, m_colorBuffer );
		if ( fb.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES )
			throw std::runtime_error( "test frame buffer is not complete" );

		EAGLBackbufferFrameBuffer = m_frameBuffer;
		presents() = 0;
		sm_active = this;
	}

	~GlesTestContext()
	{
		const gr::gles::FramebufferFunctions& fb = gr::gles::g_framebuffer;
		fb.BindFramebufferOES( GL_FRAMEBUFFER_OES, 0 );
		fb.DeleteRenderbuffersOES( 1, &m_depthBuffer );
		fb.DeleteRenderbuffersOES( 1, &m_colorBuffer );
		fb.DeleteFramebuffersOES( 1, &m_frameBuffer );
		EAGLBackbufferFrameBuffer = 0;
		if ( sm_active == this )
			sm_active = nullptr;
	}

	GlesTestContext( const GlesTestContext& ) = delete;
	GlesTestContext& operator=( const GlesTestContext& ) = delete;

	int			width() const		{return m_width;}
	int			height() const		{return m_height;}

	/** The colour 0xAARRGGBB of the screen frame buffer at (x, y), y counted from the top. */
	uint32_t	pixel( int x, int y ) const
	{
		gr::gles::g_framebuffer.BindFramebufferOES( GL_FRAMEBUFFER_OES, m_frameBuffer );
		return readPixel( x, m_height - 1 - y );
	}

	/** The colour 0xAARRGGBB at (x, y) of whatever frame buffer is bound, y counted from the bottom as GL does. */
	static uint32_t	readPixel( int x, int y )
	{
		unsigned char rgba[4] = {0, 0, 0, 0};
		::glPixelStorei( GL_PACK_ALIGNMENT, 1 );
		::glReadPixels( x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba );
		return (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
	}

	/** The present callback: counts the frame and keeps a copy of its top-left pixel. */
	static void	present()
	{
		++presents();
		if ( sm_active )
			lastPresentedCorner() = sm_active->pixel( 0, 0 );
	}

	/** Number of present() calls since this context was made. */
	static int&	presents()
	{
		static int s_presents = 0;
		return s_presents;
	}

	static uint32_t& lastPresentedCorner()
	{
		static uint32_t s_corner = 0;
		return s_corner;
	}

private:
	int		m_width;
	int		m_height;
	GLuint	m_frameBuffer;
	GLuint	m_colorBuffer;
	GLuint	m_depthBuffer;

	static inline GlesTestContext* sm_active = nullptr;

	static void makeCurrent()
	{
		static EGLContext s_context = EGL_NO_CONTEXT;
		if ( s_context != EGL_NO_CONTEXT )
			return;

		auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
			eglGetProcAddress("eglGetPlatformDisplayEXT") );
		EGLDisplay display = getPlatformDisplay ?
			getPlatformDisplay( EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr ) : EGL_NO_DISPLAY;
		EGLint major = 0, minor = 0;
		if ( display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) )
			throw std::runtime_error( "no surfaceless EGL display" );
		eglBindAPI( EGL_OPENGL_ES_API );

		const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
		EGLConfig config = nullptr;
		EGLint configs = 0;
		eglChooseConfig( display, configAttribs, &config, 1, &configs );
		const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
		s_context = eglCreateContext( display, configs ? config : EGLConfig(nullptr), EGL_NO_CONTEXT, contextAttribs );
		if ( s_context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, s_context) )
			throw std::runtime_error( "cannot make an OpenGL ES 1.1 context current" );
	}
};


#endif // _TESTS_SUPPORT_GLESTESTCONTEXT_H
