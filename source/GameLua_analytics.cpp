/*
 * Hands events from the scripts to GameAnalytics and prints each to the debug trace. There are
 * three forms: a bare name, one key and value, or parameters read from a global script table whose
 * name the caller gives.
 */
#include "GameLua.h"
#include "GameAnalytics.h"
#include <lang/Debug.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>


// Analytics events from the scripts.


void GameLua::logAnalyticsEvent( lang::String name )
{
	lang::Debug::printf( "Analytics event: %s\n", name.c_str() );
	GameAnalytics::logEvent( name );
}

void GameLua::logAnalyticsEventWithParam( lang::String name, lang::String key, lang::String value )
{
	lang::Debug::printf( "Analytics event: %s (%s = %s)\n", name.c_str(), key.c_str(), value.c_str() );
	GameAnalytics::logEvent( name, key, value );
}

void GameLua::logAnalyticsEventWithParams( lang::String name, lang::String tableName )
{
	lang::Debug::printf( "Analytics event: %s\n", name.c_str() );
	lua::LuaState* lua = luaState();
	lua::LuaStackRestore restore( lua );
	lua::LuaTable table = getTable( tableName );

	// Only pairs of two strings are parameters; numbers are not turned into text.
	GameAnalytics::Parameters parameters;
	lua::LuaState::pushTable( lua->handle(), &table );
	// The table's absolute slot is kept because the nil and each key and value pushed later move
	// the top, while next needs a fixed index.
	int index = lua->top();
	lua->pushNil();
	while ( lua->next(index) )
	{
		if ( lua->type(-2) == lua::LuaState::STRING && lua->type(-1) == lua::LuaState::STRING )
		{
			lang::String key = lua->toString( -2 );
			lang::String value = lua->toString( -1 );
			lang::Debug::printf( "Param: %s = %s\n", key.c_str(), value.c_str() );
			parameters.put( key, value );
		}
		// Only the value is popped, so the key stays on top for the next call of next; the stack
		// restore removes the table at the end.
		lua->pop( 1 );
	}
	GameAnalytics::logEvent( name, parameters );
}
