#ifndef _LUA_LUAOBJECT_H
#define _LUA_LUAOBJECT_H


#include <lua/LuaTable.h>
#include <lua/LuaState.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaFunctor.h>
#include <lua/LuaStateMethodDispatcher.h>
#include <lang/String.h>


namespace lua
{


/**
 * The script face of a native object: a table holding t[0] = the object as light
 * userdata, "_G" = the globals and "this" = the table itself, into which the object
 * registers its methods and through which native code calls script functions.
 *
 * A typed method is registered with a functor and the dispatcher of its signature:
 *
 *     LuaFunctor f( this, &Game::setPosition );
 *     registerClosure( "setPosition", &f,
 *         LuaRawMethodDispatcher<Game, decltype(&Game::setPosition)>::dispatch );
 *
 * Scripts call registered methods with the dot form (obj.setPosition("a", 1, 2)), or as
 * plain functions in a chunk that runs with the table as its environment. Once the
 * object is destroyed, its registered methods raise a script error when called.
 */
class LuaObject :
	public LuaTable
{
public:
	explicit LuaObject( LuaState* state );
	~LuaObject();

	LuaObject( const LuaObject& ) = delete;
	LuaObject& operator=( const LuaObject& ) = delete;

	/** Sets t[name] to a closure of dispatch whose up-values are the functor's three words. */
	void	registerClosure( const char* name, const LuaFunctor* functor, int (*dispatch)( lua_State* ) );

	/** Registers a method that reads its arguments from the stack itself. */
	template <class C> void registerLuaMethod( const char* name, C* object, int (C::*method)( LuaState* ) )
	{
		LuaFunctor functor( object, method );
		registerClosure( name, &functor, LuaStateMethodDispatcher<C>::dispatch );
	}

	/** Calls the script function t[name] with no arguments and no results. */
	void	call( const char* name );

	/** Calls the script function t[name] with the arguments (lang::String, float or bool) and no results. */
	template <class... A> void call( const char* name, const A&... args )
	{
		LuaState* state = luaState();
		LuaStackRestore restore( state );
		pushMember( name );
		(pushArgument( state, args ), ...);
		state->call( static_cast<int>(sizeof...(A)), 0 );
	}

private:
	static void	pushArgument( LuaState* state, const lang::String& value )	{state->pushString( value );}
	static void	pushArgument( LuaState* state, const char* value )			{state->pushString( value );}
	static void	pushArgument( LuaState* state, float value )				{state->pushNumber( value );}
	static void	pushArgument( LuaState* state, bool value )					{state->pushBoolean( value );}

	void	rememberClosure( int closure );
	void	detachClosures();
};


} // lua


#endif // _LUA_LUAOBJECT_H
