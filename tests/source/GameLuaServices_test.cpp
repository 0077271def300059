/*
 * Checks how the scripts reach platform services and how the platform reaches back into the game.
 * GameTestBed makes a bare game object whose hooks the tests call directly. GameAppTestBed starts
 * a whole app from a packed main script, with a platform that records each call in os.calls; the
 * tests clear these after start-up and read them as one string through joined. Shutdown is driven
 * by setting bed.game to nullptr, with stderr captured to read what was reported.
 */
#include "ErrorText.h"
#include "GameAppTestBed.h"
#include "PumpUntil.h"
#include <GameCallbacks.h>
#include <audio/AudioOutput.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <lua/LuaException.h>
#include <pf/VideoPlayerImpl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>


namespace
{


/** OpenAL reads its settings once, at its first call: the silent driver, no user files. */
const bool SILENT_DRIVER = setenv( "ALSOFT_DRIVERS", "null", 1 ) == 0 && setenv( "ALSOFT_CONF", "/dev/null", 1 ) == 0;

// Puts ';' after each call, so {'a', 'b'} gives 'a;b;' and an empty list gives ''.
std::string joined( const std::vector<std::string>& calls )
{
	std::string text;
	for ( const std::string& call : calls )
		text += call + ";";
	return text;
}


} // namespace


TEST( GameServicesTest, PauseAndResumeReachTheScriptsOnlyOnceTheyAreLoaded )
{
	GameTestBed bed;
	GameLua* game = bed.make();
	bed.run( "events = ''\n"
		"function gamePaused() events = events .. 'paused ' end\n"
		"function gameResumed() events = events .. 'resumed ' end\n" );
	// Pausing and resuming this bare game object calls neither hook defined above.
	game->activate( false );
	game->activate( true );
	EXPECT_EQ( "", std::string(game->getString("events").c_str()) );
}

TEST( GameServicesTest, ApplicationControlReachesThePlatform )
{
	GameAppTestBed bed;
	bed.packMainScript( "" );
	GameApp* app = bed.start();
	bed.os.calls.clear();
	bed.run(
		"setResolution(1024.9, 768.2)\n"
		"setGameOn(true)\n"
		"setGameOn(false)\n"
		"setFullScreenMode(false)\n"
		"captureMouse(true)\n"
		"answers = {isInFullScreenMode(), isMouseCaptured(), doesMouseClickSetsTouchCount()}\n"
		"setIsMultitouchMouseWheelSimulationEnabled(true)\n"
		"setEditing(true)\n"
		"goToTaskSwitcherLua()\n" );
	// The resolution is truncated, so 1024.9 by 768.2 becomes 1024x768. setGameOn(true) forbids
	// sleep and setGameOn(false) allows it again. setEditing and goToTaskSwitcherLua add no
	// platform call.
	EXPECT_EQ( "setResolution 1024x768;allowSleep false;allowSleep true;setFullscreen false;captureMouse true;",
		joined(bed.os.calls) );
	lua::LuaTable answers = bed.game()->getTable( "answers" );
	// The answers do not follow the calls above: full screen reads true after
	// setFullScreenMode(false), and the mouse reads as not captured.
	EXPECT_TRUE( answers.getBoolean(1) );
	EXPECT_FALSE( answers.getBoolean(2) );
	// The third answer must be an actual false, not nil.
	EXPECT_TRUE( answers.isBoolean(3) && !answers.getBoolean(3) );
	EXPECT_TRUE( app->multitouchWheelSimulation() );

	EXPECT_FALSE( app->quitRequested() );
	bed.run( "requestExit()" );
	EXPECT_TRUE( app->quitRequested() );
	// requestExit asks the app to quit with exit code 0.
	EXPECT_EQ( 0, app->exitCode() );
}

