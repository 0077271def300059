#ifndef _GR_PALETTE_H
#define _GR_PALETTE_H


#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>


namespace gr
{


/** Colour entries for palette-indexed textures. */
class Palette :
	public ContextObject
{
public:
	Palette() : ContextObject(CLASSID_PALETTE) {}

	/** Converts count colours from the source format into the entries from first on. */
	virtual void	setEntries( int first, const void* src, const SurfaceFormat& srcFormat, int count ) = 0;

	/** Converts entries 0 to count - 1 into the destination, writing from its element first on. */
	virtual void	getEntries( int first, void* dst, const SurfaceFormat& dstFormat, int count ) = 0;

	virtual int		entries() const = 0;
};


} // gr


#endif // _GR_PALETTE_H
