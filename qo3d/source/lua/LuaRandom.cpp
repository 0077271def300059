/*
 * Puts the engine's generator behind the script math table's random and randomseed. random draws
 * one fraction in [0, 1) and scales it to the range the arguments ask for.
 */
#include <lua/LuaRandom.h>
#include <math/RandomUtil.h>
#include <lua.h>
#include <lauxlib.h>
#include <lualib.h>
#include <cmath>
#include <stdlib.h>


namespace lua
{


void LuaRandom::install( lua_State* lua )
{
	lua_getglobal( lua, LUA_MATHLIBNAME );
	lua_pushcfunction( lua, random );
	lua_setfield( lua, -2, "random" );
	lua_pushcfunction( lua, randomseed );
	lua_setfield( lua, -2, "randomseed" );
	lua_pop( lua, 1 );
}

int LuaRandom::random( lua_State* lua )
{
	// The remainder keeps the draw below 1, as the standard function does.
	const lua_Number r = static_cast<lua_Number>( math::RandomUtil::next() % RAND_MAX ) / static_cast<lua_Number>( RAND_MAX );
	switch ( lua_gettop(lua) )
	{
	case 0:
		lua_pushnumber( lua, r );
		break;
	case 1:
	{
		const int u = luaL_checkint( lua, 1 );
		luaL_argcheck( lua, 1 <= u, 1, "interval is empty" );
		// With u = 6 and r = 0.5, floor(3) + 1 gives 4; r staying below 1 keeps the top at u.
		lua_pushnumber( lua, std::floor(r * u) + 1 );
		break;
	}
	case 2:
	{
		const int l = luaL_checkint( lua, 1 );
		const int u = luaL_checkint( lua, 2 );
		luaL_argcheck( lua, l <= u, 2, "interval is empty" );
		// With l = 3 and u = 5 the span is 3, so r = 0.9 gives floor(2.7) + 3 = 5.
		lua_pushnumber( lua, std::floor(r * (u - l + 1)) + l );
		break;
	}
	default:
		return luaL_error( lua, "wrong number of arguments" );
	}
	return 1;
}

int LuaRandom::randomseed( lua_State* lua )
{
	math::RandomUtil::seed( static_cast<unsigned>(luaL_checkint(lua, 1)) );
	return 0;
}


} // lua
