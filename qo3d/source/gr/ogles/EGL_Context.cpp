/*
 * Implements the drawing context on OpenGL ES with two coordinate systems: screen coordinates in
 * the display orientation, which callers use, and the frame buffer's own rows. turnIntoFrameBuffer
 * gives the quarter turns between them. toTargetRect uses that turn and the frame buffer scale to
 * map viewports and clip rectangles, and setProjection prepends the matching rotation; render
 * targets skip both. Calls that change state the queued drawing depends on flush the batcher
 * first.
 */
#include "EGL_Context.h"
#include "EAGLBackbufferFrameBuffer.h"
#include "EGL_Primitive.h"
#include "EGL_Shader.h"
#include "EGL_stateCalls.h"
#include "EGL_Texture.h"
#include <gr/GraphicsException.h>
#include <lang/Math.h>
#include <math/float3x3.h>
#include <math.h>


namespace gr
{


// The display rotations, applied in clip space after the projection: they map
// (x, y) to (y, -x), (-x, -y) and (-y, x).
static const math::float4x4 rot90( math::float3x3(math::float3(0, 0, 1), -lang::Math::PI/2), math::float3(0, 0, 0) );
static const math::float4x4 rot180( math::float3x3(math::float3(0, 0, 1), lang::Math::PI), math::float3(0, 0, 0) );
static const math::float4x4 rot270( math::float3x3(math::float3(0, 0, 1), lang::Math::PI/2), math::float3(0, 0, 0) );

static bool swapsSides( Context::OrientationType orientation )
{
	return orientation == Context::ORIENTATION_90 || orientation == Context::ORIENTATION_270;
}

// Quarter turns of an orientation code; codes other than the four turn nothing.
static int quarterTurns( Context::OrientationType orientation )
{
	return orientation >= Context::ORIENTATION_NATIVE && orientation <= Context::ORIENTATION_270 ? int(orientation) : 0;
}

EGL_Context::EGL_Context( int width, int height, OrientationType orientation, void (*present)(),
	OrientationType frameBufferOrientation ) :
	m_cameraPos( 0, 0, 0, 0 ),
	m_batcher( this ),
	m_worldTm( 1.f ),
	m_viewTm( 1.f ),
	m_projTm( 1.f ),
	m_modelViewTm( 1.f ),
	m_customModelTm( 1.f ),
	m_viewport( -32000, -32000, 32000, 32000 ),
	m_width( 0 ),
	m_height( 0 ),
	m_nativeWidth( width ),
	m_nativeHeight( height ),
	m_frontFace( GL_CW ),
	m_customModelTmEnabled( false ),
	m_modelViewDirty( false ),
	m_orientation( ORIENTATION_NATIVE ),
	m_frameBufferOrientation( frameBufferOrientation ),
	m_frameBufferScaleX( 1.f ),
	m_frameBufferScaleY( 1.f ),
	m_renderTarget( nullptr ),
	m_time( 0.f ),
	m_fovScaleBias( 1, 0 ),
	m_present( present )
{
	// The call gives the name of a missing frame-buffer function, or null.
	const char* missing = gles::loadFramebufferFunctions();
	if ( missing )
		lang::throwError( GraphicsException(lang::Format("OpenGL ES function {0} not available", missing)) );

	state::frontFace( GL_CW );
	state::enable( GL_DEPTH_TEST );
	// m_width and m_height start at 0, so this first reset always sets the full-screen viewport;
	// setOrientation then changes it only for a non-native orientation.
	reset( width, height );
	setOrientation( orientation );
}

EGL_Context::~EGL_Context()
{
	m_batcher.reset();
	if ( m_renderTarget )
	{
		gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, EAGLBackbufferFrameBuffer );
		m_renderTarget = nullptr;
	}
	m_rectShader = nullptr;
	m_alphaRectShader = nullptr;
	m_imageShader = nullptr;
	m_alphaImageShader = nullptr;
	m_dynamicPrimitives.resize( 0 );
	m_shaderTemplates.resize( 0 );
	EGL_State::sm_current.m_capabilities.clear();
	EGL_State::sm_defaults.m_capabilities.clear();
}

int EGL_Context::width() const
{
	// m_width and m_height are the frame buffer's native size: a 320 x 480 buffer at
	// ORIENTATION_90 reports width 480 and height 320.
	return swapsSides(m_orientation) ? m_height : m_width;
}

int EGL_Context::height() const
{
	return swapsSides(m_orientation) ? m_width : m_height;
}

int EGL_Context::nativeWidth() const					{return m_nativeWidth;}
int EGL_Context::nativeHeight() const					{return m_nativeHeight;}
const Rect& EGL_Context::viewport() const				{return m_viewport;}
SurfaceFormat EGL_Context::surfaceFormat() const		{return SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5);}
float EGL_Context::time() const							{return m_time;}
const math::float3x4& EGL_Context::customModelTransform() const	{return m_customModelTm;}
bool EGL_Context::customModelTransformEnabled() const	{return m_customModelTmEnabled;}
const math::float4x4& EGL_Context::projectionTransform() const	{return m_projTm;}
const math::float2& EGL_Context::getFovScaleBias() const	{return m_fovScaleBias;}
Context::PlatformType EGL_Context::platform() const		{return PLATFORM_OPENGL_ES;}
Context::OrientationType EGL_Context::orientation() const	{return m_orientation;}
bool EGL_Context::ready() const							{return true;}
const lang::String& EGL_Context::shaderPath() const		{return m_shaderPath;}

