/*
 * Implements LandscapeView with SDL and OpenGL ES 1. The constructor makes a square power-of-two
 * texture, with an optional depth buffer, attaches them to a frame buffer object and publishes it
 * through EAGLBackbufferFrameBuffer as the engine's screen. Each present draws that texture over
 * the whole window as one quad, with texture coordinates from deviceFromWindow, inside a
 * SavedState that restores the fixed-function state afterwards. It then swaps and binds the device
 * frame buffer again. release undoes the constructor and serves both the failure path and the
 * destructor.
 */
#include <framework/iphone/LandscapeView.h>
#include <gr/ogles/gles.h>
#include <gr/ogles/EAGLBackbufferFrameBuffer.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <SDL.h>
#include <GLES/gl.h>
#include <GLES/glext.h>


namespace framework
{


namespace
{


// Orientation codes of the rendering context.
const int ORIENTATION_90 = 1;
// Any value other than these three is treated as no turn by deviceFromWindow and present.
const int ORIENTATION_180 = 2;
const int ORIENTATION_270 = 3;

// Smallest power of two not below n: 768 gives 1024, 1024 stays 1024, and n of 1 or less gives 1.
int powerOfTwoAtLeast( int n )
{
	int p = 1;
	while ( p < n )
		p <<= 1;
	return p;
}

SDL_Window* sdlWindow( void* window )
{
	return static_cast<SDL_Window*>( window );
}


} // namespace


// The texture side is the device's longer side rounded up to a power of two, so a 768 by 1024
// device gets a 1024 square. The device picture uses texels from the corner at (0, 0) up to the
// device's size.
LandscapeView::LandscapeView( void* window, void* engineContext, int deviceWidth, int deviceHeight, bool depth ) :
	m_window( window ),
	m_engineContext( engineContext ),
	m_deviceWidth( deviceWidth ),
	m_deviceHeight( deviceHeight ),
	m_textureSize( powerOfTwoAtLeast(deviceWidth > deviceHeight ? deviceWidth : deviceHeight) ),
	m_framebuffer( 0 ),
	m_texture( 0 ),
	m_depthbuffer( 0 )
{
	// A non-null result names the missing function and ends construction before any GL object is
	// made.
	const char* missing = gr::gles::loadFramebufferFunctions();
	if ( missing )
		lang::throwError( lang::Exception( lang::Format("Frame buffer objects are missing: {0}", missing) ) );

	// A texture of a power-of-two size that the device's screen fits in, from its corner.
	glGenTextures( 1, &m_texture );
	glBindTexture( GL_TEXTURE_2D, m_texture );
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR );
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR );
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE );
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE );
	// Null data only reserves the storage; drawing into the frame buffer fills it.
	glTexImage2D( GL_TEXTURE_2D, 0, GL_RGBA, m_textureSize, m_textureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr );
	glBindTexture( GL_TEXTURE_2D, 0 );

	gr::gles::glGenFramebuffersOES( 1, &m_framebuffer );
	gr::gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, m_framebuffer );
	gr::gles::glFramebufferTexture2DOES( GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_texture, 0 );
	if ( depth )
	{
		gr::gles::glGenRenderbuffersOES( 1, &m_depthbuffer );
		gr::gles::glBindRenderbufferOES( GL_RENDERBUFFER_OES, m_depthbuffer );
		// The depth buffer takes the texture's square size, so both attachments cover the same
		// area.
		gr::gles::glRenderbufferStorageOES( GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, m_textureSize, m_textureSize );
		gr::gles::glFramebufferRenderbufferOES( GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_depthbuffer );
	}
	// Throwing from the constructor means the destructor never runs, so release must free the
	// objects made so far before the throw.
	if ( gr::gles::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES )
	{
		release();
		lang::throwError( lang::Exception( lang::Format("The device-sized frame buffer is incomplete") ) );
	}

	gr::gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, m_framebuffer );
	// From here the engine's screen frame buffer is this one; release clears the global again only
	// while it still names this buffer.
	EAGLBackbufferFrameBuffer = m_framebuffer;
}

LandscapeView::~LandscapeView()
{
	release();
}

void LandscapeView::release()
{
	// A different frame buffer published since is left in place.
	if ( EAGLBackbufferFrameBuffer == m_framebuffer )
		EAGLBackbufferFrameBuffer = 0;
	// Binds the window's frame buffer, so none of the objects below is bound when it is deleted.
	gr::gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, 0 );
	if ( m_depthbuffer )
		gr::gles::glDeleteRenderbuffersOES( 1, &m_depthbuffer );
	if ( m_framebuffer )
		gr::gles::glDeleteFramebuffersOES( 1, &m_framebuffer );
	if ( m_texture )
		glDeleteTextures( 1, &m_texture );
	// Zeroed handles make a second release do nothing but the unbinding.
	m_depthbuffer = m_framebuffer = m_texture = 0;
}

