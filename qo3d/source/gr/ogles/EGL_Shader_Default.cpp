/*
 * Implements the fixed-function shaders. Each object holds its own textures, light, material
 * colours, scale-bias, line width and name, and points to a Shared record of context, flags, blend
 * factors, sort and priority that clones share. Setters only store values, except setMatrix and
 * the camera position, which go straight to the context. begin flushes the context's render
 * batcher and reports one pass. beginPass then pushes colour, both texture units, culling,
 * blending, depth, lighting and the model-view matrix into GL through the state cache, while
 * endPass and end do nothing. createShaders registers the named templates with the context.
 */
#include "EGL_Shader_Default.h"
#include "EGL_Context.h"
#include "EGL_stateCalls.h"
#include "EGL_Texture.h"
#include <string.h>


namespace gr
{


// The light position has w of 0, which GL treats as a directional light. Blend factors ONE and
// ZERO mean that beginPass switches blending off.
EGL_Shader_Default::EGL_Shader_Default( EGL_Context* context, const lang::String& name, int flags ) :
	m_shared( new Shared ),
	m_lightPos( 0, 0, 1, 0 ),
	m_lightColor( 1, 1, 1, 1 ),
	m_ambient( 0, 0, 0, 1 ),
	m_diffuse( 1, 1, 1, 1 ),
	m_specular( 0, 0, 0, 1 ),
	m_scaleBias( 1, 0, 0, 0 ),
	m_lineWidth( 1.f ),
	m_name( name )
{
	m_shared->context = context;
	m_shared->flags = flags;
	m_shared->priority = 0;
	m_shared->blendSrc = GL_ONE;
	m_shared->blendDst = GL_ZERO;
	m_shared->sort = SortType(0);
}

// m_shared is shared with the source, not copied, so setBlend or setSort on a clone also changes
// its template and every other clone.
EGL_Shader_Default::EGL_Shader_Default( const EGL_Shader_Default& other ) :
	EGL_Shader(),
	m_shared( other.m_shared ),
	m_baseTexture( other.m_baseTexture ),
	m_secondTexture( other.m_secondTexture ),
	m_lightPos( other.m_lightPos ),
	m_lightColor( other.m_lightColor ),
	m_ambient( other.m_ambient ),
	m_diffuse( other.m_diffuse ),
	m_specular( other.m_specular ),
	m_scaleBias( other.m_scaleBias ),
	m_lineWidth( other.m_lineWidth ),
	m_name( other.m_name )
{
}

EGL_Shader_Default::~EGL_Shader_Default()
{
}

Shader* EGL_Shader_Default::clone() const
{
	return new EGL_Shader_Default( *this );
}

void EGL_Shader_Default::setTexture( const char* name, BaseTexture* texture )
{
	// Unknown names are ignored; strcmp needs a non-null name.
	if ( !strcmp(name, "BASEMAP") )
		m_baseTexture = texture;
	else if ( !strcmp(name, "BASEMAP1") )
		m_secondTexture = texture;
}

void EGL_Shader_Default::setVector( const char* name, const math::float4& value )
{
	if ( !strcmp(name, "AMBIENTC") )
		m_ambient = value;
	else if ( !strcmp(name, "DIFFUSEC") )
		m_diffuse = value;
	else if ( !strcmp(name, "SPECULARC") )
		m_specular = value;
	else if ( !strcmp(name, "SCALEBIAS") )
		m_scaleBias = value;
}

void EGL_Shader_Default::setFloat( const char* name, float value )
{
	if ( !strcmp(name, "LINE_WIDTH") )
		m_lineWidth = value;
}

void EGL_Shader_Default::setVector( ParamType param, const math::float4& value )
{
	const int p = (int)param;
	// All eight light slots write the one light, so the last value set wins. For example, setting
	// PARAM_LIGHTP3 and then PARAM_LIGHTP0 leaves the LIGHTP0 value. The range test needs each
	// group of eight to be contiguous in the enum.
	if ( p >= PARAM_LIGHTP0 && p <= PARAM_LIGHTP7 )
		m_lightPos = value;
	else if ( p >= PARAM_LIGHTC0 && p <= PARAM_LIGHTC7 )
		m_lightColor = value;
	else if ( p == PARAM_CAMERAP && (int)m_shared->sort != 0 )
		m_shared->context->cameraPosition() = value;
}

void EGL_Shader_Default::setMatrix( ParamType param, const math::float4x4& tm )
{
	// Matrices are not stored in the shader; they take effect in the context at once, and other
	// parameters are ignored.
	switch ( param )
	{
	case PARAM_WORLDTM:	m_shared->context->setWorldMatrix( tm ); break;
	case PARAM_VIEWTM:	m_shared->context->setViewMatrix( tm ); break;
	case PARAM_PROJTM:	m_shared->context->setProjection( tm ); break;
	default: break;
	}
}

void EGL_Shader_Default::setBlend( int src, int dst )
{
	m_shared->blendSrc = src;
	m_shared->blendDst = dst;
}

void EGL_Shader_Default::setSort( SortType sort )				{m_shared->sort = sort;}
Shader::SortType EGL_Shader_Default::sort() const				{return m_shared->sort;}
int EGL_Shader_Default::priority() const						{return m_shared->priority;}
int EGL_Shader_Default::flags() const							{return m_shared->flags;}
void EGL_Shader_Default::setName( const lang::String& name )	{m_name = name;}
const lang::String& EGL_Shader_Default::name() const			{return m_name;}
void EGL_Shader_Default::endPass()								{}
void EGL_Shader_Default::end()									{}

int EGL_Shader_Default::begin()
{
	// Batched drawing issued before this shader is drawn with the state it was issued under.
	m_shared->context->getBatcher().flush();
	// Always one pass, so callers loop once.
	return 1;
}

void EGL_Shader_Default::setColor() const
{
	// With GL_COLOR_MATERIAL on, the glColor value becomes the material colour used by lighting.
	// The other branch sets opaque white, so no earlier constant colour stays current.
	if ( m_shared->flags & FLAG_CONSTANT_COLOR )
	{
		state::enable( GL_COLOR_MATERIAL );
		gles::glColor4f( m_diffuse.x, m_diffuse.y, m_diffuse.z, m_diffuse.w );
	}
	else
	{
		gles::glColor4f( 1.f, 1.f, 1.f, 1.f );
		state::disable( GL_COLOR_MATERIAL );
	}
}

void EGL_Shader_Default::setTextureUnit( int unit, BaseTexture* texture ) const
{
	// The unit is made active even when disabling, so the unbind and the texturing switch apply to
	// this unit.
	state::activeTexture( unit );
	// A texture is used only if the shared flags include FLAG_TEXTURE; otherwise the unit is
	// emptied even when a texture is set. The cast requires every texture given to this shader to
	// be an EGL_Texture.
	if ( texture && (m_shared->flags & FLAG_TEXTURE) )
	{
		state::setTexturing( true );
		state::bindTexture( static_cast<EGL_Texture*>(texture)->textureName() );
		if ( unit == 1 )
		{
			// The second texture masks the result with its alpha; its colour is not used.
			gles::glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE );
			gles::glTexEnvi( GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE );
			gles::glTexEnvi( GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS );
			gles::glTexEnvi( GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR );
		}
	}
	else
	{
		state::bindTexture( 0 );
		state::setTexturing( false );
	}
}

