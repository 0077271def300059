#include "EGL_Context.h"
#include <gr/Image.h>
#include <gr/Shader.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <io/PathName.h>
#include <math.h>


namespace gr
{


// Every two-dimensional vertex lies just in front of the near plane.
static const float DEPTH_2D = 0.001f;

void EGL_Context::begin2D()											{}
void EGL_Context::end2D()											{}
void EGL_Context::drawLine2D( unsigned, int*, int, int )			{}
void EGL_Context::drawCircle2D( unsigned, int, int, int, int )		{}
void EGL_Context::fillTriangle2D( unsigned, int, int, int, int, int, int )	{}
void EGL_Context::fillCircle2D( unsigned, int, int, int )			{}
void EGL_Context::texturizeTriangle2D( Image*, const math::float4&, int, int, int, int, int, int )	{}
void EGL_Context::texturizeCircle2D( Image*, const math::float4&, int, int, int )	{}

RenderState2D& EGL_Context::getRenderState2D()
{
	return m_renderState2D;
}

void EGL_Context::setRenderState2D( const RenderState2D& state )
{
	m_renderState2D = state;
}

void EGL_Context::getColorF( int color, float* rgba )
{
	SurfaceFormat dst( SurfaceFormat::SURFACE_A32B32G32R32F );
	dst.copyPixels( rgba, SurfaceFormat(), nullptr,
		SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), &color, SurfaceFormat(), nullptr, 1 );
}

/*
 * Maps the corners of an item placed at (x, y) through the two-dimensional
 * state to clip space (out) and, when screen is given, to screen pixels.
 * Returns false when the item lies wholly off the screen.
 */
bool EGL_Context::mapItem( int x, int y, const math::float2* corners, int count, math::float3* out, math::float2* screen ) const
{
	const RenderState2D& rs = m_renderState2D;
	const float fx = 2.f * rs.scale.x / (float)width();
	const float fy = -2.f * rs.scale.y / (float)height();
	bool allLeft = true, allBelow = true, allRight = true, allAbove = true;
	for ( int i = 0 ; i < count ; ++i )
	{
		const float a = corners[i].x - rs.pivot.x;
		const float b = corners[i].y - rs.pivot.y;
		const float X = (float)x + rs.translation.x + rs.pivot.x + a*rs.r00 + b*rs.r10;
		const float Y = (float)y + rs.translation.y + rs.pivot.y + a*rs.r01 + b*rs.r11;
		out[i] = math::float3( X*fx - 1.f, Y*fy + 1.f, DEPTH_2D );
		if ( screen )
			screen[i] = math::float2( X, Y );
		allLeft = allLeft && out[i].x < -1.f;
		allBelow = allBelow && out[i].y < -1.f;
		allRight = allRight && out[i].x >= 1.f;
		allAbove = allAbove && out[i].y >= 1.f;
	}
	return !(allLeft || allBelow || allRight || allAbove);
}

Shader* EGL_Context::getRectShader( bool blended )
{
	lang::Ptr<Shader>& shader = blended ? m_alphaRectShader : m_rectShader;
	if ( !shader )
	{
		io::PathName path( m_shaderPath, blended ? "sprite-alphaplain" : "sprite-plain" );
		shader = createShader( path.toString(), 0 );
	}
	return shader;
}

// The four corners of a rectangle in the order c0 c1 c2 c3 the batcher expects.
static void rectCorners( float width, float height, math::float2* corners )
{
	corners[0] = math::float2( 0, 0 );
	corners[1] = math::float2( width, 0 );
	corners[2] = math::float2( 0, height );
	corners[3] = math::float2( width, height );
}

