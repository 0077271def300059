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
const int ORIENTATION_180 = 2;
const int ORIENTATION_270 = 3;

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


LandscapeView::LandscapeView( void* window, void* engineContext, int deviceWidth, int deviceHeight, bool depth ) :
	m_window( window ),
	m_engineContext( engineContext ),
	m_presentContext( nullptr ),
	m_deviceWidth( deviceWidth ),
	m_deviceHeight( deviceHeight ),
	m_textureSize( powerOfTwoAtLeast(deviceWidth > deviceHeight ? deviceWidth : deviceHeight) ),
	m_framebuffer( 0 ),
	m_texture( 0 ),
	m_depthbuffer( 0 )
{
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
	glTexImage2D( GL_TEXTURE_2D, 0, GL_RGBA, m_textureSize, m_textureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr );
	glBindTexture( GL_TEXTURE_2D, 0 );

	gr::gles::glGenFramebuffersOES( 1, &m_framebuffer );
	gr::gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, m_framebuffer );
	gr::gles::glFramebufferTexture2DOES( GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_texture, 0 );
	if ( depth )
	{
		gr::gles::glGenRenderbuffersOES( 1, &m_depthbuffer );
		gr::gles::glBindRenderbufferOES( GL_RENDERBUFFER_OES, m_depthbuffer );
		gr::gles::glRenderbufferStorageOES( GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, m_textureSize, m_textureSize );
		gr::gles::glFramebufferRenderbufferOES( GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_depthbuffer );
	}
	if ( gr::gles::glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES )
	{
		release();
		lang::throwError( lang::Exception( lang::Format("The device-sized frame buffer is incomplete") ) );
	}

	SDL_GL_SetAttribute( SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1 );
	m_presentContext = SDL_GL_CreateContext( sdlWindow(window) );
	SDL_GL_SetAttribute( SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0 );
	if ( !m_presentContext )
	{
		lang::String error = SDL_GetError();
		SDL_GL_MakeCurrent( sdlWindow(window), static_cast<SDL_GLContext>(engineContext) );
		release();
		lang::throwError( lang::Exception( lang::Format("Failed to create the presenting GL context: {0}", error) ) );
	}
	SDL_GL_MakeCurrent( sdlWindow(window), static_cast<SDL_GLContext>(engineContext) );
	gr::gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, m_framebuffer );
	EAGLBackbufferFrameBuffer = m_framebuffer;
}

LandscapeView::~LandscapeView()
{
	if ( m_presentContext )
		SDL_GL_DeleteContext( static_cast<SDL_GLContext>(m_presentContext) );
	SDL_GL_MakeCurrent( sdlWindow(m_window), static_cast<SDL_GLContext>(m_engineContext) );
	release();
}

void LandscapeView::release()
{
	if ( EAGLBackbufferFrameBuffer == m_framebuffer )
		EAGLBackbufferFrameBuffer = 0;
	gr::gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, 0 );
	if ( m_depthbuffer )
		gr::gles::glDeleteRenderbuffersOES( 1, &m_depthbuffer );
	if ( m_framebuffer )
		gr::gles::glDeleteFramebuffersOES( 1, &m_framebuffer );
	if ( m_texture )
		glDeleteTextures( 1, &m_texture );
	m_depthbuffer = m_framebuffer = m_texture = 0;
}

bool LandscapeView::setSwapInterval( int interval )
{
	SDL_GL_MakeCurrent( sdlWindow(m_window), static_cast<SDL_GLContext>(m_presentContext) );
	bool set = SDL_GL_SetSwapInterval( interval ) == 0;
	SDL_GL_MakeCurrent( sdlWindow(m_window), static_cast<SDL_GLContext>(m_engineContext) );
	return set;
}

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

void LandscapeView::present( int orientation, std::vector<uint8_t>* shot, int* shotWidth, int* shotHeight )
{
	// the picture must be complete before the other context reads it
	glFinish();
	SDL_GL_MakeCurrent( sdlWindow(m_window), static_cast<SDL_GLContext>(m_presentContext) );

	int width = 0;
	int height = 0;
	SDL_GL_GetDrawableSize( sdlWindow(m_window), &width, &height );
	const bool turned = orientation == ORIENTATION_90 || orientation == ORIENTATION_270;
	const float screenWidth = float( turned ? m_deviceHeight : m_deviceWidth );
	const float screenHeight = float( turned ? m_deviceWidth : m_deviceHeight );

	// window corners in the order top-left, top-right, bottom-left, bottom-right
	const float corners[4][2] = { {0, 0}, {screenWidth, 0}, {0, screenHeight}, {screenWidth, screenHeight} };
	const GLfloat positions[8] = { -1, 1,  1, 1,  -1, -1,  1, -1 };
	GLfloat texcoords[8];
	const float size = float( m_textureSize );
	for ( int i = 0 ; i < 4 ; ++i )
	{
		float px = 0.0f;
		float py = 0.0f;
		deviceFromWindow( orientation, m_deviceWidth, m_deviceHeight, corners[i][0], corners[i][1], &px, &py );
		// GL rows run bottom to top
		texcoords[i * 2] = px / size;
		texcoords[i * 2 + 1] = ( float(m_deviceHeight) - py ) / size;
	}

	glViewport( 0, 0, width, height );
	glClearColor( 0, 0, 0, 1 );
	glClear( GL_COLOR_BUFFER_BIT );
	glMatrixMode( GL_PROJECTION );
	glLoadIdentity();
	glMatrixMode( GL_MODELVIEW );
	glLoadIdentity();
	glEnable( GL_TEXTURE_2D );
	glBindTexture( GL_TEXTURE_2D, m_texture );
	glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE );
	glEnableClientState( GL_VERTEX_ARRAY );
	glEnableClientState( GL_TEXTURE_COORD_ARRAY );
	glVertexPointer( 2, GL_FLOAT, 0, positions );
	glTexCoordPointer( 2, GL_FLOAT, 0, texcoords );
	glDrawArrays( GL_TRIANGLE_STRIP, 0, 4 );
	glBindTexture( GL_TEXTURE_2D, 0 );

	if ( shot && width > 0 && height > 0 )
	{
		shot->resize( size_t(width) * height * 4 );
		glPixelStorei( GL_PACK_ALIGNMENT, 1 );
		glReadPixels( 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shot->data() );
		*shotWidth = width;
		*shotHeight = height;
	}
	SDL_GL_SwapWindow( sdlWindow(m_window) );
	SDL_GL_MakeCurrent( sdlWindow(m_window), static_cast<SDL_GLContext>(m_engineContext) );
}


} // framework