void EGL_Shader_Default::setDepth() const
{
	// FLAG_NO_DEPTH turns off both the test and depth writes. Otherwise GL_LESS is used, so a
	// fragment at exactly the stored depth fails.
	if ( m_shared->flags & FLAG_NO_DEPTH )
	{
		state::disable( GL_DEPTH_TEST );
		state::depthMask( false );
	}
	else
	{
		state::enable( GL_DEPTH_TEST );
		state::depthFunc( GL_LESS );
		state::depthMask( true );
	}
}

void EGL_Shader_Default::setLighting() const
{
	if ( !(m_shared->flags & FLAG_LIGHTING) )
	{
		state::disable( GL_LIGHTING );
		return;
	}
	static const float zero[4] = {0, 0, 0, 0};
	state::enable( GL_LIGHTING );
	state::enable( GL_LIGHT0 );
	// GL takes the light position in view space.
	m_shared->context->applyViewMatrix();
	gles::glLightfv( GL_LIGHT0, GL_POSITION, &m_lightPos.x );
	gles::glLightfv( GL_LIGHT0, GL_AMBIENT, &m_ambient.x );
	gles::glLightfv( GL_LIGHT0, GL_DIFFUSE, &m_lightColor.x );
	// With the light's specular colour at zero, GL's specular term for this light is zero whatever
	// the material's specular colour is.
	gles::glLightfv( GL_LIGHT0, GL_SPECULAR, zero );
	gles::glMaterialfv( GL_FRONT_AND_BACK, GL_SPECULAR, &m_specular.x );
}

