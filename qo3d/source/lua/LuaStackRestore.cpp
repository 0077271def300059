/*
 * Records the interpreter's stack height when made and sets the stack back to it when destroyed,
 * dropping anything pushed since.
 */
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua.h>


namespace lua
{


LuaStackRestore::LuaStackRestore( LuaState* state ) :
	LuaStackRestore( state->handle() )
{
}

LuaStackRestore::LuaStackRestore( lua_State* lua ) :
	m_lua( lua ),
	m_top( lua_gettop(lua) )
{
}

LuaStackRestore::~LuaStackRestore()
{
	lua_settop( m_lua, m_top );
}


} // lua
