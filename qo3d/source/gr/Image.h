#ifndef _GR_IMAGE_H
#define _GR_IMAGE_H


#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>
#include <math/float2.h>


namespace gr
{


class Context;
class Shader;
class Texture;


/** A rectangle of a texture that draws itself in two dimensions. */
class Image :
	public ContextObject
{
public:
	Image() : ContextObject(CLASSID_IMAGE) {}

	/** Draws the source rectangle (in image pixels) at (x, y) with the given size, under the context's two-dimensional state. */
	virtual void	draw( Context* context, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width, float height ) = 0;

	/** Draws the image at (x, y) with the given size and texture coordinates of its top-left, top-right, bottom-left and bottom-right corners. */
	virtual void	draw( Context* context, float x, float y, float width, float height, const math::float2* textureCoords ) = 0;

	/** Writes into the image's texture; see Texture::blt. */
	virtual void	blt( int x, int y, const void* pixels, int pitch, int mipLevel, int width, int height,
						const SurfaceFormat& pixelFormat, const void* palette, const SurfaceFormat& paletteFormat ) = 0;

	virtual void	clear() = 0;

	/** The image's own size, not its texture's. */
	virtual int		width() const = 0;
	virtual int		height() const = 0;

	/** Its texture's format. */
	virtual SurfaceFormat	format() const = 0;

	virtual void	getData( void** data, int* pitch ) const = 0;

	/** The texture it lies in; none in the base. */
	virtual Texture*	getTexture() const;

	/** The shader it is drawn with; none in the base. */
	virtual Shader*		getShader() const;
};


} // gr


#endif // _GR_IMAGE_H