void EGL_Context::fillRect2D( unsigned color, int x, int y, int width, int height )
{
	math::float2 corners[4];
	math::float3 pos[4];
	rectCorners( (float)width, (float)height, corners );
	if ( !mapItem(x, y, corners, 4, pos, nullptr) )
		return;

	float rgba[4];
	getColorF( (int)color, rgba );
	const math::float4 c( rgba[0]*255.f, rgba[1]*255.f, rgba[2]*255.f, rgba[3]*255.f );
	const math::float4 colors[4] = {c, c, c, c};
	Shader* shader = getRectShader( rgba[3] != 1.f || m_renderState2D.alphaFactor != 1.f );
	m_batcher.render( EGL_RenderBatcher::TYPE_RECT, shader, pos, nullptr, colors, nullptr, 1 );
}

void EGL_Context::drawLine2D( unsigned color, int x0, int y0, int x1, int y1, int width )
{
	const float dx = (float)(x1 - x0);
	const float dy = (float)(y1 - y0);
	if ( dx == 0.f && dy == 0.f )
		return;

	const math::float2 points[2] = {math::float2(0, 0), math::float2(dx, dy)};
	math::float3 pos[2];
	if ( !mapItem(x0, y0, points, 2, pos, nullptr) )
		return;

	float rgba[4];
	getColorF( (int)color, rgba );
	const math::float4 c( rgba[0]*255.f, rgba[1]*255.f, rgba[2]*255.f, rgba[3]*255.f );
	const math::float4 colors[2] = {c, c};

	// The thickness runs across the line, so it takes the scale of the other axis.
	const float len = sqrtf( dx*dx + dy*dy );
	const float nx = dx / len, ny = dy / len;
	const math::float2& scale = m_renderState2D.scale;
	int lineWidth = (int)( (float)width * (nx*nx*scale.y + ny*ny*scale.x) );
	if ( lineWidth < 1 )
		lineWidth = 1;
	lineWidth = scaleLineWidthToFrameBuffer( lineWidth, nx, ny );

	Shader* shader = getRectShader( rgba[3] != 1.f || m_renderState2D.alphaFactor != 1.f );
	m_batcher.render( EGL_RenderBatcher::TYPE_LINE, shader, pos, nullptr, colors, nullptr, lineWidth );
}

// Lines are as much thinner in a scaled frame buffer as everything else is smaller,
// across the line in the frame buffer's axes, so a quarter turn into it swaps them.
int EGL_Context::scaleLineWidthToFrameBuffer( int lineWidth, float nx, float ny ) const
{
	if ( m_renderTarget || (m_frameBufferScaleX == 1.f && m_frameBufferScaleY == 1.f) )
		return lineWidth;
	const OrientationType turn = turnIntoFrameBuffer();
	const bool swapped = turn == ORIENTATION_90 || turn == ORIENTATION_270;
	const float alongX = swapped ? ny : nx;
	const float alongY = swapped ? nx : ny;
	const float across = alongX*alongX*m_frameBufferScaleY + alongY*alongY*m_frameBufferScaleX;
	const int scaled = (int)floorf( (float)lineWidth * across + .5f );
	return scaled < 1 ? 1 : scaled;
}

void EGL_Context::texturizeRect2D( Image* image, const math::float4& mapping, int x, int y, int width, int height )
{
	math::float2 corners[4];
	math::float2 screen[4];
	math::float3 pos[4];
	rectCorners( (float)width, (float)height, corners );
	if ( !mapItem(x, y, corners, 4, pos, screen) )
		return;

	// The texture is fixed to the screen: one repetition covers mapping.x by
	// mapping.y pixels, shifted by (mapping.z, mapping.w).
	const Texture* texture = image->getTexture();
	const float su = (float)texture->width() / (mapping.x * (float)image->width());
	const float sv = (float)texture->height() / (mapping.y * (float)image->height());
	math::float2 uv[4];
	for ( int i = 0 ; i < 4 ; ++i )
		uv[i] = math::float2( (screen[i].x + mapping.z) * su, (screen[i].y + mapping.w) * sv );
	m_batcher.render( EGL_RenderBatcher::TYPE_IMAGE, image->getShader(), pos, uv, nullptr, image, 1 );
}


} // gr
