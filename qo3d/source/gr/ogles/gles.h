/*
 * Declares one inline wrapper per GL ES 1.1 function the back end uses, each with the driver's own
 * name inside gr::gles. Each wrapper logs at most four integer arguments. Floats are scaled or
 * truncated and pointer data is dropped, so the log tells which calls ran with their key values
 * but not their full data. The note is made before the driver call, so the log shows what was
 * asked for, whatever GL then does. The OES frame-buffer wrappers call through g_framebuffer, so
 * loadFramebufferFunctions must have returned null before any of them runs.
 */
#ifndef _GR_GLES_H
#define _GR_GLES_H


#include "GLCallLog.h"
#include <GLES/gl.h>
#include <GLES/glext.h>


/*
 * The back end's only way to GL. Each wrapper notes the call in GLCallLog and
 * passes it on, so that tests can count what really reaches the driver.
 * The frame-buffer-object functions of GL_OES_framebuffer_object are not
 * exported by every GL ES 1.1 library: they are looked up at run time.
 */
namespace gr
{
namespace gles
{


/**
 * Looks up the frame-buffer-object functions through eglGetProcAddress, once.
 * Returns the name of the first function that is missing, or null when all are there.
 */
const char*	loadFramebufferFunctions();

/** The entry points found by loadFramebufferFunctions. */
struct FramebufferFunctions
{
	// Each member starts null because g_framebuffer is a namespace-scope global and so is
	// zero-initialised; lookUp fills only the ones still null.
	PFNGLGENFRAMEBUFFERSOESPROC	GenFramebuffersOES;
	PFNGLDELETEFRAMEBUFFERSOESPROC	DeleteFramebuffersOES;
	PFNGLBINDFRAMEBUFFEROESPROC	BindFramebufferOES;
	PFNGLFRAMEBUFFERTEXTURE2DOESPROC	FramebufferTexture2DOES;
	PFNGLCHECKFRAMEBUFFERSTATUSOESPROC	CheckFramebufferStatusOES;
	PFNGLGENRENDERBUFFERSOESPROC	GenRenderbuffersOES;
	PFNGLDELETERENDERBUFFERSOESPROC	DeleteRenderbuffersOES;
	PFNGLBINDRENDERBUFFEROESPROC	BindRenderbufferOES;
	PFNGLRENDERBUFFERSTORAGEOESPROC	RenderbufferStorageOES;
	PFNGLFRAMEBUFFERRENDERBUFFEROESPROC	FramebufferRenderbufferOES;
};

// Shared by every OES frame-buffer wrapper below.
extern FramebufferFunctions g_framebuffer;

inline void glEnable( GLenum cap )
{
	// The capability enum fills the first slot; the unused slots stay 0 from note's defaults.
	GLCallLog::note( "glEnable", cap );
	::glEnable(cap);
}

inline void glDisable( GLenum cap )
{
	GLCallLog::note( "glDisable", cap );
	::glDisable(cap);
}

inline void glViewport( GLint x, GLint y, GLsizei w, GLsizei h )
{
	// All four arguments fit the log, so a recorded viewport matches the GL call exactly.
	GLCallLog::note( "glViewport", x, y, w, h );
	::glViewport(x, y, w, h);
}

inline void glScissor( GLint x, GLint y, GLsizei w, GLsizei h )
{
	GLCallLog::note( "glScissor", x, y, w, h );
	::glScissor(x, y, w, h);
}

inline void glMatrixMode( GLenum mode )
{
	GLCallLog::note( "glMatrixMode", mode );
	::glMatrixMode(mode);
}

inline void glLoadMatrixf( const GLfloat* m )
{
	// The sixteen floats are not logged. A test sees whether a load was sent, not which matrix was
	// loaded.
	GLCallLog::note( "glLoadMatrixf" );
	::glLoadMatrixf(m);
}

inline void glClearColor( GLfloat r, GLfloat g, GLfloat b, GLfloat a )
{
	// Components are logged as rounded 0–255 integers: 0.5 gives (int)(127.5+0.5) = 128, and 1.0
	// gives 255.
	GLCallLog::note( "glClearColor", (int)(r*255.f+.5f), (int)(g*255.f+.5f), (int)(b*255.f+.5f), (int)(a*255.f+.5f) );
	::glClearColor(r, g, b, a);
}

inline void glClear( GLbitfield mask )
{
	GLCallLog::note( "glClear", (int)mask );
	::glClear(mask);
}

inline void glDepthMask( GLboolean flag )
{
	GLCallLog::note( "glDepthMask", flag );
	::glDepthMask(flag);
}

inline void glDepthFunc( GLenum func )
{
	GLCallLog::note( "glDepthFunc", func );
	::glDepthFunc(func);
}

inline void glFrontFace( GLenum mode )
{
	GLCallLog::note( "glFrontFace", mode );
	::glFrontFace(mode);
}

inline void glBlendFunc( GLenum src, GLenum dst )
{
	GLCallLog::note( "glBlendFunc", src, dst );
	::glBlendFunc(src, dst);
}

inline void glActiveTexture( GLenum unit )
{
	GLCallLog::note( "glActiveTexture", unit );
	::glActiveTexture(unit);
}

inline void glClientActiveTexture( GLenum unit )
{
	GLCallLog::note( "glClientActiveTexture", unit );
	::glClientActiveTexture(unit);
}

inline void glBindTexture( GLenum target, GLuint name )
{
	// state::bindTexture reaches this only when its cache differs, so the count of this name
	// counts the real rebinds.
	GLCallLog::note( "glBindTexture", target, name );
	::glBindTexture(target, name);
}

inline void glEnableClientState( GLenum array )
{
	GLCallLog::note( "glEnableClientState", array );
	::glEnableClientState(array);
}

inline void glDisableClientState( GLenum array )
{
	GLCallLog::note( "glDisableClientState", array );
	::glDisableClientState(array);
}

inline void glBindBuffer( GLenum target, GLuint name )
{
	GLCallLog::note( "glBindBuffer", target, name );
	::glBindBuffer(target, name);
}

inline void glLineWidth( GLfloat width )
{
	// The width is truncated for the log only: 1.5 is logged as 1, while GL still gets 1.5.
	GLCallLog::note( "glLineWidth", (int)width );
	::glLineWidth(width);
}

inline void glColor4f( GLfloat r, GLfloat g, GLfloat b, GLfloat a )
{
	// Uses the same rounding as glClearColor, so a full component logs as 255.
	GLCallLog::note( "glColor4f", (int)(r*255.f+.5f), (int)(g*255.f+.5f), (int)(b*255.f+.5f), (int)(a*255.f+.5f) );
	::glColor4f(r, g, b, a);
}

inline void glTexEnvi( GLenum target, GLenum pname, GLint param )
{
	GLCallLog::note( "glTexEnvi", target, pname, param );
	::glTexEnvi(target, pname, param);
}

inline void glLightfv( GLenum light, GLenum pname, const GLfloat* params )
{
	// Only the light and the parameter name are logged, not the values behind params.
	GLCallLog::note( "glLightfv", light, pname );
	::glLightfv(light, pname, params);
}

inline void glMaterialfv( GLenum face, GLenum pname, const GLfloat* params )
{
	GLCallLog::note( "glMaterialfv", face, pname );
	::glMaterialfv(face, pname, params);
}

inline void glDrawArrays( GLenum mode, GLint first, GLsizei count )
{
	GLCallLog::note( "glDrawArrays", mode, first, count );
	::glDrawArrays(mode, first, count);
}

inline void glDrawElements( GLenum mode, GLsizei count, GLenum type, const void* indices )
{
	// The index pointer is not logged, only mode, count and type.
	GLCallLog::note( "glDrawElements", mode, count, type );
	::glDrawElements(mode, count, type, indices);
}

inline void glVertexPointer( GLint size, GLenum type, GLsizei stride, const void* ptr )
{
	// The vertex data pointer is dropped from the log.
	GLCallLog::note( "glVertexPointer", size, type, stride );
	::glVertexPointer(size, type, stride, ptr);
}

inline void glNormalPointer( GLenum type, GLsizei stride, const void* ptr )
{
	GLCallLog::note( "glNormalPointer", type, stride );
	::glNormalPointer(type, stride, ptr);
}

inline void glColorPointer( GLint size, GLenum type, GLsizei stride, const void* ptr )
{
	GLCallLog::note( "glColorPointer", size, type, stride );
	::glColorPointer(size, type, stride, ptr);
}

inline void glTexCoordPointer( GLint size, GLenum type, GLsizei stride, const void* ptr )
{
	GLCallLog::note( "glTexCoordPointer", size, type, stride );
	::glTexCoordPointer(size, type, stride, ptr);
}

inline void glGenTextures( GLsizei n, GLuint* names )
{
	// Only the count is logged: the names do not exist yet when the note is made.
	GLCallLog::note( "glGenTextures", n );
	::glGenTextures(n, names);
}

inline void glDeleteTextures( GLsizei n, const GLuint* names )
{
	// The first name is read through names for the log, so names needs at least one element.
	GLCallLog::note( "glDeleteTextures", n, (int)*names );
	::glDeleteTextures(n, names);
}

inline void glTexParameteri( GLenum target, GLenum pname, GLint param )
{
	GLCallLog::note( "glTexParameteri", target, pname, param );
	::glTexParameteri(target, pname, param);
}

inline void glTexImage2D( GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, const void* pixels )
{
	// Keeps level, internal format, width and height; target, border, format, type and pixels are
	// left out.
	GLCallLog::note( "glTexImage2D", level, internal, w, h );
	::glTexImage2D(target, level, internal, w, h, border, format, type, pixels);
}

inline void glTexSubImage2D( GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* pixels )
{
	// The y offset is not among the four logged slots, which hold level, x, width and height.
	GLCallLog::note( "glTexSubImage2D", level, x, w, h );
	::glTexSubImage2D(target, level, x, y, w, h, format, type, pixels);
}

inline void glCompressedTexImage2D( GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border, GLsizei size, const void* data )
{
	// Logged like glTexImage2D; the data size and pointer are not recorded.
	GLCallLog::note( "glCompressedTexImage2D", level, (int)internal, w, h );
	::glCompressedTexImage2D(target, level, internal, w, h, border, size, data);
}

inline void glPixelStorei( GLenum pname, GLint param )
{
	GLCallLog::note( "glPixelStorei", pname, param );
	::glPixelStorei(pname, param);
}

inline void glGenBuffers( GLsizei n, GLuint* names )
{
	GLCallLog::note( "glGenBuffers", n );
	::glGenBuffers(n, names);
}

inline void glDeleteBuffers( GLsizei n, const GLuint* names )
{
	GLCallLog::note( "glDeleteBuffers", n, (int)*names );
	::glDeleteBuffers(n, names);
}

inline void glBufferData( GLenum target, GLsizeiptr size, const void* data, GLenum usage )
{
	// size is narrowed to int only for the log; GL receives the full GLsizeiptr.
	GLCallLog::note( "glBufferData", target, (int)size, usage );
	::glBufferData(target, size, data, usage);
}

inline void glFinish(  )
{
	GLCallLog::note( "glFinish" );
	::glFinish();
}

inline GLenum glGetError(  )
{
	// Error queries are recorded too, so they count in GLCallLog::total.
	GLCallLog::note( "glGetError" );
	return ::glGetError();
}

inline void glGetIntegerv( GLenum pname, GLint* params )
{
	GLCallLog::note( "glGetIntegerv", pname );
	::glGetIntegerv(pname, params);
}

inline const GLubyte* glGetString( GLenum name )
{
	GLCallLog::note( "glGetString", name );
	// The driver's string is returned as it is; the log keeps only which name was asked for.
	return ::glGetString(name);
}

inline void glReadPixels( GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels )
{
	// The format, type and destination of the read are not logged.
	GLCallLog::note( "glReadPixels", x, y, w, h );
	::glReadPixels(x, y, w, h, format, type, pixels);
}

inline void glGenFramebuffersOES( GLsizei n, GLuint* names )
{
	GLCallLog::note( "glGenFramebuffersOES", n );
	// Calls through the table with no check, relying on loadFramebufferFunctions having filled it.
	g_framebuffer.GenFramebuffersOES(n, names);
}

inline void glDeleteFramebuffersOES( GLsizei n, const GLuint* names )
{
	GLCallLog::note( "glDeleteFramebuffersOES", n, (int)*names );
	// As with glDeleteTextures, the first name is read through names for the log.
	g_framebuffer.DeleteFramebuffersOES(n, names);
}

inline void glBindFramebufferOES( GLenum target, GLuint name )
{
	GLCallLog::note( "glBindFramebufferOES", target, name );
	g_framebuffer.BindFramebufferOES(target, name);
}

inline void glFramebufferTexture2DOES( GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level )
{
	GLCallLog::note( "glFramebufferTexture2DOES", target, attachment, textarget, texture );
	// The mip level, the fifth argument, is not logged.
	g_framebuffer.FramebufferTexture2DOES(target, attachment, textarget, texture, level);
}

inline GLenum glCheckFramebufferStatusOES( GLenum target )
{
	GLCallLog::note( "glCheckFramebufferStatusOES", target );
	// The status comes straight from the driver; only the target is recorded.
	return g_framebuffer.CheckFramebufferStatusOES(target);
}

inline void glGenRenderbuffersOES( GLsizei n, GLuint* names )
{
	GLCallLog::note( "glGenRenderbuffersOES", n );
	g_framebuffer.GenRenderbuffersOES(n, names);
}

inline void glDeleteRenderbuffersOES( GLsizei n, const GLuint* names )
{
	GLCallLog::note( "glDeleteRenderbuffersOES", n, (int)*names );
	g_framebuffer.DeleteRenderbuffersOES(n, names);
}

inline void glBindRenderbufferOES( GLenum target, GLuint name )
{
	GLCallLog::note( "glBindRenderbufferOES", target, name );
	g_framebuffer.BindRenderbufferOES(target, name);
}

inline void glRenderbufferStorageOES( GLenum target, GLenum internal, GLsizei w, GLsizei h )
{
	GLCallLog::note( "glRenderbufferStorageOES", target, internal, w, h );
	// All four arguments fit the log, so the storage format and size are recorded in full.
	g_framebuffer.RenderbufferStorageOES(target, internal, w, h);
}

inline void glFramebufferRenderbufferOES( GLenum target, GLenum attachment, GLenum rbtarget, GLuint rb )
{
	GLCallLog::note( "glFramebufferRenderbufferOES", target, attachment, rbtarget, rb );
	g_framebuffer.FramebufferRenderbufferOES(target, attachment, rbtarget, rb);
}


} // gles
} // gr


#endif // _GR_GLES_H
