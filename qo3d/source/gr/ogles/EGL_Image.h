#ifndef _GR_EGL_IMAGE_H
#define _GR_EGL_IMAGE_H


#include <gr/Image.h>
#include <gr/Texture.h>
#include <lang/Ptr.h>


namespace gr
{


class EGL_Context;
class Palette;


/**
 * A picture at the top-left corner of its own texture, whose sides are the
 * image's rounded up to powers of two. It draws itself as one textured quad
 * through the context's batcher, under the context's two-dimensional state.
 */
class EGL_Image :
	public Image
{
public:
	EGL_Image( EGL_Context* context, int width, int height, int mipmaps, const SurfaceFormat& format, Palette* pal );
	~EGL_Image() override;

	/** Draws the source rectangle (in texels) at (x, y) with the given size in pixels. */
	void	draw( Context* context, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width, float height ) override;

	/** Draws the quad at (x, y) with the given size and the texture coordinates of its four corners. */
	void	draw( Context* context, float x, float y, float width, float height, const math::float2* texcoords ) override;

	void	blt( int x, int y, const void* pixels, int pitch, int mipLevel, int width, int height,
				const SurfaceFormat& format, const void* palette, const SurfaceFormat& paletteFormat ) override;
	void	clear() override;
	int		width() const override;
	int		height() const override;
	SurfaceFormat	format() const override;
	void	getData( void** data, int* size ) const override;
	Texture*	getTexture() const override;
	Shader*		getShader() const override;

	/** The smallest power of two not below n (1 for n <= 1). */
	static int	powerOfTwo( int n );

private:
	EGL_Context*		m_context;
	lang::Ptr<Texture>	m_texture;
	int					m_width;
	int					m_height;

	void	drawQuad( float x, float y, float width, float height, const math::float2* texcoords );

	EGL_Image( const EGL_Image& ) = delete;
	EGL_Image& operator=( const EGL_Image& ) = delete;
};


} // gr


#endif // _GR_EGL_IMAGE_H
