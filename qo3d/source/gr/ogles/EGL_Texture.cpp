/*
 * Manages a GL ES texture object and, for a render target, a frame buffer with a 16-bit depth
 * render buffer. allocate checks size and format against the driver, then creates the texture; for
 * uncompressed formats it also creates empty storage for levels 0 to mipmaps. Compressed formats
 * get their storage only from blt. When the context has texture shadowing on, blt keeps a copy of
 * each upload, so restore can rebuild the texture from the kept constructor arguments and replay
 * those uploads in order. Each operation leaves unit 0's binding at 0.
 */
#include "EGL_Texture.h"
#include "EGL_Context.h"
#include "EGL_stateCalls.h"
#include <gr/GraphicsException.h>
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <string.h>


namespace gr
{


static void unbind()
{
	state::bindTexture( 0 );
}

// The GL error raised since the last check, if any, as an exception naming what was done.
static void checkGLError( const char* what )
{
	GLenum error = gles::glGetError();
	if ( error != GL_NO_ERROR )
		lang::throwError( GraphicsException(lang::Format("OpenGL ES error 0x{0,x} in {1}", (int)error, what)) );
}

// Errors left by earlier calls belong to somebody else; GL keeps at most one per kind.
static void clearGLErrors()
{
	// The bound of eight keeps the loop finite even if GL keeps reporting errors.
	for ( int i = 0 ; i < 8 && gles::glGetError() != GL_NO_ERROR ; ++i ) {}
}

// Counts how often the larger side halves to reach 1, which is the index of the last mip level.
// For example, 256x64 gives 8 and 1x1 gives 0.
static int fullMipLevels( int width, int height )
{
	int size = width > height ? width : height;
	int levels = 0;
	while ( size > 1 )
	{
		size >>= 1;
		++levels;
	}
	return levels;
}

// The kept values are what restore passes back to allocate.
EGL_Texture::EGL_Texture( EGL_Context* context, int width, int height, int mipmaps,
	const SurfaceFormat& format, EGL_Palette* pal, int usage ) :
	m_tex( 0 ),
	m_fbo( 0 ),
	m_depth( 0 ),
	m_width( width ),
	m_height( height ),
	m_format( format ),
	m_context( context ),
	m_keptWidth( width ),
	m_keptHeight( height ),
	m_keptMipmaps( mipmaps ),
	m_keptFormat( format ),
	m_keptPalette( nullptr ),
	m_keptUsage( usage ),
	m_restoring( false )
{
	allocate( context, width, height, mipmaps, format, pal, usage );
}

EGL_Texture::~EGL_Texture()
{
	// The texture leaves the context's list before its GL objects are freed.
	if ( m_context )
		m_context->removeTexture( this );
	deallocate();
}

// Any format not listed prints a message and yields 0 and 0. Compressed formats leave the type at
// 0, because glCompressedTexImage2D takes no type.
void EGL_Texture::getGLFormat( const SurfaceFormat& format, int* glFormat, int* glType )
{
	int f = 0, t = 0;
	switch ( format.type() )
	{
	case SurfaceFormat::SURFACE_R8G8B8:
	case SurfaceFormat::SURFACE_B8G8R8:		f = GL_RGB; t = GL_UNSIGNED_BYTE; break;
	case SurfaceFormat::SURFACE_A8R8G8B8:
	case SurfaceFormat::SURFACE_A8B8G8R8:	f = GL_RGBA; t = GL_UNSIGNED_BYTE; break;
	case SurfaceFormat::SURFACE_R5G6B5:		f = GL_RGB; t = GL_UNSIGNED_SHORT_5_6_5; break;
	case SurfaceFormat::SURFACE_P8:
	case SurfaceFormat::SURFACE_L8:			f = GL_LUMINANCE; t = GL_UNSIGNED_BYTE; break;
	case SurfaceFormat::SURFACE_A8L8:		f = GL_LUMINANCE_ALPHA; t = GL_UNSIGNED_BYTE; break;
	case SurfaceFormat::SURFACE_R4G4B4A4:	f = GL_RGBA; t = GL_UNSIGNED_SHORT_4_4_4_4; break;
	case SurfaceFormat::SURFACE_R5G5B5A1:	f = GL_RGBA; t = GL_UNSIGNED_SHORT_5_5_5_1; break;
	case SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP:	f = 0x8C01; break;
	case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP:	f = 0x8C03; break;
	case SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP:	f = 0x8C00; break;
	case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP:	f = 0x8C02; break;
	case SurfaceFormat::SURFACE_ETC1_RGB_4BPP:		f = 0x8D64; break;
	default:
		lang::Debug::printf( "Trying to create texture with undefined color format: %s\n", format.toString() );
		break;
	}
	*glFormat = f;
	*glType = t;
}

// Relies on the compressed formats lying contiguously in the enum. Formats in that range that
// getGLFormat does not map keep code 0, which never matches, so checkCompressedFormatSupported
// throws for them.
bool EGL_Texture::isCompressed( const SurfaceFormat& format )
{
	int type = (int)format.type();
	return type >= SurfaceFormat::SURFACE_DXT1 && type <= SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
}

/*
 * Compressed formats get their storage from blt, and GL ES has no way to ask
 * which compressed formats it takes but the list of their codes: a texture in
 * a format the GL lacks is refused here, so it never draws blank.
 */
static void checkCompressedFormatSupported( const SurfaceFormat& format, int glFormat )
{
	GLint count = 0;
	gles::glGetIntegerv( GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count );
	lang::Array<GLint> formats;
	// A count of zero or less leaves the list empty, so the format is refused.
	formats.resize( count > 0 ? count : 0 );
	if ( count > 0 )
		gles::glGetIntegerv( GL_COMPRESSED_TEXTURE_FORMATS, formats.data() );
	for ( int i = 0 ; i < formats.size() ; ++i )
		if ( formats[i] == glFormat && glFormat != 0 )
			return;
	lang::throwError( GraphicsException(lang::Format("Texture format {0} not supported by the OpenGL ES driver", format.toString())) );
}

void EGL_Texture::allocate( EGL_Context*, int width, int height, int mipmaps,
	const SurfaceFormat&, EGL_Palette*, int usage )
{
	// Freeing first means a second allocate, as from restore, does not leak the previous objects.
	deallocate();

	const int levels = fullMipLevels( width, height );
	GLint maxSize = 0;
	gles::glGetIntegerv( GL_MAX_TEXTURE_SIZE, &maxSize );
	// For example, with a maximum of 2048, a 4096x16 texture throws before any GL object is made.
	if ( width > maxSize || height > maxSize )
		lang::throwError( GraphicsException(lang::Format("Texture is too large: {0}x{1}, maximum supported size: {2}x{3}", width, height, maxSize, maxSize)) );

	int glFormat, glType;
	getGLFormat( m_format, &glFormat, &glType );
	if ( isCompressed(m_format) )
		checkCompressedFormatSupported( m_format, glFormat );
	else if ( glFormat == 0 )
		lang::throwError( GraphicsException(lang::Format("Texture format {0} not supported by the OpenGL ES driver", m_format.toString())) );

	// Errors already pending are cleared so checkGLError reports only errors from this storage.
	clearGLErrors();

	gles::glGenTextures( 1, &m_tex );
	state::activeTexture( 0 );
	state::bindTexture( m_tex );
	try
	{
		// The mipmap filter is used only when mipmaps equals the full chain. For 256x256, mipmaps
		// 8 gets GL_LINEAR_MIPMAP_NEAREST and mipmaps 3 gets GL_LINEAR; GL ES treats a mipmap
		// filter with missing levels as an incomplete texture.
		gles::glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps == levels ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR );
		gles::glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR );
		if ( !isCompressed(m_format) )
		{
			for ( int level = 0 ; level <= mipmaps ; ++level )
			{
				// Each level halves both sides, clamped to 1: for 256x64, level 7 is 2x1 and level
				// 8 is 1x1. Null data allocates storage with no contents.
				int w = width >> level, h = height >> level;
				gles::glTexImage2D( GL_TEXTURE_2D, level, glFormat, w > 0 ? w : 1, h > 0 ? h : 1,
					0, glFormat, glType, nullptr );
			}
			checkGLError( "texture storage" );
		}
		// Made while the new texture is still bound, because makeRenderTarget sets wrap modes on
		// the bound texture.
		if ( usage & USAGE_RENDERTARGET )
			makeRenderTarget();
	}
	catch ( ... )
	{
		// Any throw frees whatever texture, frame buffer and depth buffer exist so far.
		deallocate();
		throw;
	}
	unbind();
}

