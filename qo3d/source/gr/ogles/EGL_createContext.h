#ifndef _GR_EGL_CREATECONTEXT_H
#define _GR_EGL_CREATECONTEXT_H


#include "EAGLBackbufferFrameBuffer.h"
#include <gr/Context.h>


namespace gr
{


/**
 * Makes the OpenGL ES 1.1 rendering context, with the twelve built-in shader
 * templates registered. The application shell calls it once at launch.
 *
 * Before the call: the shell's GL ES 1.1 context is current on the calling
 * (main) thread, and the shell has made the screen's frame buffer with the
 * GL_OES_framebuffer_object functions, bound it and written its name to
 * EAGLBackbufferFrameBuffer.
 *
 * width, height: the frame buffer's size in pixels, in the device's native
 * orientation. orientation: the display orientation (0 native, 1 a quarter
 * turn, 2 upside down, 3 three quarters; 1 and 3 swap width() and height()).
 * present: called without arguments at the end of every Context::present,
 * after the batched drawing is flushed, to show the frame; it must not be null,
 * must not throw, and leaves the screen's frame buffer bound.
 * frameBufferOrientation: the turn of the screen's frame buffer against the
 * device (0 for the device's own screen, 1 or 3 for a landscape window);
 * drawing is turned by the display orientation relative to it.
 *
 * Returns the context with reference count 0; hold it through lang::Ptr and
 * release every texture, image, primitive and shader made by it first.
 * Throws GraphicsException when the GL lacks the frame-buffer-object functions.
 */
Context*	EGL_createContext( int width, int height, Context::OrientationType orientation, void (*present)(),
	Context::OrientationType frameBufferOrientation = Context::ORIENTATION_NATIVE );


} // gr


#endif // _GR_EGL_CREATECONTEXT_H
