#ifndef _TESTS_SUPPORT_LEVELCHECKBED_H
#define _TESTS_SUPPORT_LEVELCHECKBED_H


#include "TempFolder.h"
#include <lua/LuaSandbox.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <stdexcept>
#include <string>


/**
 * The demo game's level check on its sources (QO_GAME_CONTENT): a level text runs in the
 * sandbox as the game runs it, and the table it fills goes to the check with the block
 * definitions and the particle effects, as the game hands them over before it builds a
 * level.
 */
class LevelCheckBed
{
public:
	lua::LuaState	lua;
	lua::LuaTable	blocks;
	lua::LuaTable	particles;
	lua::LuaTable	check;

	LevelCheckBed() :
		blocks( &lua ),
		particles( &lua ),
		check( &lua )
	{
		runScript( "blocks.lua", &blocks );
		runScript( "particles.lua", &particles );
		// as the game loads it into a table of its own: the interpreter's globals under "_G"
		check.setTable( "_G", lua.globals() );
		runScript( "levelcheck.lua", &check );
	}

	/**
	 * The table a level text fills, run in the sandbox with its limits; by default the
	 * game's, but for its time, which a slow or busy machine must not reach.
	 */
	lua::LuaTable level( const std::string& text, int instructionLimit = lua::LuaSandbox::DEFAULT_INSTRUCTION_LIMIT,
		size_t memoryLimit = lua::LuaSandbox::DEFAULT_MEMORY_LIMIT, int milliseconds = 120000 )
	{
		lua::LuaTable table( &lua );
		lua::LuaSandbox( &lua, instructionLimit, memoryLimit, milliseconds ).run( text.data(), int(text.size()), "level", &table );
		return table;
	}

	/** What the check says of the level's table: empty when the game may build it. */
	std::string problem( const lua::LuaTable& level )
	{
		lua_State* l = lua.handle();
		lua::LuaStackRestore restore( l );
		lua::LuaState::pushTable( l, &check );
		lua_getfield( l, -1, "levelProblem" );
		lua::LuaState::pushTable( l, &level );
		lua::LuaState::pushTable( l, &blocks );
		lua::LuaState::pushTable( l, &particles );
		lua_getfield( l, -1, "particles" );
		lua_remove( l, -2 );
		lua.call( 3, 1 );
		if ( lua_isnil(l, -1) )
			return "";
		if ( lua_type(l, -1) != LUA_TSTRING )
			throw std::runtime_error( "the level check gave something that is not a text" );
		return lua_tostring( l, -1 );
	}

	std::string problemOfText( const std::string& text )	{return problem( level(text) );}

	/** The check's advice on a level it passes, a line a text; empty when it has none. */
	std::string advice( const lua::LuaTable& level )
	{
		lua_State* l = lua.handle();
		lua::LuaStackRestore restore( l );
		lua::LuaState::pushTable( l, &check );
		lua_getfield( l, -1, "levelAdvice" );
		lua::LuaState::pushTable( l, &level );
		lua::LuaState::pushTable( l, &blocks );
		lua.call( 2, 1 );
		std::string texts;
		for ( int i = 1 ; lua_istable(l, -1) ; ++i )
		{
			lua_rawgeti( l, -1, i );
			if ( !lua_isstring(l, -1) )
				break;
			texts += std::string( lua_tostring(l, -1) ) + "\n";
			lua_pop( l, 1 );
		}
		return texts;
	}

	std::string adviceOfText( const std::string& text )	{return advice( level(text) );}

	float number( const char* name )						{return check.getNumber( name );}

private:
	void runScript( const std::string& name, lua::LuaTable* env )
	{
		bool opened = false;
		const std::string text = readFileBytes( std::string(QO_GAME_CONTENT) + "/scripts/" + name, &opened );
		if ( !opened )
			throw std::runtime_error( "cannot read the game's script " + name );
		lua.compile( text.data(), int(text.size()), name.c_str(), env );
	}
};


#endif // _TESTS_SUPPORT_LEVELCHECKBED_H