bool LandscapeView::setSwapInterval( int interval )
{
	// SDL reports success as 0, and the call acts on the current GL context rather than on
	// m_window.
	return SDL_GL_SetSwapInterval( interval ) == 0;
}

// Example with a 768 by 1024 device at orientation 1: the window is 1024 wide and 768 high, window
// point (0, 0) gives device point (768, 0), and (1024, 768) gives (0, 1024).
void LandscapeView::deviceFromWindow( int orientation, int deviceWidth, int deviceHeight,
	float x, float y, float* deviceX, float* deviceY )
{
	// the inverse of the context's turn from device points to screen points
	switch ( orientation )
	{
	case ORIENTATION_90:	*deviceX = float( deviceWidth ) - y; *deviceY = x; break;
	case ORIENTATION_180:	*deviceX = float( deviceWidth ) - x; *deviceY = float( deviceHeight ) - y; break;
	case ORIENTATION_270:	*deviceX = y; *deviceY = float( deviceHeight ) - x; break;
	default:				*deviceX = x; *deviceY = y; break;
	}
}

namespace
{


/**
 * The GL state that turning the picture changes, kept from the engine's context and put
 * back afterwards, so that the engine's own record of the GL state stays true.
 */
class SavedState
{
public:
	// Must be made while the engine's context is current and before any change. The frame buffer
	// binding and pack alignment are not saved, because present sets them again itself.
	SavedState()
	{
		glGetIntegerv( GL_VIEWPORT, m_viewport );
		for ( int i = 0 ; i < CAPABILITY_COUNT ; ++i )
			m_enabled[i] = glIsEnabled( CAPABILITIES[i] );
		glGetIntegerv( GL_MATRIX_MODE, &m_matrixMode );
		glGetFloatv( GL_PROJECTION_MATRIX, m_projection );
		glGetFloatv( GL_MODELVIEW_MATRIX, m_modelview );
		glGetFloatv( GL_CURRENT_COLOR, m_color );
		glGetIntegerv( GL_ACTIVE_TEXTURE, &m_activeTexture );
		glGetIntegerv( GL_CLIENT_ACTIVE_TEXTURE, &m_clientActiveTexture );
		glGetIntegerv( GL_MAX_TEXTURE_UNITS, &m_units );
		// Clamping keeps the per-unit arrays in bounds; units past the eighth are neither saved
		// nor touched by onlyFirstUnit.
		if ( m_units > MAX_UNITS )
			m_units = MAX_UNITS;
		// Each unit is made active in both the server and client selectors to read its flags.
		// Afterwards unit 0 is active again, so the binding, environment mode and texture matrix
		// read next belong to unit 0, the only unit present draws with.
		for ( int unit = 0 ; unit < m_units ; ++unit )
		{
			glActiveTexture( GL_TEXTURE0 + unit );
			glClientActiveTexture( GL_TEXTURE0 + unit );
			m_texturing[unit] = glIsEnabled( GL_TEXTURE_2D );
			m_texcoordArray[unit] = glIsEnabled( GL_TEXTURE_COORD_ARRAY );
		}
		glActiveTexture( GL_TEXTURE0 );
		glClientActiveTexture( GL_TEXTURE0 );
		glGetIntegerv( GL_TEXTURE_BINDING_2D, &m_texture );
		glGetTexEnviv( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m_envMode );
		glGetFloatv( GL_TEXTURE_MATRIX, m_textureMatrix );
		m_vertexArray = glIsEnabled( GL_VERTEX_ARRAY );
		m_colorArray = glIsEnabled( GL_COLOR_ARRAY );
		m_normalArray = glIsEnabled( GL_NORMAL_ARRAY );
		glGetIntegerv( GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer );
		glGetIntegerv( GL_ELEMENT_ARRAY_BUFFER_BINDING, &m_elementBuffer );
		readPointer( GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
			GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER, &m_vertexPointer );
		readPointer( GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE,
			GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER, &m_texcoordPointer );
	}

	~SavedState()
	{
		// Order matters here. The texture matrix is loaded before the matrix mode is put back.
		// Both pointers are written before the array buffer binding is restored, because each
		// pointer write rebinds GL_ARRAY_BUFFER. The active units are restored last, after the
		// per-unit flags.
		glViewport( m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3] );
		for ( int i = 0 ; i < CAPABILITY_COUNT ; ++i )
			setEnabled( CAPABILITIES[i], m_enabled[i] );
		glMatrixMode( GL_PROJECTION );
		glLoadMatrixf( m_projection );
		glMatrixMode( GL_MODELVIEW );
		glLoadMatrixf( m_modelview );
		glColor4f( m_color[0], m_color[1], m_color[2], m_color[3] );