void EGL_Context::setNativeSize( int width, int height )
{
	m_nativeWidth = width;
	m_nativeHeight = height;
}

void EGL_Context::setTime( float time )					{m_time = time;}
void EGL_Context::setShaderPath( const lang::String& path )	{m_shaderPath = path;}
void EGL_Context::setFovScaleBias( const math::float2& fov )	{m_fovScaleBias = fov;}
void EGL_Context::setCustomModelTransform( const math::float3x4& tm )	{m_customModelTm = tm;}
void EGL_Context::setCustomModelTransformEnabled( bool enabled )	{m_customModelTmEnabled = enabled;}
void EGL_Context::setWireframeEnabled( bool )			{}
void EGL_Context::beginScene()							{}
void EGL_Context::endScene()							{}

void EGL_Context::reset( int width, int height )
{
	if ( width == m_width && height == m_height )
		return;
	m_width = width;
	m_height = height;
	setViewport( Rect(0, 0, this->width(), this->height()) );
}

void EGL_Context::setOrientation( OrientationType orientation )
{
	if ( orientation == m_orientation )
		return;
	m_orientation = orientation;
	// The viewport is reset because its mapping depends on the orientation. The projection's turn
	// was fixed when setProjection ran, so it must be set again after this.
	setViewport( Rect(0, 0, width(), height()) );
}

void EGL_Context::setFrameBufferOrientation( OrientationType orientation )
{
	if ( orientation == m_frameBufferOrientation )
		return;
	m_frameBufferOrientation = orientation;
	setViewport( Rect(0, 0, width(), height()) );
}

void EGL_Context::setFrameBufferScale( float x, float y )
{
	if ( x == m_frameBufferScaleX && y == m_frameBufferScaleY )
		return;
	m_frameBufferScaleX = x;
	m_frameBufferScaleY = y;
	setViewport( Rect(0, 0, width(), height()) );
}

// The turn from the screen of the current orientation into the frame buffer: a
// frame buffer that is itself turned like the display needs no turn at all.
Context::OrientationType EGL_Context::turnIntoFrameBuffer() const
{
	// Adding 4 keeps the result non-negative: a native display on a frame buffer one quarter turn
	// round gives (0 - 1 + 4) % 4 = 3, and equal turns give 0.
	return OrientationType( (quarterTurns(m_orientation) - quarterTurns(m_frameBufferOrientation) + 4) % 4 );
}

// The height of the frame buffer as GL counts its rows.
int EGL_Context::frameBufferHeight() const
{
	return swapsSides(m_frameBufferOrientation) ? m_width : m_height;
}

// A rectangle in screen coordinates of the current orientation as GL's
// bottom-up box on the render target or the screen's frame buffer.
void EGL_Context::toTargetRect( const Rect& rect, int* x, int* y, int* w, int* h ) const
{
	int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
	// A render target only flips y, since GL counts rows from the bottom: on a 256-high target,
	// (0, 0)-(100, 50) gives y 206, w 100, h 50.
	if ( m_renderTarget )
	{
		*x = l;
		*y = m_renderTarget->height() - b;
		*w = r - l;
		*h = b - t;
		return;
	}

	const int W = width(), H = height();
	int left = l, top = t, right = r, bottom = b;
	// A 320 x 480 frame buffer shown at 90 degrees (W 480, H 320) turns (0, 0)-(100, 50) into left
	// 270, top 0, right 320, bottom 100, and so into x 270, y 480 - 100 = 380, w 50, h 100.
	switch ( turnIntoFrameBuffer() )
	{
	case ORIENTATION_90:	left = H - b; top = l; right = H - t; bottom = r; break;
	case ORIENTATION_180:	left = W - r; top = H - b; right = W - l; bottom = H - t; break;
	case ORIENTATION_270:	left = t; top = W - r; right = b; bottom = W - l; break;
	default: break;
	}
	// edges are scaled, not sizes, so that neighbouring boxes still meet without a gap
	const float sx = m_frameBufferScaleX;
	const float sy = m_frameBufferScaleY;
	// floorf(v + .5) rounds to nearest: at scale 0.5, edges 3 and 5 become 2 and 3, so a box
	// ending at 5 and one starting there both meet at 3.
	left = int( floorf(left * sx + .5f) );
	right = int( floorf(right * sx + .5f) );
	top = int( floorf(top * sy + .5f) );
	bottom = int( floorf(bottom * sy + .5f) );
	*x = left;
	*y = int( floorf(frameBufferHeight() * sy + .5f) ) - bottom;
	*w = right - left;
	*h = bottom - top;
}

