#ifndef _GR_GRAPHICSEXCEPTION_H
#define _GR_GRAPHICSEXCEPTION_H


#include <lang/Exception.h>


namespace gr
{


/** The rendering context or one of its objects failed. */
class GraphicsException :
	public lang::Exception
{
public:
	GraphicsException() {}
	GraphicsException( const lang::Format& msg ) : lang::Exception(msg) {}
};


} // gr


#endif // _GR_GRAPHICSEXCEPTION_H