/*
 * Makes the frame buffer with its depth buffer, starts it magenta, and binds
 * again the frame buffer and render buffer that were bound before: the
 * screen's, while a frame is drawn, which the shell presents from.
 */
void EGL_Texture::makeRenderTarget()
{
	GLint previousFrameBuffer = 0, previousRenderBuffer = 0;
	gles::glGetIntegerv( GL_FRAMEBUFFER_BINDING_OES, &previousFrameBuffer );
	gles::glGetIntegerv( GL_RENDERBUFFER_BINDING_OES, &previousRenderBuffer );

	gles::glGenFramebuffersOES( 1, &m_fbo );
	gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, m_fbo );
	gles::glFramebufferTexture2DOES( GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_tex, 0 );
	gles::glGenRenderbuffersOES( 1, &m_depth );
	gles::glBindRenderbufferOES( GL_RENDERBUFFER_OES, m_depth );
	// The depth buffer is sized to the texture's own width and height.
	gles::glRenderbufferStorageOES( GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, m_width, m_height );
	gles::glFramebufferRenderbufferOES( GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_depth );
	gles::glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE );
	gles::glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE );

	// The status is read before the old bindings return, so it describes the new frame buffer. The
	// throw comes only after they are back, and allocate's catch then deletes the objects.
	const GLenum status = gles::glCheckFramebufferStatusOES( GL_FRAMEBUFFER_OES );
	if ( status == GL_FRAMEBUFFER_COMPLETE_OES )
	{
		// A new render target starts magenta with a cleared depth buffer.
		static const float magenta[4] = {1.f, 0.f, 1.f, 1.f};
		// Depth writes are turned on for the clear, since glClear leaves the depth buffer
		// untouched while the mask is off.
		state::depthMask( true );
		state::clearColor( magenta );
		gles::glClear( GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT );
		state::depthMask( false );
	}
	gles::glBindRenderbufferOES( GL_RENDERBUFFER_OES, previousRenderBuffer );
	gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, previousFrameBuffer );
	if ( status != GL_FRAMEBUFFER_COMPLETE_OES )
		lang::throwError( GraphicsException(lang::Format("Render target frame buffer not complete: status 0x{0,x}", (int)status)) );
}

