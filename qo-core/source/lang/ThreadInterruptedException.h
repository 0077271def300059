/*
 * Declares an exception class for interrupted thread work; it adds no state, and both constructors
 * hand everything to lang::Exception.
 */
#ifndef _LANG_THREADINTERRUPTEDEXCEPTION_H
#define _LANG_THREADINTERRUPTEDEXCEPTION_H


#include <lang/Exception.h>


namespace lang
{


/** A thread's work was interrupted. */
class ThreadInterruptedException :
	public lang::Exception
{
public:
	ThreadInterruptedException() {}
	ThreadInterruptedException( const lang::Format& msg ) : lang::Exception(msg) {}
};


} // lang


#endif // _LANG_THREADINTERRUPTEDEXCEPTION_H
