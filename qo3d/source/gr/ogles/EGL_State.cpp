/*
 * Defines the static state mirror and its copy of initial values, each built with the values of a
 * fresh GL ES context. IDENTITY is defined first because the two records are initialized in
 * definition order within this file. A depth function of 0 is not a GL comparison, so the first
 * depthFunc call always differs from the mirror.
 */
#include "EGL_State.h"
#include "gles.h"


// The identity must exist before the two records copy it.
const math::float4x4 EGL_State::IDENTITY( 1.f );
EGL_State EGL_State::sm_current;
EGL_State EGL_State::sm_defaults;

// GL ES 1.1 enumerants the headers may lack.
static const unsigned int CLIP_PLANE0 = 0x3000;
static const unsigned int POINT_SIZE_ARRAY = 0x8B9C;
static const unsigned int POINT_SPRITE = 0x8861;

EGL_State::EGL_State() :
	m_viewport( -10000, -10000, 10000, 10000 ),
	m_scissor( -10000, -10000, 10000, 10000 ),
	m_clientActiveTexture( GL_TEXTURE0 ),
	m_activeTexture( GL_TEXTURE0 ),
	m_blendSrc( GL_ONE ),
	m_blendDst( GL_ZERO ),
	m_depthFunc( 0 ),
	m_frontFace( GL_CCW ),
	m_matrixMode( GL_MODELVIEW ),
	m_matrixBeingSet( GL_MODELVIEW ),
	m_vertexArray( false ),
	m_normalArray( false ),
	m_colorArray( false ),
	m_pointSizeArray( false ),
	m_arrayBuffer( 0 ),
	m_elementArrayBuffer( 0 ),
	m_lineWidth( 1.f ),
	m_depthMask( true )
{
	// All ten matrices, model-view, projection and the eight texture matrices, start as identity.
	for ( int i = 0 ; i < MATRICES ; ++i )
		m_matrices[i] = math::float4x4( 1.f );
	for ( int i = 0 ; i < TEXTURE_UNITS ; ++i )
	{
		m_boundTextures[i] = 0;
		m_texCoordArrays[i] = false;
	}
	for ( int i = 0 ; i < 4 ; ++i )
		m_clearColor[i] = 0.f;
	resetCapabilities();
}

void EGL_State::resetCapabilities()
{
	static const unsigned int keys[] =
	{
		GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY, POINT_SIZE_ARRAY,
		GL_NORMALIZE, GL_RESCALE_NORMAL,
		CLIP_PLANE0, CLIP_PLANE0+1, CLIP_PLANE0+2, CLIP_PLANE0+3, CLIP_PLANE0+4, CLIP_PLANE0+5,
		GL_FOG, GL_LIGHTING, GL_COLOR_MATERIAL, GL_LIGHT0, GL_POINT_SMOOTH, POINT_SPRITE,
		GL_LINE_SMOOTH, GL_CULL_FACE, GL_POLYGON_OFFSET_FILL, GL_MULTISAMPLE,
		GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE, 0x80AB,
		GL_TEXTURE_2D, GL_TEXTURE_2D+1, GL_TEXTURE_2D+2, GL_TEXTURE_2D+3,
		GL_TEXTURE_2D+4, GL_TEXTURE_2D+5, GL_TEXTURE_2D+6, GL_TEXTURE_2D+7,
		GL_SCISSOR_TEST, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_DEPTH_TEST, GL_BLEND, GL_DITHER,
		GL_COLOR_LOGIC_OP,
	};
	// Clearing first removes any key added since, so afterwards only the listed keys exist.
	m_capabilities.clear();
	// Every listed capability starts false except GL_MULTISAMPLE.
	for ( unsigned int key : keys )
		m_capabilities.put( key, key == GL_MULTISAMPLE );
}
