#ifndef _LANG_FUNC2_H
#define _LANG_FUNC2_H


#include <lang/FuncBase.h>


namespace lang
{


/**
 * Binds a member function of one argument to an object and a stored copy
 * of the argument. The object is neither owned nor referenced.
 */
template <class R, class F, class O, class A> class Func2 :
	public FuncBase
{
public:
	Func2( F func, O obj, const A& arg ) :
		m_func( func ),
		m_obj( obj ),
		m_arg( arg )
	{
	}

	void operator()()
	{
		(m_obj->*m_func)( A(m_arg) );
	}

	FuncBase* clone() const
	{
		return newCopy( *this );
	}

private:
	F		m_func;
	O		m_obj;
	A		m_arg;
};


} // lang


#endif // _LANG_FUNC2_H
