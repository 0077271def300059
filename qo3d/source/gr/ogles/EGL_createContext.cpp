/*
 * Builds the GL ES context and registers its shaders; any exception from registration frees the
 * context before propagating.
 */
#include "EGL_createContext.h"
#include "EGL_Context.h"
#include "EGL_Shader_Default.h"


namespace gr
{


Context* EGL_createContext( int width, int height, Context::OrientationType orientation, void (*present)(),
	Context::OrientationType frameBufferOrientation )
{
	EGL_Context* context = new EGL_Context( width, height, orientation, present, frameBufferOrientation );
	try
	{
		createShaders( context );
	}
	catch ( ... )
	{
		// Deleting here keeps a context whose shaders failed from leaking, since the caller never
		// receives the pointer.
		delete context;
		throw;
	}
	return context;
}


} // gr
