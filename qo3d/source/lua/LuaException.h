#ifndef _LUA_LUAEXCEPTION_H
#define _LUA_LUAEXCEPTION_H


#include <lang/Exception.h>


namespace lua
{


/** Every failure of the script bridge: compile errors, script errors, type mismatches. */
class LuaException :
	public lang::Exception
{
public:
	LuaException() {}
	LuaException( const lang::Format& msg ) : lang::Exception(msg) {}
};


} // lua


#endif // _LUA_LUAEXCEPTION_H
