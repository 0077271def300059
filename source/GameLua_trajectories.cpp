#include "GameLua.h"


// Launch trajectories.


void GameLua::startNewTrajectory()
{
	notAvailableYet( "startNewTrajectory" );
}

void GameLua::addToTrajectory( float, float, float )
{
	notAvailableYet( "addToTrajectory" );
}

void GameLua::addPuffToTrajectory( float, float, float )
{
	notAvailableYet( "addPuffToTrajectory" );
}
