#ifndef _GR_BASETEXTURE_H
#define _GR_BASETEXTURE_H


#include <gr/ContextObject.h>
#include <gr/SurfaceFormat.h>


namespace gr
{


/** What every kind of texture tells about itself. */
class BaseTexture :
	public ContextObject
{
public:
	explicit BaseTexture( ClassId classId ) : ContextObject(classId) {}

	virtual int				width() const = 0;
	virtual int				height() const = 0;
	virtual SurfaceFormat	format() const = 0;
};


} // gr


#endif // _GR_BASETEXTURE_H
