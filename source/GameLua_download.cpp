#include "GameLua.h"


// Online level download and its load status.


int GameLua::getLoadStatus( lua::LuaState* )
{
	notAvailableYet( "getLoadStatus" );
}
