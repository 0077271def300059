#ifndef _LUA_LUASTATEMETHODDISPATCHER_H
#define _LUA_LUASTATEMETHODDISPATCHER_H


#include <lua/LuaState.h>


namespace lua
{


/**
 * The closure function of a method that reads the stack itself: the member
 * function takes the state, reads its arguments from position 1, pushes its
 * results and answers their count.
 */
template <class C> class LuaStateMethodDispatcher
{
public:
	typedef int (C::*Method)( LuaState* );

	static int dispatch( lua_State* lua )
	{
		return LuaState::runMethod<C>( lua, []( LuaState* state, C* object, const LuaFunctor& functor )
		{
			return (object->*functor.member<Method>())( state );
		} );
	}
};


} // lua


#endif // _LUA_LUASTATEMETHODDISPATCHER_H
