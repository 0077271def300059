#ifndef _EGL_STATE_H
#define _EGL_STATE_H


#include <gr/Rect.h>
#include <lang/Hashtable.h>
#include <math/float4x4.h>
#include <stdint.h>


/**
 * The mirror of the GL ES state that the back end has last set. Each call site
 * compares the wanted value with the mirrored one and calls GL only when they
 * differ (see EGL_stateCalls.h), so repeated state changes never reach the
 * driver. The mirror is right only while every state change of the back end
 * goes through it.
 */
class EGL_State
{
public:
	/** Number of cached matrices: model-view, projection, texture units 0 to 7. */
	enum { MATRICES = 10, TEXTURE_UNITS = 8 };

	/** Whether each capability is enabled; a key looked up that is absent counts as disabled. */
	lang::Hashtable<unsigned int,bool>	m_capabilities;
	math::float4x4	m_matrices[MATRICES];
	gr::Rect		m_viewport;
	gr::Rect		m_scissor;
	int				m_clientActiveTexture;
	int				m_activeTexture;
	int				m_boundTextures[TEXTURE_UNITS];
	int				m_blendSrc;
	int				m_blendDst;
	int				m_depthFunc;
	int				m_frontFace;
	int				m_matrixMode;
	int				m_matrixBeingSet;
	bool			m_vertexArray;
	bool			m_normalArray;
	bool			m_colorArray;
	bool			m_pointSizeArray;
	bool			m_texCoordArrays[TEXTURE_UNITS];
	int				m_arrayBuffer;
	int				m_elementArrayBuffer;
	float			m_clearColor[4];
	float			m_lineWidth;
	bool			m_depthMask;

	/** The state as a fresh GL ES context has it. */
	EGL_State();

	/** Puts the capability keys back with their initial values. */
	void	resetCapabilities();

	/** The mirror every call site consults. */
	static EGL_State				sm_current;

	/** The initial values, kept for reference. */
	static EGL_State				sm_defaults;

	static const math::float4x4		IDENTITY;
};


#endif // _EGL_STATE_H
