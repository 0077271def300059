#ifndef _GR_EGL_TEXTURE_H
#define _GR_EGL_TEXTURE_H


#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>


namespace gr
{


class EGL_Context;
class EGL_Palette;


/** The copy of one upload, kept so a texture can be rebuilt after hibernation. */
class ShadowingSurfaceData :
	public lang::Object
{
public:
	int						x;
	int						y;
	lang::Array<unsigned char>	pixels;
	int						pitch;
	int						mipLevel;
	int						width;
	int						height;
	int						format;
	int						paletteFormat;
};


/**
 * One GL texture object with its mipmap levels. A texture made with the
 * render-target usage bit also owns a frame buffer with a 16-bit depth buffer.
 * The texture does not convert pixels: blt takes them in the texture's format.
 */
class EGL_Texture :
	public Texture
{
public:
	/** Usage bit of a texture that can be drawn into. */
	enum { USAGE_RENDERTARGET = 8 };

	/**
	 * Makes the GL objects. Throws GraphicsException when the size exceeds the
	 * GL's limit, when GL refuses the storage, or when a render target's frame
	 * buffer is not complete; nothing of the texture is left in GL then.
	 */
	EGL_Texture( EGL_Context* context, int width, int height, int mipmaps,
		const SurfaceFormat& format, EGL_Palette* pal, int usage );
	~EGL_Texture() override;

	/** (Re)makes the GL objects for the given size, mipmap count and usage in the stored format. */
	void	allocate( EGL_Context* context, int width, int height, int mipmaps,
				const SurfaceFormat& format, EGL_Palette* pal, int usage );

	/** Releases the GL objects; each name goes back to 0. */
	void	deallocate();

	/** Makes the GL objects again from the kept values and re-uploads the kept copies. */
	void	restore();

	/**
	 * Uploads pixels, already in the texture's format, at (x, y) of a mipmap level.
	 * Compressed formats replace the whole level. Throws GraphicsException with
	 * the GL's error code when GL refuses the upload.
	 */
	void	blt( int x, int y, const void* pixels, int pitch, int mipLevel, int width, int height,
				const SurfaceFormat& format, const void* palette, const SurfaceFormat& paletteFormat ) override;

	void	clear() override;
	Rect	rect() const override;
	void	getData( void** data, int* size ) const override;
	const lang::String&	getName() const override;
	void	setName( const lang::String& name ) override;
	int		width() const override;
	int		height() const override;
	SurfaceFormat	format() const override;

	unsigned int	textureName() const		{return m_tex;}
	unsigned int	frameBuffer() const		{return m_fbo;}
	unsigned int	depthBuffer() const		{return m_depth;}

	/** GL format and type of a surface format; 0 and 0 for formats GL does not take. */
	static void		getGLFormat( const SurfaceFormat& format, int* glFormat, int* glType );

	/** True for the block-compressed formats. */
	static bool		isCompressed( const SurfaceFormat& format );

private:
	unsigned int	m_tex;
	unsigned int	m_fbo;
	unsigned int	m_depth;
	int				m_width;
	int				m_height;
	SurfaceFormat	m_format;
	lang::String	m_name;
	EGL_Context*	m_context;
	int				m_keptWidth;
	int				m_keptHeight;
	int				m_keptMipmaps;
	SurfaceFormat	m_keptFormat;
	EGL_Palette*	m_keptPalette;
	int				m_keptUsage;
	lang::Array< lang::Ptr<ShadowingSurfaceData> >	m_shadows;
	bool			m_restoring;

	void	makeRenderTarget();

	EGL_Texture( const EGL_Texture& ) = delete;
	EGL_Texture& operator=( const EGL_Texture& ) = delete;
};


} // gr


#endif // _GR_EGL_TEXTURE_H
