/*
 * Creates and tracks the GL resources of the context: shaders cloned from registered templates,
 * palettes, textures, images, static primitives and a pool of reusable dynamic primitives. Every
 * sized texture is recorded in m_textures and counted in statistics, and images gain their texture
 * through that same path. hibernateContext and resumeContext walk m_textures to release and later
 * restore texture storage when texture shadowing is enabled, so a texture must stay in that list
 * until removeTexture is called.
 */
#include "EGL_Context.h"
#include "EGL_Image.h"
#include "EGL_Palette.h"
#include "EGL_Primitive.h"
#include "EGL_Shader.h"
#include "EGL_Texture.h"
#include "EGL_stateCalls.h"
#include "convertToCompatibleSurfaceFormat.h"
#include <gr/GraphicsException.h>
#include <io/PathName.h>
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace gr
{


// Rounds up to a multiple of 32: 0 stays 0, 1 and 32 give 32, 33 gives 64.
static int roundUp32( int n )
{
	return (n + 31) & ~31;
}

Shader* EGL_Context::createShader( const lang::String& name, int )
{
	// Only the base name is compared, so any directory part of name is ignored in the lookup.
	const lang::String base = io::PathName( name ).basename();
	for ( int i = 0 ; i < m_shaderTemplates.size() ; ++i )
		if ( m_shaderTemplates[i]->name() == base )
			return m_shaderTemplates[i]->clone();
	lang::throwError( GraphicsException(lang::Format("Shader template {0} not found", name)) );
}

void EGL_Context::addShaderTemplate( Shader* shader )
{
	m_shaderTemplates.add( static_cast<EGL_Shader*>(shader) );
}

// Created on first use and cached, one shader for images with alpha and one without.
Shader* EGL_Context::getImageShader( bool alpha )
{
	lang::Ptr<Shader>& shader = alpha ? m_alphaImageShader : m_imageShader;
	if ( !shader )
		shader = createShader( io::PathName(m_shaderPath, alpha ? "sprite-alpha" : "sprite").toString(), 0 );
	return shader;
}

Palette* EGL_Context::createPalette( int entries )
{
	return new EGL_Palette( entries );
}

Texture* EGL_Context::createTexture( int width, int height, int mipmaps, const SurfaceFormat& format, Palette* pal, int usage )
{
	// Memory statistics use the converted format, since that is what the texture actually holds.
	const SurfaceFormat kept = convertToCompatibleSurfaceFormat( format );
	EGL_Texture* texture = new EGL_Texture( this, width, height, mipmaps, kept, static_cast<EGL_Palette*>(pal), usage );
	statistics.allocatedTextures += 1;
	statistics.allocatedTextureMemory += kept.getMemoryUsage( width, height );
	// Recorded so hibernation can deallocate it and resumption restore it.
	m_textures.add( texture );
	return texture;
}

Image* EGL_Context::createImage( int width, int height, int mipmaps, const SurfaceFormat& format, Palette* pal )
{
	const SurfaceFormat kept = convertToCompatibleSurfaceFormat( format );
	EGL_Image* image = new EGL_Image( this, width, height, mipmaps, kept, pal );
	statistics.allocatedImages += 1;
	statistics.allocatedImageMemory += image->format().getMemoryUsage( width, height );
	return image;
}

CubeTexture* EGL_Context::createCubeTexture( const lang::String& )
{
	lang::throwError( GraphicsException(lang::Format("Cube textures not supported")) );
}

Primitive* EGL_Context::createPrimitive( Primitive::PrimType type, const VertexFormat& format, int vertices, int indices, UsageFlags usage )
{
	return new EGL_Primitive( this, type, format, vertices, indices, (int)usage );
}

Primitive* EGL_Context::getDynamicPrimitive( Primitive::PrimType type, const VertexFormat& format, int vertices, int indices )
{
	for ( int i = 0 ; i < m_dynamicPrimitives.size() ; ++i )
	{
		EGL_Primitive* prim = m_dynamicPrimitives[i];
		// The first pooled primitive with the same format and type and at least the requested
		// capacity is shared, so callers must not expect exclusive use across requests.
		if ( prim->vertexFormat() == format && prim->type() == type &&
			prim->vertices() >= vertices && prim->indices() >= indices )
			return prim;
	}
	// Capacities are rounded up to multiples of 32 so nearby later requests, such as 40 after 33,
	// reuse this entry.
	lang::Ptr<EGL_Primitive> prim = new EGL_Primitive( this, type, format,
		roundUp32(vertices), roundUp32(indices), EGL_Primitive::USAGE_DYNAMIC );
	m_dynamicPrimitives.add( prim );
	return prim;
}

void EGL_Context::removeTexture( Texture* texture )
{
	// Walking backwards lets removal leave unvisited indices unchanged, and every entry equal to
	// texture is removed.
	for ( int i = m_textures.size() - 1 ; i >= 0 ; --i )
		if ( m_textures[i] == texture )
			m_textures.remove( i );
}

void EGL_Context::reloadShaders()						{}
void EGL_Context::capture( const lang::String& )		{}

void EGL_Context::hibernateContext()
{
	lang::Debug::printf( "Before release:\n" );
	if ( isTextureShadowingEnabled() )
	{
		// Every unit is unbound before the textures are deallocated, so no unit keeps a binding to
		// storage being released.
		for ( int unit = 0 ; unit < EGL_State::TEXTURE_UNITS ; ++unit )
		{
			state::activeTexture( unit );
			state::bindTexture( 0 );
		}
		state::activeTexture( 0 );
		for ( int i = 0 ; i < m_textures.size() ; ++i )
			m_textures[i]->deallocate();
		// Blocks until GL has finished the queued work before the context is given up.
		gles::glFinish();
	}
	lang::Debug::printf( "After release:\n" );
}

void EGL_Context::resumeContext()
{
	lang::Debug::printf( "resumeContext\n" );
	if ( isTextureShadowingEnabled() )
	{
		for ( int i = 0 ; i < m_textures.size() ; ++i )
			m_textures[i]->restore();
		gles::glFinish();
	}
}


} // gr