void EGL_Texture::deallocate()
{
	// Each object is freed only if it exists, and its name is set back to 0, so repeated calls do
	// nothing.
	if ( m_tex )
	{
		unbind();
		gles::glDeleteTextures( 1, &m_tex );
		state::forgetTexture( m_tex );
		m_tex = 0;
	}
	if ( m_depth )
	{
		gles::glDeleteRenderbuffersOES( 1, &m_depth );
		m_depth = 0;
	}
	if ( m_fbo )
	{
		gles::glDeleteFramebuffersOES( 1, &m_fbo );
		m_fbo = 0;
	}
}

void EGL_Texture::restore()
{
	// m_restoring keeps blt from recording the replayed uploads again, which would grow the list
	// with each restore.
	allocate( m_context, m_keptWidth, m_keptHeight, m_keptMipmaps, m_keptFormat, m_keptPalette, m_keptUsage );
	for ( int i = 0 ; i < m_shadows.size() ; ++i )
	{
		const ShadowingSurfaceData& s = *m_shadows[i];
		m_restoring = true;
		try
		{
			blt( s.x, s.y, s.pixels.data(), s.pitch, s.mipLevel, s.width, s.height,
				SurfaceFormat((SurfaceFormat::SurfaceFormatType)s.format), nullptr,
				SurfaceFormat((SurfaceFormat::SurfaceFormatType)s.paletteFormat) );
		}
		catch ( ... )
		{
			// The flag is cleared on failure too, so later uploads are recorded again.
			m_restoring = false;
			throw;
		}
		m_restoring = false;
	}
}

void EGL_Texture::blt( int x, int y, const void* pixels, int pitch, int mipLevel, int width, int height,
	const SurfaceFormat& format, const void*, const SurfaceFormat& paletteFormat )
{
	// A copy is kept only with a context, shadowing on and no replay in progress. Its size comes
	// from getMemoryUsage(width, height), so pixels must hold at least that many bytes.
	if ( m_context && m_context->isTextureShadowingEnabled() && !m_restoring )
	{
		lang::Ptr<ShadowingSurfaceData> shadow = new ShadowingSurfaceData;
		shadow->x = x;
		shadow->y = y;
		shadow->pitch = pitch;
		shadow->mipLevel = mipLevel;
		shadow->width = width;
		shadow->height = height;
		shadow->format = (int)format.type();
		shadow->paletteFormat = (int)paletteFormat.type();
		shadow->pixels.resize( format.getMemoryUsage(width, height) );
		memcpy( shadow->pixels.data(), pixels, shadow->pixels.size() );
		m_shadows.add( shadow );
	}

	clearGLErrors();
	state::activeTexture( 0 );
	state::bindTexture( m_tex );
	int glFormat, glType;
	getGLFormat( format, &glFormat, &glType );
	// A compressed upload replaces the whole level and ignores x and y; an uncompressed one writes
	// the sub-rectangle.
	if ( isCompressed(format) )
	{
		gles::glCompressedTexImage2D( GL_TEXTURE_2D, mipLevel, glFormat, width, height, 0,
			format.getMemoryUsage(width, height), pixels );
	}
	else
	{
		// Rows are read tightly packed, since pitch is not passed to GL. With alignment 1, a
		// 3-pixel RGB row of 9 bytes is read without padding.
		gles::glPixelStorei( GL_UNPACK_ALIGNMENT, 1 );
		gles::glTexSubImage2D( GL_TEXTURE_2D, mipLevel, x, y, width, height, glFormat, glType, pixels );
	}
	// The unbind comes before the check, so the binding is back to 0 even when the check throws.
	unbind();
	checkGLError( "texture upload" );
}

// clear and getData do nothing; rect always covers the whole texture.
void EGL_Texture::clear()									{}
Rect EGL_Texture::rect() const								{return Rect(0, 0, m_width, m_height);}
void EGL_Texture::getData( void**, int* ) const				{}
const lang::String& EGL_Texture::getName() const			{return m_name;}
void EGL_Texture::setName( const lang::String& name )		{m_name = name;}
int EGL_Texture::width() const								{return m_width;}
int EGL_Texture::height() const								{return m_height;}
SurfaceFormat EGL_Texture::format() const					{return m_format;}


} // gr
