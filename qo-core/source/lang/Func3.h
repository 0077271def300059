#ifndef _LANG_FUNC3_H
#define _LANG_FUNC3_H


#include <lang/FuncBase.h>
#include <lang/callFunc.h>


namespace lang
{


/**
 * Binds a member function of two arguments to an object and stored copies
 * of both arguments. The object is neither owned nor referenced.
 */
template <class R, class F, class O, class A1, class A2> class Func3 :
	public FuncBase
{
public:
	Func3( F func, O obj, const A1& arg1, const A2& arg2 ) :
		m_func( func ),
		m_obj( obj ),
		m_arg1( arg1 ),
		m_arg2( arg2 )
	{
	}

	void operator()()
	{
		callFunc( m_func, m_obj, m_arg1, m_arg2 );
	}

	FuncBase* clone() const
	{
		return newCopy( *this );
	}

private:
	F		m_func;
	O		m_obj;
	A1		m_arg1;
	A2		m_arg2;
};


} // lang


#endif // _LANG_FUNC3_H