		glActiveTexture( GL_TEXTURE0 );
		glClientActiveTexture( GL_TEXTURE0 );
		glMatrixMode( GL_TEXTURE );
		glLoadMatrixf( m_textureMatrix );
		glMatrixMode( m_matrixMode );
		glBindTexture( GL_TEXTURE_2D, m_texture );
		glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_envMode );
		writePointer( m_texcoordPointer, false );
		writePointer( m_vertexPointer, true );
		glBindBuffer( GL_ARRAY_BUFFER, m_arrayBuffer );
		glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer );
		setClientState( GL_VERTEX_ARRAY, m_vertexArray );
		setClientState( GL_COLOR_ARRAY, m_colorArray );
		setClientState( GL_NORMAL_ARRAY, m_normalArray );
		for ( int unit = 0 ; unit < m_units ; ++unit )
		{
			glActiveTexture( GL_TEXTURE0 + unit );
			glClientActiveTexture( GL_TEXTURE0 + unit );
			setEnabled( GL_TEXTURE_2D, m_texturing[unit] );
			setClientState( GL_TEXTURE_COORD_ARRAY, m_texcoordArray[unit] );
		}
		glActiveTexture( m_activeTexture );
		glClientActiveTexture( m_clientActiveTexture );
	}

	/** Texture units other than the first neither texture nor read coordinates while turning. */
	void onlyFirstUnit() const
	{
		for ( int unit = 1 ; unit < m_units ; ++unit )
		{
			glActiveTexture( GL_TEXTURE0 + unit );
			glClientActiveTexture( GL_TEXTURE0 + unit );
			glDisable( GL_TEXTURE_2D );
			glDisableClientState( GL_TEXTURE_COORD_ARRAY );
		}
		glActiveTexture( GL_TEXTURE0 );
		glClientActiveTexture( GL_TEXTURE0 );
	}

	SavedState( const SavedState& ) = delete;
	SavedState& operator=( const SavedState& ) = delete;

	static const int	CAPABILITY_COUNT = 10;
	static const GLenum	CAPABILITIES[CAPABILITY_COUNT];

private:
	static const int	MAX_UNITS = 8;

	struct Pointer
	{
		GLint		size;
		GLint		type;
		GLint		stride;
		GLint		buffer;
		GLvoid*		data;
	};

	GLint		m_viewport[4];
	GLboolean	m_enabled[CAPABILITY_COUNT];
	GLint		m_matrixMode;
	GLfloat		m_projection[16];
	GLfloat		m_modelview[16];
	GLfloat		m_textureMatrix[16];
	GLfloat		m_color[4];
	GLint		m_activeTexture;
	GLint		m_clientActiveTexture;
	GLint		m_units;
	GLboolean	m_texturing[MAX_UNITS];
	GLboolean	m_texcoordArray[MAX_UNITS];
	GLint		m_texture;
	GLint		m_envMode;
	GLboolean	m_vertexArray;
	GLboolean	m_colorArray;
	GLboolean	m_normalArray;
	GLint		m_arrayBuffer;
	GLint		m_elementBuffer;
	Pointer		m_vertexPointer;
	Pointer		m_texcoordPointer;

	// When the recorded buffer is non-zero, the pointer is an offset into it, so writePointer
	// binds that buffer first to give the pointer the same meaning.
	static void readPointer( GLenum size, GLenum type, GLenum stride, GLenum buffer, GLenum data, Pointer* p )
	{
		glGetIntegerv( size, &p->size );
		glGetIntegerv( type, &p->type );
		glGetIntegerv( stride, &p->stride );
		glGetIntegerv( buffer, &p->buffer );
		glGetPointerv( data, &p->data );
	}

	static void writePointer( const Pointer& p, bool vertex )
	{
		glBindBuffer( GL_ARRAY_BUFFER, p.buffer );
		if ( vertex )
			glVertexPointer( p.size, p.type, p.stride, p.data );
		else
			glTexCoordPointer( p.size, p.type, p.stride, p.data );
	}

	static void setEnabled( GLenum cap, GLboolean on )
	{
		if ( on )
			glEnable( cap );
		else
			glDisable( cap );
	}

	static void setClientState( GLenum array, GLboolean on )
	{
		if ( on )
			glEnableClientState( array );
		else
			glDisableClientState( array );
	}
};

