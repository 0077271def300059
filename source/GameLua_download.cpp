#include "GameLua.h"
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>


// Online level download and its load status.


int GameLua::getLoadStatus( lua::LuaState* )
{
	notAvailableYet( "getLoadStatus" );
}

void GameLua::startLevelDownload( const lang::String& )
{
	// The level download fills this in; until then a level found nowhere fails at once.
	lang::throwError( lang::Exception(lang::Format("Level download is not available yet")) );
}
