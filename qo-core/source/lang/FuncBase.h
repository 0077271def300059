#ifndef _LANG_FUNCBASE_H
#define _LANG_FUNCBASE_H


#include <lang/throwError.h>
#include <new>


namespace lang
{


/**
 * A member function bound to its object and stored arguments, callable
 * without arguments. Held by value through lang::Functor.
 */
class FuncBase
{
public:
	virtual void		operator()() = 0;

	/** New heap copy bound to the same object, member function and arguments. */
	virtual FuncBase*	clone() const = 0;

	virtual ~FuncBase() {}

protected:
	/** Heap copy of func, for the clone of each closure class. */
	template <class F> static FuncBase* newCopy( const F& func )
	{
		FuncBase* copy = new( std::nothrow ) F( func );
		if ( !copy )
			throw_OutOfMemoryException();
		return copy;
	}
};


} // lang


#endif // _LANG_FUNCBASE_H
