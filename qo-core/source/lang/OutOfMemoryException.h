#ifndef _LANG_OUTOFMEMORYEXCEPTION_H
#define _LANG_OUTOFMEMORYEXCEPTION_H


#include <lang/Exception.h>


namespace lang
{


/** An allocation failed. The message is always empty. */
class OutOfMemoryException :
	public lang::Exception
{
public:
	OutOfMemoryException() {}
	OutOfMemoryException( const lang::Format& msg ) : lang::Exception(msg) {}
};


} // lang


#endif // _LANG_OUTOFMEMORYEXCEPTION_H
