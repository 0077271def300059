#ifndef _LUA_RETURNVALUE_H
#define _LUA_RETURNVALUE_H


#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lang/String.h>
#include <tuple>
#include <type_traits>
#include <utility>


namespace lua
{


/** Reads a typed method's argument from the stack with the strict reader of its type. */
template <class T> struct ArgumentReader;

template <> struct ArgumentReader<float>
{
	static float			read( LuaState* state, int index )	{return state->toNumber( index );}
};

template <> struct ArgumentReader<bool>
{
	static bool				read( LuaState* state, int index )	{return state->toBoolean( index );}
};

template <> struct ArgumentReader<lang::String>
{
	static lang::String		read( LuaState* state, int index )	{return lang::String( state->toString(index) );}
};


/**
 * Reads every argument from positions 1 to n, in order and before the call, then
 * calls the member function; a type mismatch throws before the method runs.
 */
template <class R, class C, class... A, std::size_t... I>
R invokeWithArguments( [[maybe_unused]] LuaState* state, C* object, R (C::*method)( A... ), std::index_sequence<I...> )
{
	// A braced list is evaluated left to right, so position 1 is read first.
	std::tuple<std::decay_t<A>...> args {ArgumentReader<std::decay_t<A>>::read( state, static_cast<int>(I) + 1 )...};
	return (object->*method)( std::get<I>(args)... );
}


/** The call and result push of a typed dispatch, per result type; answers the result count. */
template <class R> class ReturnValue
{
public:
	template <class C, class... A> static int callMethod( LuaState* state, C* object, R (C::*method)( A... ) )
	{
		R result = invokeWithArguments( state, object, method, std::index_sequence_for<A...>() );
		push( state, result );
		return 1;
	}

private:
	static void push( LuaState* state, float value )					{state->pushNumber( value );}
	static void push( LuaState* state, bool value )						{state->pushBoolean( value );}
	static void push( LuaState* state, const lang::String& value )		{state->pushString( value );}
	static void push( LuaState* state, const LuaTable& value )			{LuaState::pushTable( state->handle(), &value );}
};

template <> class ReturnValue<void>
{
public:
	template <class C, class... A> static int callMethod( LuaState* state, C* object, void (C::*method)( A... ) )
	{
		invokeWithArguments( state, object, method, std::index_sequence_for<A...>() );
		return 0;
	}
};


/** Reads the arguments, calls the method and pushes its result; answers the result count. */
template <class R, class C, class... A> int callMethod( LuaState* state, C* object, R (C::*method)( A... ) )
{
	return ReturnValue<R>::callMethod( state, object, method );
}


} // lua


#endif // _LUA_RETURNVALUE_H
