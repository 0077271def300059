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
		return LuaState::runNative( lua, [lua]()
		{
			LuaState* state;
			LuaFunctor functor;
			LuaState::getDispatchData( lua, &state, &functor );
			if ( !functor.object )
				LuaState::throwTargetGone( lua );
			LuaState::RunningThread thread( state, lua );
			C* object = static_cast<C*>( functor.object );
			return (object->*functor.member<Method>())( state );
		} );
	}
};


} // lua


#endif // _LUA_LUASTATEMETHODDISPATCHER_H