TEST( GameServicesTest, AdvertisingFunctionsDoNothingAndReturnNothing )
{
	GameAppTestBed bed;
	bed.packMainScript( "" );
	bed.start();
	bed.os.calls.clear();
	bed.run(
		"counts = {}\n"
		"local function count(...) return _G.select('#', ...) end\n"
		"counts[1] = count(showAdvertisement(1))\n"
		"counts[2] = count(hideAdvertisement())\n"
		"counts[3] = count(showVideoAdvertisement())\n"
		"counts[4] = count(requestVideoAd('x'))\n"
		"counts[5] = count(requestAndShowVideo('x'))\n"
		"counts[6] = count(requestAd('x', 2))\n"
		"counts[7] = count(enableiAds())\n"
		"counts[8] = count(disableiAds())\n"
		"counts[9] = count(requestInterstitial())\n"
		"counts[10] = count(showInterstitial())\n" );
	// select('#') counts the returned values, so 0 means not even nil is returned.
	lua::LuaTable counts = bed.game()->getTable( "counts" );
	for ( int i = 1; i <= 10; ++i )
		EXPECT_EQ( 0.0f, counts.getNumber(i) ) << i;
	// None of the ten functions reaches the platform.
	EXPECT_TRUE( bed.os.calls.empty() );
}

// Without a display the system alert cannot be shown; the scripts then show their own,
// and an error there reaches the script that asked for the alert.
TEST( GameServicesTest, AlertWithoutADisplayFallsBackToTheScriptsPopUp )
{
	GameAppTestBed bed;
	bed.packMainScript( "function showSystemPopup(title, text) shown = title .. '/' .. text end\n" );
	bed.start();
	bed.run( "showAlertBox('Title', 'Text')" );
	// showSystemPopup receives the title and the text in that order, joined here as 'Title/Text'.
	EXPECT_EQ( "Title/Text", std::string(bed.game()->getString("shown").c_str()) );

	bed.run( "function showSystemPopup() _G.error('broken pop-up') end" );
	bed.run( "ok, message = _G.pcall(showAlertBox, 'Title', 'Text')" );
	EXPECT_FALSE( bed.game()->getBoolean("ok") );
	std::string message = bed.game()->getString( "message" ).c_str();
	EXPECT_NE( std::string::npos, message.find("broken pop-up") ) << message;
	// Without pcall, the same error ends the chunk, so 'after' is never set.
	EXPECT_THROW( bed.run("showAlertBox('Title', 'Text') after = true"), lua::LuaException );
	EXPECT_FALSE( bed.game()->getBoolean("after") );
}

TEST( GameServicesTest, StartUpAssetsWithoutSoundSetNoLimits )
{
	GameTestBed bed;
	GameLua* game = bed.make();
	bed.run( "function createStartUpAssets() created = true end" );
	// createAssets calls the scripts' createStartUpAssets. This one makes no audio output, and
	// none appears.
	game->createAssets();
	EXPECT_TRUE( game->getBoolean("created") );
	EXPECT_EQ( nullptr, bed.resources->getResources()->getAudioOutput() );
}

TEST( GameServicesTest, MainMenuAnimationStopsOnlyForTheExactKinds )
{
	GameTestBed bed;
	GameLua* game = bed.make();
	bed.run( "hidden = ''\n"
		"function hideLoadingLeaderboards() hidden = hidden .. 'L' end\n"
		"function hideLoadingAchievements() hidden = hidden .. 'A' end\n" );
	// Only the exact lowercase singular names hide anything: 'leaderboard', then 'achievement',
	// give 'LA'.
	for ( const char* kind : {"leaderboard", "leaderboards", "Leaderboard", "achievement", "Achievement", ""} )
		game->stopMainMenuAnimation( kind );
	EXPECT_EQ( "LA", std::string(game->getString("hidden").c_str()) );
}

// Shutdown saves the settings even when the play-time hook fails.
TEST( GameServicesTest, FailingPlaytimeHookStillSavesTheSettings )
{
	GameTestBed bed;
	bed.make();
	bed.run( "function calculatePlaytime() settings.playtime = 42 _G.error('no clock') end" );
	testing::internal::CaptureStderr();
	// Dropping the game object runs shutdown: calculatePlaytime sets playtime to 42 and then
	// fails, and the save still follows.
	bed.game = nullptr;
	std::string err = testing::internal::GetCapturedStderr();
	size_t hook = err.find( "calculatePlaytime failed at shutdown" );
	ASSERT_NE( std::string::npos, hook ) << err;
	EXPECT_NE( std::string::npos, err.find("no clock") ) << err;
	EXPECT_EQ( std::string::npos, err.find("Saving settings.lua failed") ) << err;

	// what the hook put into the settings before it failed was saved with them
	GameLua* next = bed.make();
	// A new game object in the same folder reads the saved 42 back.
	EXPECT_EQ( 42.0f, next->getTable("settings").getNumber("playtime") );
}