// present disables all ten of these for the quad, and m_enabled follows the same order.
const GLenum SavedState::CAPABILITIES[CAPABILITY_COUNT] =
{
	GL_BLEND, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_CULL_FACE, GL_STENCIL_TEST,
	GL_LIGHTING, GL_FOG, GL_COLOR_LOGIC_OP, GL_COLOR_MATERIAL,
};


} // namespace


void LandscapeView::present( int orientation, std::vector<uint8_t>* shot, int* shotWidth, int* shotHeight )
{
	int width = 0;
	int height = 0;
	SDL_GL_GetDrawableSize( sdlWindow(m_window), &width, &height );
	// At 90 or 270 degrees the screen's sides are the device's sides swapped.
	const bool turned = orientation == ORIENTATION_90 || orientation == ORIENTATION_270;
	const float screenWidth = float( turned ? m_deviceHeight : m_deviceWidth );
	const float screenHeight = float( turned ? m_deviceWidth : m_deviceHeight );

	// window corners in the order top-left, top-right, bottom-left, bottom-right
	const float corners[4][2] = { {0, 0}, {screenWidth, 0}, {0, screenHeight}, {screenWidth, screenHeight} };
	// Clip-space corners in the same order as corners, so a four-vertex triangle strip covers the
	// whole viewport.
	const GLfloat positions[8] = { -1, 1,  1, 1,  -1, -1,  1, -1 };
	GLfloat texcoords[8];
	const float size = float( m_textureSize );
	// Example at orientation 0 with a 768 by 1024 device and a 1024 texture: top-left (0, 0) gives
	// texture coordinates (0, 1), and bottom-right (768, 1024) gives (0.75, 0), so only the
	// device's part of the texture shows.
	for ( int i = 0 ; i < 4 ; ++i )
	{
		float px = 0.0f;
		float py = 0.0f;
		deviceFromWindow( orientation, m_deviceWidth, m_deviceHeight, corners[i][0], corners[i][1], &px, &py );
		// GL rows run bottom to top
		texcoords[i * 2] = px / size;
		texcoords[i * 2 + 1] = ( float(m_deviceHeight) - py ) / size;
	}

	{
		// The inner scope ends SavedState before the swap, so the engine's state is back before
		// SDL presents.
		SavedState saved;
		saved.onlyFirstUnit();
		// Draws into the window's own frame buffer across the full drawable, stretching the
		// picture without keeping its aspect.
		gr::gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, 0 );
		glViewport( 0, 0, width, height );
		for ( int i = 0 ; i < SavedState::CAPABILITY_COUNT ; ++i )
			glDisable( SavedState::CAPABILITIES[i] );
		glMatrixMode( GL_PROJECTION );
		glLoadIdentity();
		glMatrixMode( GL_MODELVIEW );
		glLoadIdentity();
		glMatrixMode( GL_TEXTURE );
		glLoadIdentity();
		glEnable( GL_TEXTURE_2D );
		glBindTexture( GL_TEXTURE_2D, m_texture );
		glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE );
		// With no buffer bound, the pointers below address the local arrays, which live only
		// during this call.
		glBindBuffer( GL_ARRAY_BUFFER, 0 );
		glDisableClientState( GL_COLOR_ARRAY );
		glDisableClientState( GL_NORMAL_ARRAY );
		glEnableClientState( GL_VERTEX_ARRAY );
		glEnableClientState( GL_TEXTURE_COORD_ARRAY );
		glVertexPointer( 2, GL_FLOAT, 0, positions );
		glTexCoordPointer( 2, GL_FLOAT, 0, texcoords );
		glDrawArrays( GL_TRIANGLE_STRIP, 0, 4 );

		// The read comes after the draw and before the swap, from the window's back buffer. With a
		// zero-sized drawable, the shot and its sizes are left as they were.
		if ( shot && width > 0 && height > 0 )
		{
			shot->resize( size_t(width) * height * 4 );
			GLint alignment = 4;
			glGetIntegerv( GL_PACK_ALIGNMENT, &alignment );
			// Alignment 1 packs rows at exactly width times 4 bytes, the size given to resize; the
			// previous alignment is put back afterwards.
			glPixelStorei( GL_PACK_ALIGNMENT, 1 );
			glReadPixels( 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shot->data() );
			glPixelStorei( GL_PACK_ALIGNMENT, alignment );
			*shotWidth = width;
			*shotHeight = height;
		}
	}
	SDL_GL_SwapWindow( sdlWindow(m_window) );
	// Binds the device frame buffer again, so the engine's next frame draws into the texture.
	gr::gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, m_framebuffer );
}


} // framework
