/*
 * Resolves the GL_OES_framebuffer_object entry points at run time through eglGetProcAddress and
 * keeps them in one global table. The wrappers in gles.h call through that table.
 */
#include "gles.h"
#include <EGL/egl.h>


namespace gr
{
namespace gles
{


FramebufferFunctions g_framebuffer;

template <class T> static bool lookUp( T& fn, const char* name )
{
	// A pointer found earlier is kept, so a repeated call looks up only the entries still null.
	if ( !fn )
		fn = reinterpret_cast<T>( eglGetProcAddress(name) );
	return fn != nullptr;
}

const char* loadFramebufferFunctions()
{
	// Stops at the first missing function and returns its name so the caller can report it; the
	// entries after it stay null.
	if ( !lookUp(g_framebuffer.GenFramebuffersOES, "glGenFramebuffersOES") )
		return "glGenFramebuffersOES";
	if ( !lookUp(g_framebuffer.DeleteFramebuffersOES, "glDeleteFramebuffersOES") )
		return "glDeleteFramebuffersOES";
	if ( !lookUp(g_framebuffer.BindFramebufferOES, "glBindFramebufferOES") )
		return "glBindFramebufferOES";
	if ( !lookUp(g_framebuffer.FramebufferTexture2DOES, "glFramebufferTexture2DOES") )
		return "glFramebufferTexture2DOES";
	if ( !lookUp(g_framebuffer.CheckFramebufferStatusOES, "glCheckFramebufferStatusOES") )
		return "glCheckFramebufferStatusOES";
	if ( !lookUp(g_framebuffer.GenRenderbuffersOES, "glGenRenderbuffersOES") )
		return "glGenRenderbuffersOES";
	if ( !lookUp(g_framebuffer.DeleteRenderbuffersOES, "glDeleteRenderbuffersOES") )
		return "glDeleteRenderbuffersOES";
	if ( !lookUp(g_framebuffer.BindRenderbufferOES, "glBindRenderbufferOES") )
		return "glBindRenderbufferOES";
	if ( !lookUp(g_framebuffer.RenderbufferStorageOES, "glRenderbufferStorageOES") )
		return "glRenderbufferStorageOES";
	if ( !lookUp(g_framebuffer.FramebufferRenderbufferOES, "glFramebufferRenderbufferOES") )
		return "glFramebufferRenderbufferOES";
	// Null means every entry point was found.
	return nullptr;
}


} // gles
} // gr
