#ifndef _LANG_CALLFUNC_H
#define _LANG_CALLFUNC_H


namespace lang
{


/** Calls (obj->*func) with copies of both arguments, so the callee cannot change the stored ones. */
template <class F, class O, class A1, class A2> void callFunc( F func, O obj, const A1& arg1, const A2& arg2 )
{
	(obj->*func)( A1(arg1), A2(arg2) );
}


} // lang


#endif // _LANG_CALLFUNC_H
