#include "GameLua.h"
#include <lang/Debug.h>


// Script, table and save files.


void GameLua::print( lang::String )
{
	notAvailableYet( "print" );
}

int GameLua::loadLuaFileToObject( lua::LuaState* )
{
	notAvailableYet( "loadLuaFileToObject" );
}

void GameLua::saveLuaFile( lang::String, lang::String, bool )
{
	notAvailableYet( "saveLuaFile" );
}

void GameLua::createDirectory( lang::String )
{
	notAvailableYet( "createDirectory" );
}

bool GameLua::checkDirectory( lang::String )
{
	notAvailableYet( "checkDirectory" );
}

bool GameLua::checkForLuaFile( lang::String )
{
	notAvailableYet( "checkForLuaFile" );
}

void GameLua::printGlobals()
{
	notAvailableYet( "printGlobals" );
}

void GameLua::loadLuaFile( const lang::String& fileName, const lang::String& )
{
	lang::Debug::printf( "Table files are not read yet: %s\n", fileName.c_str() );
}

void GameLua::compile( const lang::String& path )
{
	lang::Debug::printf( "The main script is not read yet: %s\n", path.c_str() );
}

lua::LuaTable GameLua::loadPersistentFile( const lang::String& )
{
	return lua::LuaTable( luaState() );
}
