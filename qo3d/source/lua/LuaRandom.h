#ifndef _LUA_LUARANDOM_H
#define _LUA_LUARANDOM_H


struct lua_State;


namespace lua
{


/**
 * The script library's "math.random" and "math.randomseed" over the engine's own
 * generator (math::RandomUtil), in place of the C library's rand and srand: a script
 * that seeds gets the same draws and the same particles at every run, and other
 * libraries that call srand or rand change neither. The numbers and the argument
 * checks are those of the standard functions.
 */
class LuaRandom
{
public:
	/** Replaces the two functions of the math table, which must be open. */
	static void		install( lua_State* lua );

	/** A number in [0, 1) without arguments, in [1, u] with one, in [l, u] with two. */
	static int		random( lua_State* lua );

	/** Starts the generator's sequence again from the whole number given. */
	static int		randomseed( lua_State* lua );

	LuaRandom() = delete;
};


} // lua


#endif // _LUA_LUARANDOM_H
