/*
 * Shows a picture of any size through a texture whose sides are rounded up to powers of two,
 * keeping the requested width and height apart from the texture's. Drawing turns a destination
 * rectangle into four corners, maps them through the context's two-dimensional state into clip
 * space, drops quads wholly off screen, and passes the rest to the context's batcher with this
 * image as the texture source. Pixel uploads go straight to the texture, and the shader is chosen
 * by whether the texture's format has alpha.
 */
#include "EGL_Image.h"
#include "EGL_Context.h"
#include <gr/RenderState2D.h>
#include <gr/SurfaceFormat.h>


namespace gr
{


// Doubles from 1 until reaching n: 100 gives 128, 128 stays 128, and 0 or negative values give 1.
int EGL_Image::powerOfTwo( int n )
{
	int p = 1;
	while ( p < n )
		p <<= 1;
	return p;
}

EGL_Image::EGL_Image( EGL_Context* context, int width, int height, int mipmaps, const SurfaceFormat& format, Palette* pal ) :
	Image(),
	m_context( context ),
	m_width( width ),
	m_height( height )
{
	// The texture goes through the context's createTexture, so it is counted and kept for
	// hibernation like any other texture.
	m_texture = context->createTexture( powerOfTwo(width), powerOfTwo(height), mipmaps, format, pal, 0 );
}

EGL_Image::~EGL_Image()
{
	// A pending batch that still refers to this image is drawn before the texture is released, so
	// the batch never uses a destroyed image.
	if ( m_context->getBatcher().getImage() == this )
		m_context->getBatcher().flush();
	m_texture = nullptr;
}

void EGL_Image::draw( Context*, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width, float height )
{
	const float tw = (float)m_texture->width();
	const float th = (float)m_texture->height();
	// Coordinates are divided by the padded texture size, so srcWidth 100 in a 128-wide texture
	// gives u1 = 0.78125, not 1.
	const float u0 = (float)srcX / tw, u1 = (float)(srcX + srcWidth) / tw;
	const float v0 = (float)srcY / th, v1 = (float)(srcY + srcHeight) / th;
	const math::float2 uv[4] = {math::float2(u0, v0), math::float2(u1, v0), math::float2(u0, v1), math::float2(u1, v1)};
	drawQuad( x, y, width, height, uv );
}

void EGL_Image::draw( Context*, float x, float y, float width, float height, const math::float2* texcoords )
{
	drawQuad( x, y, width, height, texcoords );
}

void EGL_Image::drawQuad( float x, float y, float width, float height, const math::float2* texcoords )
{
	const RenderState2D& rs = m_context->getRenderState2D();
	const float W = (float)m_context->width();
	const float H = (float)m_context->height();
	// Corner order (0,0), (w,0), (0,h), (w,h) matches the order of the texture coordinates.
	const math::float2 corners[4] = {math::float2(0, 0), math::float2(width, 0), math::float2(0, height), math::float2(width, height)};
	const bool rotated = rs.rotationAngle != 0.f;

	math::float3 pos[4];
	float minX = 0, maxX = 0, minY = 0, maxY = 0;
	for ( int i = 0 ; i < 4 ; ++i )
	{
		float X, Y;
		// Without rotation the pivot cancels out, so the corners are only shifted.
		if ( rotated )
		{
			const float a = corners[i].x - rs.pivot.x;
			const float b = corners[i].y - rs.pivot.y;
			X = x + rs.translation.x + rs.pivot.x + a*rs.r00 + b*rs.r10;
			Y = y + rs.translation.y + rs.pivot.y + a*rs.r01 + b*rs.r11;
		}
		else
		{
			X = x + rs.translation.x + corners[i].x;
			Y = y + rs.translation.y + corners[i].y;
		}
		// Scales pixels to clip space and flips y: with W = 480 and scale 1, X = 240 gives x = 0,
		// and Y = 0 gives y = 1.
		pos[i] = math::float3( 2.f*rs.scale.x*X/W - 1.f, 1.f - 2.f*rs.scale.y*Y/H, 0.001f );
		if ( i == 0 || pos[i].x < minX ) minX = pos[i].x;
		if ( i == 0 || pos[i].x > maxX ) maxX = pos[i].x;
		if ( i == 0 || pos[i].y < minY ) minY = pos[i].y;
		if ( i == 0 || pos[i].y > maxY ) maxY = pos[i].y;
	}

	// Drawing is skipped only when all four corners lie beyond one edge.
	if ( maxX < -1.f || minX >= 1.f )
		return;
	if ( rotated ? (maxY < -1.f || minY >= 1.f) : (minY > 1.f || maxY <= -1.f) )
		return;

	m_context->getBatcher().render( EGL_RenderBatcher::TYPE_IMAGE, getShader(), pos, texcoords, nullptr, this, 1 );
}

void EGL_Image::blt( int x, int y, const void* pixels, int pitch, int mipLevel, int width, int height,
	const SurfaceFormat& format, const void* palette, const SurfaceFormat& paletteFormat )
{
	m_texture->blt( x, y, pixels, pitch, mipLevel, width, height, format, palette, paletteFormat );
}

void EGL_Image::clear()								{}
// Width and height are the requested sizes, not the padded texture's.
int EGL_Image::width() const						{return m_width;}
int EGL_Image::height() const						{return m_height;}
SurfaceFormat EGL_Image::format() const				{return m_texture->format();}
void EGL_Image::getData( void**, int* ) const		{}
Texture* EGL_Image::getTexture() const				{return m_texture;}

Shader* EGL_Image::getShader() const
{
	return m_context->getImageShader( m_texture->format().hasAlpha() );
}


} // gr
