#include "GameLua.h"


// Levels: loading, level-editor files and saving.


void GameLua::loadLevel( lang::String )
{
	notAvailableYet( "loadLevel" );
}

void GameLua::loadLevelFile( lang::String, lang::String )
{
	notAvailableYet( "loadLevelFile" );
}

void GameLua::loadLevelEditor( lang::String )
{
	notAvailableYet( "loadLevelEditor" );
}

void GameLua::saveLevel( lang::String )
{
	notAvailableYet( "saveLevel" );
}
