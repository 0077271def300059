#ifndef _LANG_FUNCBASE_H
#define _LANG_FUNCBASE_H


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
};


} // lang


#endif // _LANG_FUNCBASE_H
