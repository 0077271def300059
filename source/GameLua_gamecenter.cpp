#include "GameLua.h"


// Game service script functions.


void GameLua::postHighscore( lang::String, float, bool )
{
	notAvailableYet( "postHighscore" );
}

void GameLua::unlockAchievement( lang::String, lang::String )
{
	notAvailableYet( "unlockAchievement" );
}

void GameLua::initGameCenter()
{
	notAvailableYet( "initGameCenter" );
}

void GameLua::getLeaderboardScoresForPlayers()
{
	notAvailableYet( "getLeaderboardScoresForPlayers" );
}

void GameLua::getLeaderboardScoresForRange( lang::String, float, float )
{
	notAvailableYet( "getLeaderboardScoresForRange" );
}

void GameLua::showLeaderboards()
{
	notAvailableYet( "showLeaderboards" );
}

void GameLua::showAchievements()
{
	notAvailableYet( "showAchievements" );
}