void EGL_Context::setViewport( const Rect& rect )
{
	// Queued drawing still lands in the old viewport. m_viewport keeps screen coordinates for
	// viewport().
	m_batcher.flush();
	m_viewport = rect;
	int x, y, w, h;
	toTargetRect( rect, &x, &y, &w, &h );
	state::setViewport( x, y, w, h );
}

void EGL_Context::setClipRect( const Rect& rect )
{
	state::enable( GL_SCISSOR_TEST );
	int x, y, w, h;
	toTargetRect( rect, &x, &y, &w, &h );
	state::setScissor( x, y, w, h );
}

void EGL_Context::setRenderTarget( Texture* target )
{
	m_batcher.flush();
	// Holds the old target until the new frame buffer is bound and the function returns.
	lang::Ptr<Texture> previous = m_renderTarget;
	m_renderTarget = target;
	int w, h;
	if ( target )
	{
		EGL_Texture* texture = static_cast<EGL_Texture*>( target );
		gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, texture->frameBuffer() );
		w = target->width();
		h = target->height();
	}
	else
	{
		gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, EAGLBackbufferFrameBuffer );
		w = width();
		h = height();
	}
	setViewport( Rect(0, 0, w, h) );
}

void EGL_Context::setPerspectiveProjection( float fov, float znear, float zfar, float aspect )
{
	math::float4x4 proj;
	proj.setPerspectiveProjection( fov, znear, zfar, aspect );
	setProjection( proj );
}

void EGL_Context::setOrthographicProjection()
{
	setProjection( math::float4x4(1.f) );
}

void EGL_Context::setProjection( const math::float4x4& proj )
{
	m_projTm = proj;
	// Only the screen is turned. Multiplying from the left applies the rotation after the
	// projection, in clip space. projectionTransform returns the turned matrix.
	if ( !m_renderTarget )
	{
		switch ( turnIntoFrameBuffer() )
		{
		case ORIENTATION_90:	m_projTm = rot90 * proj; break;
		case ORIENTATION_180:	m_projTm = rot180 * proj; break;
		case ORIENTATION_270:	m_projTm = rot270 * proj; break;
		default: break;
		}
	}
	state::loadMatrix( GL_PROJECTION, m_projTm );
}

void EGL_Context::setWorldMatrix( const math::float4x4& tm )
{
	m_worldTm = tm;
	// Only a flag is set, so several matrix changes cost one multiply in applyModelViewMatrix.
	m_modelViewDirty = true;
}

void EGL_Context::setViewMatrix( const math::float4x4& tm )
{
	m_viewTm = tm;
	m_modelViewDirty = true;
}

void EGL_Context::applyViewMatrix()
{
	state::loadMatrix( GL_MODELVIEW, m_viewTm );
}

void EGL_Context::applyModelViewMatrix( const math::float4& v )
{
	if ( m_modelViewDirty )
	{
		m_modelViewTm = m_viewTm * m_worldTm;
		m_modelViewDirty = false;
	}

	const math::float4x4& mv = m_modelViewTm;
	math::float4x4 m;
	// Columns 0 to 2 are scaled by v.x and column 3 becomes the model-view applied to (v.y, v.z,
	// v.w, 1): an identity model-view with v = (2, 1, 0, 0) gives diagonal 2, 2, 2, 1 and
	// translation (1, 0, 0).
	for ( int r = 0 ; r < 4 ; ++r )
	{
		for ( int c = 0 ; c < 3 ; ++c )
			m(r, c) = mv(r, c) * v.x;
		m(r, 3) = mv(r, 0)*v.y + mv(r, 1)*v.z + mv(r, 2)*v.w + mv(r, 3);
	}
	state::loadMatrix( GL_MODELVIEW, m );
}

void EGL_Context::clear( unsigned color, bool colorBuffer, bool depthBuffer, bool stencilBuffer )
{
	m_batcher.flush();
	setClipRect( m_renderState2D.clipRect );

	GLbitfield mask = 0;
	if ( colorBuffer )
	{
		float rgba[4];
		getColorF( (int)color, rgba );
		state::clearColor( rgba );
		mask |= GL_COLOR_BUFFER_BIT;
	}
	if ( depthBuffer )
	{
		// glClear skips the depth buffer while depth writes are masked, so writes are enabled for
		// the clear and then left disabled, whatever they were before.
		state::depthMask( true );
		mask |= GL_DEPTH_BUFFER_BIT;
	}
	if ( stencilBuffer )
		mask |= GL_STENCIL_BUFFER_BIT;
	if ( mask )
		gles::glClear( mask );
	if ( depthBuffer )
		state::depthMask( false );
}

void EGL_Context::present()
{
	m_batcher.flush();
	m_present();
}

void EGL_Context::flipWindingOrder()
{
	// Queued triangles keep their winding. The order starts at GL_CW and toggles between GL_CW and
	// GL_CCW.
	m_batcher.flush();
	m_frontFace = m_frontFace == GL_CCW ? GL_CW : GL_CCW;
	state::frontFace( m_frontFace );
}


} // gr
