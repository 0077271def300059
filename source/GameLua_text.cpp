#include "GameLua.h"


// Text clipping.


void GameLua::clipText( lang::String, lang::String, float )
{
	notAvailableYet( "clipText" );
}
