#ifndef _LANG_THROWERROR_H
#define _LANG_THROWERROR_H


namespace lang
{


/** Throws a copy of e as its own class, so handlers for the class and each of its bases catch it. */
template <class T> [[noreturn]] void throwError( T e )
{
	throw e;
}

/** Throws lang::OutOfMemoryException with an empty message. */
[[noreturn]] void throw_OutOfMemoryException();

/** Throws lang::Exception "Negative array size {0}": a size computed from outside data went wrong. */
[[noreturn]] void throw_NegativeSizeException( int size );


} // lang


#endif // _LANG_THROWERROR_H
