#ifndef _LUA_LUARAWMETHODDISPATCHER_H
#define _LUA_LUARAWMETHODDISPATCHER_H


#include <lua/LuaState.h>
#include <lua/ReturnValue.h>


namespace lua
{


/**
 * The closure function of a typed method: C is the class of the bound object, M
 * the member-function pointer type (of C or of a base of C), for instance
 * LuaRawMethodDispatcher<Game, void (Game::*)(lang::String, float)>.
 * Arguments are read from position 1 with strict type tests, values beyond the
 * last parameter are ignored, and the result (if any) is pushed.
 */
template <class C, class M> class LuaRawMethodDispatcher;

template <class C, class B, class R, class... A> class LuaRawMethodDispatcher<C, R (B::*)( A... )>
{
public:
	static int dispatch( lua_State* lua )
	{
		return LuaState::runMethod<C>( lua, []( LuaState* state, B* object, const LuaFunctor& functor )
		{
			return callMethod( state, object, functor.member<R (B::*)( A... )>() );
		} );
	}
};


} // lua


#endif // _LUA_LUARAWMETHODDISPATCHER_H
