#include "GameLua.h"


// Application control, full-screen video, system alerts and the advertising functions, which do nothing.


void GameLua::requestExit()
{
	notAvailableYet( "requestExit" );
}

void GameLua::captureMouse( bool )
{
	notAvailableYet( "captureMouse" );
}

bool GameLua::isMouseCaptured()
{
	notAvailableYet( "isMouseCaptured" );
}

void GameLua::setFullScreenMode( bool )
{
	notAvailableYet( "setFullScreenMode" );
}

void GameLua::setResolution( float, float )
{
	notAvailableYet( "setResolution" );
}

bool GameLua::isInFullScreenMode()
{
	notAvailableYet( "isInFullScreenMode" );
}

void GameLua::setIsMultitouchMouseWheelSimulationEnabled( bool )
{
	notAvailableYet( "setIsMultitouchMouseWheelSimulationEnabled" );
}

bool GameLua::doesMouseClickSetsTouchCount()
{
	notAvailableYet( "doesMouseClickSetsTouchCount" );
}

void GameLua::setEditing( bool )
{
	notAvailableYet( "setEditing" );
}

void GameLua::goToTaskSwitcherLua()
{
	notAvailableYet( "goToTaskSwitcherLua" );
}

void GameLua::setGameOn( bool )
{
	notAvailableYet( "setGameOn" );
}

void GameLua::showAlertBox( lang::String, lang::String )
{
	notAvailableYet( "showAlertBox" );
}

void GameLua::playVideo( lang::String )
{
	notAvailableYet( "playVideo" );
}

void GameLua::showAdvertisement()
{
	notAvailableYet( "showAdvertisement" );
}

void GameLua::hideAdvertisement()
{
	notAvailableYet( "hideAdvertisement" );
}

void GameLua::showVideoAdvertisement()
{
	notAvailableYet( "showVideoAdvertisement" );
}

void GameLua::requestVideoAd( lang::String )
{
	notAvailableYet( "requestVideoAd" );
}

void GameLua::requestAndShowVideo( lang::String )
{
	notAvailableYet( "requestAndShowVideo" );
}

void GameLua::requestAd( lang::String )
{
	notAvailableYet( "requestAd" );
}

void GameLua::enableiAds()
{
	notAvailableYet( "enableiAds" );
}

void GameLua::disableiAds()
{
	notAvailableYet( "disableiAds" );
}

void GameLua::requestInterstitial()
{
	notAvailableYet( "requestInterstitial" );
}

void GameLua::showInterstitial()
{
	notAvailableYet( "showInterstitial" );
}

void GameLua::activate( bool active )
{
	if ( !m_scriptsLoaded )
		return;
	call( active ? "gameResumed" : "gamePaused" );
}

void GameLua::createAssets()
{
	call( "createStartUpAssets" );
}

void GameLua::videoPlayEnded()
{
}

void GameLua::stopMainMenuAnimation( lang::String kind )
{
	if ( kind == "leaderboard" )
		call( "hideLoadingLeaderboards" );
	else if ( kind == "achievement" )
		call( "hideLoadingAchievements" );
}
