#ifndef _GR_CUBETEXTURE_H
#define _GR_CUBETEXTURE_H


#include <gr/BaseTexture.h>


namespace gr
{


/** A texture of six faces. The contexts of this system create none; resource caches still name the type. */
class CubeTexture :
	public BaseTexture
{
public:
	CubeTexture() : BaseTexture(CLASSID_CUBETEXTURE) {}
};


} // gr


#endif // _GR_CUBETEXTURE_H
