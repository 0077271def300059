#include "GameLua.h"
#include "GameApp.h"
#include "GameCallbacks.h"
#include "reportFailure.h"
#include <audio/AudioOutput.h>
#include <framework/OSInterface.h>
#include <game/Resources.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <pf/AlertBox.h>
#include <pf/VideoPlayer.h>


// Application control, full-screen video, system alerts and the advertising functions, which do nothing.


namespace
{


// Clip-count limits of the audio tracks, track by track from 0; later tracks have none.
const int CLIP_LIMITS[] = {16, 4, 6, 3, 3};


} // namespace


GameApp* GameLua::gameApp() const
{
	GameApp* app = dynamic_cast<GameApp*>( m_app );
	if ( !app )
		lang::throwError( lang::Exception(lang::Format("The game object runs without the game's application object")) );
	return app;
}

void GameLua::requestExit()
{
	m_app->quit( 0 );
}

void GameLua::captureMouse( bool capture )
{
	gameApp()->os()->captureMouse( capture );
}

bool GameLua::isMouseCaptured()
{
	return gameApp()->os()->isMouseCaptured();
}

void GameLua::setFullScreenMode( bool fullscreen )
{
	gameApp()->os()->setFullscreen( fullscreen );
}

void GameLua::setResolution( float width, float height )
{
	gameApp()->os()->setResolution( int(width), int(height) );
}

bool GameLua::isInFullScreenMode()
{
	return gameApp()->os()->isFullscreen();
}

void GameLua::setIsMultitouchMouseWheelSimulationEnabled( bool enabled )
{
	gameApp()->setMultitouchWheelSimulation( enabled );
}

bool GameLua::doesMouseClickSetsTouchCount()
{
	return false;
}

void GameLua::setEditing( bool editing )
{
	m_editing = editing;
}

void GameLua::goToTaskSwitcherLua()
{
}

void GameLua::setGameOn( bool on )
{
	gameApp()->os()->allowSleep( !on );
}

void GameLua::showAlertBox( lang::String title, lang::String text )
{
	lang::Ptr<pf::AlertBox> alert = new pf::AlertBox;
	if ( alert->show(title, text, pf::AlertBox::TYPE_OK, nullptr) != pf::AlertBox::RESULT_NOT_SHOWN )
		return;
	// The scripts draw their own pop-up when the system has none to show; a
	// script called this, so an error there goes back to it.
	call( "showSystemPopup", title, text );
}

void GameLua::playVideo( lang::String fileName )
{
	if ( !m_videoPlayer->playFullscreen(m_app->path(fileName), GameCallbacks::instance()) )
		return;
	// No frame and no sound while the video plays; its end brings both back.
	gameApp()->os()->stopUpdate();
	m_app->activateAudio( false );
}

void GameLua::showAdvertisement()
{
}

void GameLua::hideAdvertisement()
{
}

void GameLua::showVideoAdvertisement()
{
}

void GameLua::requestVideoAd( lang::String )
{
}

void GameLua::requestAndShowVideo( lang::String )
{
}

void GameLua::requestAd( lang::String )
{
}

void GameLua::enableiAds()
{
}

void GameLua::disableiAds()
{
}

void GameLua::requestInterstitial()
{
}

void GameLua::showInterstitial()
{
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
	// The scripts may run without sound: then there are no tracks to limit.
	audio::AudioOutput* output = m_resources ? m_resources->getAudioOutput() : nullptr;
	if ( !output )
		return;
	for ( int track = 0; track < int(sizeof(CLIP_LIMITS) / sizeof(CLIP_LIMITS[0])); ++track )
		output->setClipCountLimit( track, CLIP_LIMITS[track] );
}

void GameLua::videoPlayEnded()
{
	// Told by the video player, outside any frame: nothing may leave here.
	try
	{
		gameApp()->os()->startUpdate();
		m_app->activateAudio( true );
	}
	catch ( const lang::Throwable& e )
	{
		reportFailure( "Resuming after the video failed", e );
	}
}

void GameLua::stopMainMenuAnimation( lang::String kind )
{
	if ( kind == "leaderboard" )
		call( "hideLoadingLeaderboards" );
	else if ( kind == "achievement" )
		call( "hideLoadingAchievements" );
}
