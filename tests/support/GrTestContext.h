#ifndef _TESTS_SUPPORT_GRTESTCONTEXT_H
#define _TESTS_SUPPORT_GRTESTCONTEXT_H


#include <GlesTestContext.h>
#include <gr/Context.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_createContext.h>
#include <lang/Ptr.h>
#include <lang/String.h>


/**
 * A rendering context made by EGL_createContext on the headless test frame
 * buffer, as the application shell would make it. The frame buffer has the
 * native size, turned by frameBufferOrientation as a landscape window is;
 * present() of the context reads it back through GlesTestContext.
 */
struct GrTestContext
{
	GlesTestContext			gl;
	lang::Ptr<gr::Context>	context;

	int						frameBufferOrientation;

	GrTestContext( int width, int height, int orientation = 0, int frameBufferOrientation = 0 ) :
		gl( frameBufferOrientation % 2 ? height : width, frameBufferOrientation % 2 ? width : height ),
		context( (forgetViewport(), gr::EGL_createContext(width, height, gr::Context::OrientationType(orientation),
			&GlesTestContext::present, gr::Context::OrientationType(frameBufferOrientation))) ),
		frameBufferOrientation( frameBufferOrientation )
	{
	}

	/**
	 * The GL context lives as long as the test program, and so does the state
	 * cache. Forgetting the cached viewport and scissor makes the next context
	 * send them as a fresh one would; GL only receives what it has already.
	 */
	static void	forgetViewport()
	{
		EGL_State::sm_current.m_viewport = gr::Rect( -10000, -10000, 10000, 10000 );
		EGL_State::sm_current.m_scissor = gr::Rect( -10000, -10000, 10000, 10000 );
	}

	~GrTestContext()
	{
		context = nullptr;
	}

	/** The colour 0xAARRGGBB of the screen frame buffer at one of its pixels, y counted from the top. */
	uint32_t	pixel( int x, int y ) const		{return gl.pixel( x, y );}

	/**
	 * The frame-buffer pixel under the screen point (x, y) of the context's current
	 * orientation, which is turned into the frame buffer relative to the frame buffer's own turn.
	 */
	uint32_t	screenPixel( int x, int y ) const
	{
		const int w = context->width(), h = context->height();
		switch ( ((int)context->orientation() - frameBufferOrientation + 4) % 4 )
		{
		case 1:		return gl.pixel( h - 1 - y, x );
		case 2:		return gl.pixel( w - 1 - x, h - 1 - y );
		case 3:		return gl.pixel( y, w - 1 - x );
		default:	return gl.pixel( x, y );
		}
	}
};


/** True when every channel of two colours 0xAARRGGBB differs by at most tolerance. */
inline bool colorNear( uint32_t a, uint32_t b, int tolerance = 2 )
{
	for ( int shift = 0 ; shift < 32 ; shift += 8 )
	{
		int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
		if ( d < -tolerance || d > tolerance )
			return false;
	}
	return true;
}


#endif // _TESTS_SUPPORT_GRTESTCONTEXT_H
