#include "GameLua.h"


// Camera, world scale, scene drawing and the drawing primitives.


void GameLua::setBGColor( float, float, float )
{
	notAvailableYet( "setBGColor" );
}

void GameLua::enableSmoothZooming( bool )
{
	notAvailableYet( "enableSmoothZooming" );
}

void GameLua::setTopLeft( float, float )
{
	notAvailableYet( "setTopLeft" );
}

void GameLua::setMaxWorldScale( float )
{
	notAvailableYet( "setMaxWorldScale" );
}

void GameLua::setWorldScale( float )
{
	notAvailableYet( "setWorldScale" );
}

void GameLua::drawRect( float, float, float, float, float, float, float, float, bool )
{
	notAvailableYet( "drawRect" );
}

void GameLua::drawRectLines( float, float, float, float, float, float, float, float, float )
{
	notAvailableYet( "drawRectLines" );
}

void GameLua::drawTexturedRect( lang::String, float, float, float, float, bool )
{
	notAvailableYet( "drawTexturedRect" );
}

int GameLua::setRenderState( lua::LuaState* )
{
	notAvailableYet( "setRenderState" );
}

void GameLua::drawGame()
{
	notAvailableYet( "drawGameNative" );
}

void GameLua::drawParticles()
{
	notAvailableYet( "drawParticlesNative" );
}

void GameLua::clearParticles()
{
	notAvailableYet( "clearParticlesNative" );
}

void GameLua::drawLine2D( float, float, float, float, float, float, float, float, float )
{
	notAvailableYet( "drawLine2D" );
}

void GameLua::setLevelLimits( float, float, float, float )
{
	notAvailableYet( "setLevelLimits" );
}
