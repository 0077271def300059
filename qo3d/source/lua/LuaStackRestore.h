#ifndef _LUA_LUASTACKRESTORE_H
#define _LUA_LUASTACKRESTORE_H


struct lua_State;


namespace lua
{


class LuaState;


/** Puts the interpreter's stack top back to where it was when the guard was made. */
class LuaStackRestore
{
public:
	explicit LuaStackRestore( LuaState* state );
	explicit LuaStackRestore( lua_State* lua );
	~LuaStackRestore();

	LuaStackRestore( const LuaStackRestore& ) = delete;
	LuaStackRestore& operator=( const LuaStackRestore& ) = delete;

private:
	lua_State*	m_lua;
	int			m_top;
};


} // lua


#endif // _LUA_LUASTACKRESTORE_H
