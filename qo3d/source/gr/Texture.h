#ifndef _GR_TEXTURE_H
#define _GR_TEXTURE_H


#include <gr/BaseTexture.h>
#include <gr/Rect.h>


namespace lang
{
class String;
}


namespace gr
{


/** A two-dimensional texture with mipmap levels. */
class Texture :
	public BaseTexture
{
public:
	Texture() : BaseTexture(CLASSID_TEXTURE) {}

	/**
	 * Writes a block of pixels at (x, y) of a mipmap level. The pixels must
	 * already be in the texture's format; the pixel format says how they are
	 * uploaded. A null palette with an unknown palette format means no palette.
	 */
	virtual void	blt( int x, int y, const void* pixels, int pitch, int mipLevel, int width, int height,
						const SurfaceFormat& pixelFormat, const void* palette, const SurfaceFormat& paletteFormat ) = 0;

	virtual void	clear() = 0;

	/** (0, 0, width(), height()). */
	virtual Rect	rect() const = 0;

	virtual void	getData( void** data, int* pitch ) const = 0;

	/** The texture's name, its file name when read from a file. */
	virtual const lang::String&	getName() const = 0;
	virtual void				setName( const lang::String& name ) = 0;
};


} // gr


#endif // _GR_TEXTURE_H