TEST( GameServicesTest, AFailedSaveAtShutdownIsReported )
{
	GameTestBed bed;
	bed.make();
	// With an empty hook, the save is the only thing left that can fail.
	bed.run( "function calculatePlaytime() end" );
	bed.folder.write( "blocked", "a file where the folder should be" );
	// The app data root now lies under a plain file, so the folder for settings.lua cannot be
	// made.
	io::AppDataOutputStream::setRootPath( bed.folder.file("blocked/appdata").c_str() );
	testing::internal::CaptureStderr();
	bed.game = nullptr;
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE( std::string::npos, err.find("Saving settings.lua failed: ") ) << err;
}

// The platform's calls reach the game object through a relay, which forgets it when it
// is destroyed; failures inside them are reported, not passed to the platform.
TEST( GameServicesTest, PlatformCallbacksAreContainedAndEndWithTheGameObject )
{
	GameTestBed bed;
	bed.make();
	testing::internal::CaptureStderr();
	// With no video playing, resuming fails; the failure is reported on stderr instead of being
	// thrown to the caller.
	GameCallbacks::instance()->videoPlayEnded();
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE( std::string::npos, err.find("Resuming after the video failed") ) << err;
	// No script callback is set, and the call returns without reporting anything.
	GameCallbacks::instance()->notificationReceived( "reminder" );

	// Destroying the game object detaches it from the relay, so both calls then print nothing.
	bed.game = nullptr;
	testing::internal::CaptureStderr();
	GameCallbacks::instance()->videoPlayEnded();
	GameCallbacks::instance()->notificationReceived( "reminder" );
	EXPECT_EQ( "", testing::internal::GetCapturedStderr() );
}

// While a clip plays the game gets no frames and no sound; the clip's end brings both back.
TEST( GameServicesTest, AVideoHoldsFramesAndSoundUntilItEnds )
{
	ASSERT_TRUE( SILENT_DRIVER );
	GameAppTestBed bed;
	// The main script creates an audio output at start-up, and the clips are generated into the
	// data folder before the app starts.
	bed.packMainScript( "function createStartUpAssets() _G.res.createAudioOutput(2, 16, 44100) end\n" );
	std::string command = "bash '" + std::string( QO_TEST_TOOLS_DIR ) + "/gen_video_clips.sh' '" + bed.dataFolder() + "/video' >/dev/null";
	ASSERT_EQ( 0, system(command.c_str()) ) << command;
	GameApp* app = bed.start();
	// loading the decoders alone can take seconds on a busy or instrumented machine
	pf::VideoPlayerImpl::setStartTimeout( 120000 );
	audio::AudioOutput* output = app->resources()->getResources()->getAudioOutput();
	ASSERT_TRUE( app->activateAudio(true) );
	ASSERT_TRUE( output->isStarted() );
	bed.os.calls.clear();

	bed.run( "playVideo('video/blue.ogv')" );
	// playVideo's only platform call is stopUpdate, and the audio output is stopped along with it.
	EXPECT_EQ( "stopUpdate;", joined(bed.os.calls) );
	EXPECT_FALSE( output->isStarted() );
	EXPECT_FALSE( app->audioActive() );

	// Pumps for up to 120 s until the player reports that the clip is done.
	ASSERT_TRUE( pumpUntil([] {return !pf::VideoPlayerImpl::isPlaying();}, 120000) );
	EXPECT_EQ( "stopUpdate;startUpdate;", joined(bed.os.calls) );
	EXPECT_TRUE( output->isStarted() );
	EXPECT_TRUE( app->audioActive() );
	app->activateAudio( false );
	// The start timeout is static, so it is set back to the default for later tests.
	pf::VideoPlayerImpl::setStartTimeout( pf::VideoPlayerImpl::START_TIMEOUT_MS );
}

TEST( GameServicesTest, AVideoThatCannotPlayStopsNothing )
{
	GameAppTestBed bed;
	bed.packMainScript( "" );
	bed.start();
	bed.os.calls.clear();
	// intro.mp4 is not in the packed data, so playing it makes no platform call.
	bed.run( "playVideo('intro.mp4')" );
	EXPECT_TRUE( bed.os.calls.empty() ) << joined( bed.os.calls );
}
