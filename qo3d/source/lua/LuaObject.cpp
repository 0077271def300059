/*
 * Gives a native object its script table, fills that table with closures bound to the object, and
 * calls script functions through it. Each registered closure is listed in the registry under the
 * object's address, and the destructor walks that list to clear each closure's object up-value.
 */
#include <lua/LuaObject.h>
#include <lua.h>


namespace lua
{


LuaObject::LuaObject( LuaState* state ) :
	LuaTable( state )
{
	LuaStackRestore restore( state );
	LuaState::pushTable( state->handle(), this );
	int table = state->top();
	state->pushLightUserData( this );
	state->rawSetI( table, 0 );
	state->pushString( "_G" );
	state->push( LUA_GLOBALSINDEX );
	state->setTable( table );
	state->pushString( "this" );
	state->push( table );
	state->setTable( table );
}

LuaObject::~LuaObject()
{
	detachClosures();
}

void LuaObject::registerClosure( const char* name, const LuaFunctor* functor, int (*dispatch)( lua_State* ) )
{
	LuaState* state = luaState();
	LuaStackRestore restore( state );
	LuaState::pushTable( state->handle(), this );
	int table = state->top();
	state->pushString( name );
	state->pushLightUserData( functor->object );
	state->pushLightUserData( functor->method[0] );
	state->pushLightUserData( functor->method[1] );
	state->pushCClosure( dispatch, 3 );
	// Recorded while the closure is still on the stack; setTable then pops it along with the name.
	rememberClosure( state->top() );
	state->setTable( table );
}

void LuaObject::call( const char* name )
{
	LuaState* state = luaState();
	LuaStackRestore restore( state );
	pushMember( name );
	state->call( 0, 0 );
}

// The closures this object registered are listed in the registry under the object's
// address, so that the destructor can cut them loose from the object even where
// scripts keep them.
void LuaObject::rememberClosure( int closure )
{
	lua_State* lua = luaState()->handle();
	lua_pushlightuserdata( lua, this );
	lua_rawget( lua, LUA_REGISTRYINDEX );
	if ( lua_isnil(lua, -1) )
	{
		lua_pop( lua, 1 );
		lua_newtable( lua );
		lua_pushlightuserdata( lua, this );
		lua_pushvalue( lua, -2 );
		lua_rawset( lua, LUA_REGISTRYINDEX );
	}
	lua_pushvalue( lua, closure );
	// Appending at length plus one keeps the list a sequence from 1, which detachClosures walks by
	// lua_objlen.
	lua_rawseti( lua, -2, static_cast<int>(lua_objlen(lua, -2)) + 1 );
	lua_pop( lua, 1 );
}

void LuaObject::detachClosures()
{
	LuaState* state = luaState();
	if ( !state )
		return;
	lua_State* lua = state->handle();
	LuaStackRestore restore( lua );
	lua_pushlightuserdata( lua, this );
	lua_rawget( lua, LUA_REGISTRYINDEX );
	if ( !lua_istable(lua, -1) )
		return;
	int count = static_cast<int>( lua_objlen(lua, -1) );
	for ( int i = 1; i <= count; ++i )
	{
		lua_rawgeti( lua, -1, i );
		lua_pushlightuserdata( lua, nullptr );
		// Up-value 1 is the object word pushed by registerClosure; nulling it leaves no closure
		// holding this object's address.
		lua_setupvalue( lua, -2, 1 );
		lua_pop( lua, 1 );
	}
	lua_pushlightuserdata( lua, this );
	lua_pushnil( lua );
	// Dropping the list frees the registry key, so an object later built at the same address
	// starts a fresh list.
	lua_rawset( lua, LUA_REGISTRYINDEX );
}


} // lua
