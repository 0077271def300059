#ifndef _TESTS_SUPPORT_GRTESTCONTEXT_H
#define _TESTS_SUPPORT_GRTESTCONTEXT_H


#include <GlesTestContext.h>
#include <gr/Context.h>
#include <gr/ogles/EGL_createContext.h>
#include <lang/Ptr.h>


/**
 * A rendering context made by EGL_createContext on the headless test frame
 * buffer, as the application shell would make it. The frame buffer has the
 * native size; present() of the context reads it back through GlesTestContext.
 */
struct GrTestContext
{
	GlesTestContext			gl;
	lang::Ptr<gr::Context>	context;

	GrTestContext( int width, int height, int orientation = 0 ) :
		gl( width, height ),
		context( gr::EGL_createContext(width, height, gr::Context::OrientationType(orientation), &GlesTestContext::present) )
	{
	}

	~GrTestContext()
	{
		context = nullptr;
	}

	/** The colour 0xAARRGGBB of the screen frame buffer at a native pixel, y counted from the top. */
	uint32_t	pixel( int x, int y ) const		{return gl.pixel( x, y );}

	/** The frame-buffer pixel under the screen point (x, y) of the context's current orientation. */
	uint32_t	screenPixel( int x, int y ) const
	{
		const int w = context->width(), h = context->height();
		switch ( (int)context->orientation() )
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
