#ifndef _LANG_FUNC1_H
#define _LANG_FUNC1_H


#include <lang/FuncBase.h>


namespace lang
{


/**
 * Binds a member function without arguments to an object. The object is
 * neither owned nor referenced; R is the member function's result, dropped.
 */
template <class R, class F, class O> class Func1 :
	public FuncBase
{
public:
	Func1( F func, O obj ) :
		m_func( func ),
		m_obj( obj )
	{
	}

	void operator()()
	{
		(m_obj->*m_func)();
	}

	FuncBase* clone() const
	{
		return newCopy( *this );
	}

private:
	F		m_func;
	O		m_obj;
};


} // lang


#endif // _LANG_FUNC1_H
