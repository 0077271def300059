#ifndef _GR_EGL_STATECALLS_H
#define _GR_EGL_STATECALLS_H


#include "EGL_State.h"
#include "gles.h"
#include <string.h>


/*
 * The compare-store-call step of every GL state change: each function looks at
 * EGL_State::sm_current and makes the GL call only when the wanted value differs,
 * after storing it.
 */
namespace gr
{
namespace state
{


inline EGL_State&	cache()			{return EGL_State::sm_current;}

/** Index of the active texture unit. */
inline int			activeUnitIndex()	{return cache().m_activeTexture - GL_TEXTURE0;}

/**
 * Enables a capability. A capability the cache does not list counts as
 * disabled; after a context is destroyed the list is empty, so every
 * capability is sent again.
 */
inline void enable( unsigned int cap )
{
	bool& on = cache().m_capabilities[cap];
	if ( !on )
	{
		on = true;
		gles::glEnable( cap );
	}
}

/**
 * Disables a capability. A capability the cache does not list has an unknown
 * state (another context may have left it on), so the call is sent.
 */
inline void disable( unsigned int cap )
{
	bool* on = cache().m_capabilities.get( cap );
	if ( !on || *on )
	{
		cache().m_capabilities.put( cap, false );
		gles::glDisable( cap );
	}
}

/**
 * Switches texturing of the active unit. Each unit's switch is cached under
 * GL_TEXTURE_2D + unit, while GL is always told GL_TEXTURE_2D.
 */
inline void setTexturing( bool on )
{
	const unsigned int key = GL_TEXTURE_2D + activeUnitIndex();
	bool* cached = cache().m_capabilities.get( key );
	if ( cached && *cached == on )
		return;
	cache().m_capabilities.put( key, on );
	if ( on )
		gles::glEnable( GL_TEXTURE_2D );
	else
		gles::glDisable( GL_TEXTURE_2D );
}

inline bool isEnabled( unsigned int cap )
{
	const bool* on = cache().m_capabilities.get( cap );
	return on && *on;
}

inline void setViewport( int x, int y, int w, int h )
{
	gr::Rect rect( x, y, x+w, y+h );
	if ( !(cache().m_viewport == rect) )
	{
		cache().m_viewport = rect;
		gles::glViewport( x, y, w, h );
	}
}

/** The scissor box; a negative width or height is clamped to 0. */
inline void setScissor( int x, int y, int w, int h )
{
	if ( cache().m_scissor == gr::Rect(x, y, x+w, y+h) )
		return;
	w = w < 0 ? 0 : w;
	h = h < 0 ? 0 : h;
	cache().m_scissor = gr::Rect( x, y, x+w, y+h );
	gles::glScissor( x, y, w, h );
}

/** Makes GL_TEXTURE0 + unit the active texture unit. */
inline void activeTexture( int unit )
{
	int value = GL_TEXTURE0 + unit;
	if ( cache().m_activeTexture != value )
	{
		cache().m_activeTexture = value;
		gles::glActiveTexture( value );
	}
}

inline int activeUnit()
{
	return cache().m_activeTexture - GL_TEXTURE0;
}

inline void clientActiveTexture( int unit )
{
	int value = GL_TEXTURE0 + unit;
	if ( cache().m_clientActiveTexture != value )
	{
		cache().m_clientActiveTexture = value;
		gles::glClientActiveTexture( value );
	}
}

/** Binds a 2D texture on the active unit. */
inline void bindTexture( unsigned int name )
{
	int& bound = cache().m_boundTextures[activeUnit()];
	if ( bound != (int)name )
	{
		bound = (int)name;
		gles::glBindTexture( GL_TEXTURE_2D, name );
	}
}

/**
 * Called after GL deleted a texture: GL binds texture 0 wherever the deleted one
 * was bound, and the cache must say so too, or a later texture that is given
 * the same name would be taken as already bound.
 */
inline void forgetTexture( unsigned int name )
{
	for ( int& bound : cache().m_boundTextures )
		if ( bound == (int)name )
			bound = 0;
}

inline void blendFunc( int src, int dst )
{
	if ( cache().m_blendSrc != src || cache().m_blendDst != dst )
	{
		cache().m_blendSrc = src;
		cache().m_blendDst = dst;
		gles::glBlendFunc( src, dst );
	}
}

inline void depthFunc( int func )
{
	if ( cache().m_depthFunc != func )
	{
		cache().m_depthFunc = func;
		gles::glDepthFunc( func );
	}
}

inline void depthMask( bool on )
{
	if ( cache().m_depthMask != on )
	{
		cache().m_depthMask = on;
		gles::glDepthMask( on ? GL_TRUE : GL_FALSE );
	}
}

inline void frontFace( int mode )
{
	if ( cache().m_frontFace != mode )
	{
		cache().m_frontFace = mode;
		gles::glFrontFace( mode );
	}
}

inline void clearColor( const float* rgba )
{
	float* c = cache().m_clearColor;
	if ( c[0] != rgba[0] || c[1] != rgba[1] || c[2] != rgba[2] || c[3] != rgba[3] )
	{
		memcpy( c, rgba, sizeof(float)*4 );
		gles::glClearColor( rgba[0], rgba[1], rgba[2], rgba[3] );
	}
}

inline void lineWidth( float width )
{
	if ( cache().m_lineWidth != width )
	{
		cache().m_lineWidth = width;
		gles::glLineWidth( width );
	}
}

inline void bindArrayBuffer( unsigned int name )
{
	if ( cache().m_arrayBuffer != (int)name )
	{
		cache().m_arrayBuffer = (int)name;
		gles::glBindBuffer( GL_ARRAY_BUFFER, name );
	}
}

inline void bindElementArrayBuffer( unsigned int name )
{
	if ( cache().m_elementArrayBuffer != (int)name )
	{
		cache().m_elementArrayBuffer = (int)name;
		gles::glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, name );
	}
}

/** Turns a client-state array on or off, given the cached flag of that array. */
inline void clientState( bool& cached, unsigned int array, bool on )
{
	if ( cached != on )
	{
		cached = on;
		if ( on )
			gles::glEnableClientState( array );
		else
			gles::glDisableClientState( array );
	}
}

/**
 * Loads a matrix for GL_MODELVIEW, GL_PROJECTION or GL_TEXTURE (of the active
 * unit). Nothing is sent when the cached matrix has the same bytes; the matrix
 * mode is switched only right before a load that needs it. The matrix keeps its
 * rows in memory while GL wants columns, so it goes over transposed.
 */
inline void loadMatrix( int mode, const math::float4x4& m )
{
	EGL_State& s = cache();
	s.m_matrixBeingSet = mode;
	int index = mode == GL_TEXTURE ? 2 + activeUnit() : mode - GL_MODELVIEW;
	if ( !memcmp(&s.m_matrices[index], &m, sizeof(m)) )
		return;

	s.m_matrices[index] = m;
	if ( s.m_matrixMode != mode )
	{
		s.m_matrixMode = mode;
		gles::glMatrixMode( mode );
	}
	float columns[16];
	for ( int c = 0 ; c < 4 ; ++c )
		for ( int r = 0 ; r < 4 ; ++r )
			columns[c*4+r] = m(r, c);
	gles::glLoadMatrixf( columns );
}


} // state
} // gr


#endif // _GR_EGL_STATECALLS_H
