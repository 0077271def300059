#ifndef _LANG_EXCEPTION_H
#define _LANG_EXCEPTION_H


#include <lang/Throwable.h>


namespace lang
{


/** A general failure; catching this class handles every failure of the family. */
class Exception :
	public lang::Throwable
{
public:
	Exception() {}
	Exception( const lang::Format& msg ) : lang::Throwable(msg) {}
};


} // lang


#endif // _LANG_EXCEPTION_H
