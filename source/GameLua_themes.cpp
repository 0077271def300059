#include "GameLua.h"


// Themes, their layers and theme sprites.


void GameLua::createThemeSprite( lang::String, lang::String, float, float, float, float, float, float, float )
{
	notAvailableYet( "createThemeSprite" );
}

void GameLua::removeThemeSprite( lang::String, float )
{
	notAvailableYet( "removeThemeSprite" );
}

void GameLua::modifyThemeSprite( lang::String, float, float, float, float, float, float )
{
	notAvailableYet( "modifyThemeSprite" );
}

void GameLua::updateThemeSprite( float )
{
	notAvailableYet( "updateThemeSprite" );
}

void GameLua::drawBackground()
{
	notAvailableYet( "drawBackgroundNative" );
}

void GameLua::drawLayer( float )
{
	notAvailableYet( "drawLayer" );
}

void GameLua::setTheme( lang::String )
{
	notAvailableYet( "setTheme" );
}

void GameLua::drawForegroundNative()
{
	notAvailableYet( "drawForegroundNative" );
}