void EGL_Shader_Default::beginPass( int )
{
	// beginPass sets state in a fixed order. setLighting loads the view matrix for the light
	// position, so the full model-view matrix must come last.
	const int flags = m_shared->flags;
	setColor();
	setTextureUnit( 0, m_baseTexture );
	setTextureUnit( 1, m_secondTexture );
	// Normalization is always on and dithering always off, whatever the flags.
	state::enable( GL_NORMALIZE );
	state::disable( GL_DITHER );
	state::lineWidth( m_lineWidth );

	if ( flags & FLAG_NO_CULLING )
		state::disable( GL_CULL_FACE );
	else
		state::enable( GL_CULL_FACE );

	// The pair ONE, ZERO is the only one treated as no blending; any other pair enables blending
	// with those factors.
	if ( m_shared->blendSrc == GL_ONE && m_shared->blendDst == GL_ZERO )
	{
		state::disable( GL_BLEND );
	}
	else
	{
		state::enable( GL_BLEND );
		state::blendFunc( m_shared->blendSrc, m_shared->blendDst );
	}

	setDepth();
	setLighting();
	m_shared->context->applyModelViewMatrix( m_scaleBias );
}

void createShaders( EGL_Context* context )
{
	struct Template
	{
		const char*	name;
		int			flags;
		int			blendSrc;
		int			blendDst;
	};
	// Flags combine the values of the Flags enum. For example, 0xC000 is FLAG_TEXTURE plus
	// FLAG_NO_DEPTH, and 0x1C000 adds FLAG_NO_CULLING to these.
	static const Template templates[] =
	{
		{"unlit-plain",				0x1000,		GL_ONE,			GL_ZERO},
		{"unlit-tex",				0x4000,		GL_ONE,			GL_ZERO},
		{"unlit-tex-alpha",			0xC000,		GL_SRC_ALPHA,	GL_ONE_MINUS_SRC_ALPHA},
		{"diff-plain",				0x3000,		GL_ONE,			GL_ZERO},
		{"diff-tex",				0x6000,		GL_ONE,			GL_ZERO},
		{"diff-tex-alpha",			0xB000,		GL_SRC_ALPHA,	GL_ONE_MINUS_SRC_ALPHA},
		{"sprite",					0x1C000,	GL_ONE,			GL_ZERO},
		{"sprite-alpha",			0x1C000,	GL_ONE,			GL_ONE_MINUS_SRC_ALPHA},
		{"sprite-straightalpha",	0x1C000,	GL_SRC_ALPHA,	GL_ONE_MINUS_SRC_ALPHA},
		{"sprite-plain",			0x19000,	GL_ONE,			GL_ZERO},
		{"sprite-alphaplain",		0x19000,	GL_SRC_ALPHA,	GL_ONE_MINUS_SRC_ALPHA},
		{"lines-debug",				0x9000,		GL_ONE,			GL_ZERO},
	};
	for ( const Template& t : templates )
	{
		// Blend factors are set before registration, so the template is complete when the context
		// receives it.
		lang::Ptr<EGL_Shader_Default> shader = new EGL_Shader_Default( context, t.name, t.flags );
		shader->setBlend( t.blendSrc, t.blendDst );
		context->addShaderTemplate( shader );
	}
}


} // gr
