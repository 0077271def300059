/*
 * Starts the whole game app through its test bed and checks it from outside. The first tests cover
 * what configuration and start-up publish to the scripts and in which order, and how start-up
 * fails without data, keys or a readable bundle index. The rest turn input into script state:
 * pinches and the mouse wheel change the world scale, and frame keys and the cursor land in script
 * tables. Volume keys step the saved volume, the accelerometer turns the display, and scripts can
 * ask for a resolution. Most cases build a fresh bed each, and tests that change static
 * accelerometer data set it back to zero.
 */
#include "ErrorText.h"
#include "GameAppTestBed.h"
#include <io/FileNotFoundException.h>
#include <io/IOException.h>
#include <lua/LuaException.h>
#include <pf/AccelerometerImpl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <string>


namespace
{


// Counts entries whose key is a string and whose value is the boolean false, the shape start-up
// gives each key name.
int countKeys( lua::LuaTable table )
{
	int count = 0;
	lua::LuaState* lua = table.luaState();
	// The restore puts the stack back to its height on entry when the function returns, whatever
	// next left on it.
	lua::LuaStackRestore restore( lua );
	lua::LuaState::pushTable( lua->handle(), &table );
	// An absolute index, since the nil and the pairs pushed below would shift a relative -1.
	int index = lua->top();
	lua->pushNil();
	// next pops the key and pushes the next key and value; popping only the value leaves the key
	// for the following call.
	while ( lua->next(index) )
	{
		if ( lua->type(-2) == lua::LuaState::STRING && lua->type(-1) == lua::LuaState::BOOLEAN && !lua->toBoolean(-1) )
			++count;
		lua->pop( 1 );
	}
	return count;
}

framework::TouchEvent touch( int id, int x, int y )
{
	framework::TouchEvent event;
	event.id = id;
	event.x = x;
	event.y = y;
	return event;
}


} // namespace


TEST( GameAppTest, ConfigurationNamesTheFoldersAndTheKeyFile )
{
	framework::App::Configuration config;
	FakeOSInterface os;
	// configure sets the static names checked here; the start-up test below expects start-up to
	// empty them again.
	framework::configure( config, os );
	EXPECT_EQ( 3, config.orientation );
	EXPECT_TRUE( config.fullscreen );
	EXPECT_EQ( "data_ipad", std::string(GameApp::s_datapath.c_str()) );
	EXPECT_EQ( "scripts", std::string(GameApp::s_scriptPath.c_str()) );
	EXPECT_EQ( "ipad", std::string(GameApp::s_deviceModel.c_str()) );
	EXPECT_EQ( "gamekeys.bin", std::string(GameApp::s_keyFile.c_str()) );
}

// Without its data the game stops at once and says what is missing.
TEST( GameAppTest, StartUpWithoutDataOrKeysFailsClearly )
{
	{
		GameAppTestBed bed;
		std::string folder = bed.dataFolder();
		// With the data folder gone, start-up must fail before it reads anything else.
		system( ("rm -rf '" + folder + "'").c_str() );
		std::string error = thrownMessage<io::FileNotFoundException>( [&]() {bed.start();} );
		EXPECT_EQ( "Game data folder " + folder + "/ not found", error );
		// A failed start leaves no app registered.
		EXPECT_EQ( nullptr, framework::App::get() );
	}
	{
		// a good bundle index and no key file: the failed start leaves no stream looking into the index
		GameAppTestBed bed;
		remove( (bed.dataFolder() + "/gamekeys.bin").c_str() );
		// The index's last field matches the ten bytes of the bundle, so only the missing key file
		// can make this start fail.
		bed.folder.write( "data_ipad/bundle0.bin", "0123456789" );
		bed.folder.write( "data_ipad/bundleIndex.idx", "scripts/gamelogic.lua,bundle0.bin,0,10\n" );
		std::string error = thrownMessage<io::IOException>( [&]() {bed.start();} );
		EXPECT_EQ( 0u, error.find("Key file " + bed.dataFolder() + "/gamekeys.bin cannot be read") ) << error;
		EXPECT_EQ( nullptr, framework::App::get() );
		EXPECT_EQ( nullptr, io::FileInputStream::sm_fileBundle );
	}
}

TEST( GameAppTest, StartUpPublishesPathsThenRunsTheScriptThenFillsTheKeyTables )
{
	GameAppTestBed bed;
	// The script records what it sees while loading: the image path and the number of keyHold
	// entries. createStartUpAssets later records what keyPressed.A holds by the time it is called.
	bed.packMainScript(
		"pathSeen = imagePath\n"
		"keysSeen = 0\n"
		"for k in _G.pairs(keyHold) do keysSeen = keysSeen + 1 end\n"
		"keyPressed.A = 'script'\n"
		"function createStartUpAssets() assetsAfterKeys = keyPressed.A end\n" );
	GameApp* app = bed.start();
	GameLua* game = bed.game();
	ASSERT_TRUE( game->scriptsLoaded() );

	const char* const published[][2] =
	{
		{"imagePath", "images"}, {"fontPath", "fonts"}, {"audioPath", "audio"},
		{"localizationPath", "localization"}, {"levelPath", "levels"}, {"scriptPath", "scripts"},
		{"deviceModel", "ipad"},
	};
	for ( const auto& field : published )
		EXPECT_EQ( field[1], std::string(game->getString(field[0]).c_str()) ) << field[0];
	for ( const char* flag : {"isLiteVersion", "isBetaVersion", "isHDVersion"} )
		EXPECT_TRUE( game->isBoolean(flag) && !game->getBoolean(flag) ) << flag;
	EXPECT_TRUE( game->isBoolean("gameCenterSupported") && game->getBoolean("gameCenterSupported") ) << "the local game service";

	EXPECT_EQ( "images", std::string(game->getString("pathSeen").c_str()) ) << "paths come before the main script";
	EXPECT_EQ( 0.0f, game->getNumber("keysSeen") ) << "the key tables are filled after the main script";
	// The script set keyPressed.A to a string, so finding a boolean means the key tables were
	// filled over it before createStartUpAssets ran.
	EXPECT_TRUE( game->isBoolean("assetsAfterKeys") ) << "start-up assets come after the key tables";
	for ( const char* table : {"keyPressed", "keyReleased", "keyHold"} )
		EXPECT_EQ( 89, countKeys(game->getTable(table)) ) << table << ": 89 names, all false";
	EXPECT_TRUE( game->getTable("keyHold").isBoolean("0") ) << "digits are string keys";
	EXPECT_TRUE( game->getTable("keyHold").isBoolean("KEY_ALT") );

	// Start-up empties the static names that configure set.
	for ( const lang::String* name : {&GameApp::s_datapath, &GameApp::s_imagePath, &GameApp::s_scriptPath,
		&GameApp::s_deviceModel, &GameApp::s_keyFile} )
		EXPECT_EQ( 0, name->length() );
	EXPECT_EQ( 1.0f, app->worldScale() );
	EXPECT_TRUE( app->smoothZooming() );
	EXPECT_EQ( 100.0f, app->maxWorldScale() ) << "set before any script can";
}

// A main script that fails after it defined what start-up calls lets the start go on; its
// failure is still told, once, on the error output.
TEST( GameAppTest, AMainScriptThatFailsLateIsToldOnceAndTheStartGoesOn )
{
	GameAppTestBed bed;
	bed.packMainScript( "_G.error('the last line fails')\n" );
	::testing::internal::CaptureStderr();
	GameApp* app = bed.start();
	const std::string errors = ::testing::internal::GetCapturedStderr();
	ASSERT_NE( nullptr, app );
	EXPECT_FALSE( bed.game()->scriptsLoaded() );
	const std::string told = "The game's main script scripts/gamelogic.lua failed to load: ";
	const size_t at = errors.find( told );
	ASSERT_NE( std::string::npos, at ) << errors;
	EXPECT_NE( std::string::npos, errors.find("the last line fails", at) ) << errors;
	// Searching again past the first match shows the message came only once.
	EXPECT_EQ( std::string::npos, errors.find(told, at + 1) ) << "told once: " << errors;
}

// Files listed in the bundle index come from their bundle; without an index, or with a
// broken one, the game reads plain files.
TEST( GameAppTest, BundleIndexIsUsedWhenItCanBeRead )
{
	struct Case
	{
		const char*	name;
		const char*	index;
		bool		hooked;
		const char*	origin;
	};
	const Case cases[] =
	{
		{"none", nullptr, false, "plain"},
		{"good", "scripts/gamelogic.lua,bundle0.bin,0,SIZE\n", true, "bundle"},
		{"corrupt", "scripts/gamelogic.lua,bundle0.bin\n", false, "plain"},
	};
	for ( const Case& c : cases )
	{
		GameAppTestBed bed;
		// The bundled script and the plain file differ only in the origin they set, so the origin
		// tells which one ran.
		bed.packMainScript( "origin = 'bundle'\n" );
		std::string bundled = bed.folder.read( "data_ipad/scripts/gamelogic.lua" );
		bed.folder.write( "data_ipad/bundle0.bin", bundled );
		// Repacking overwrites the plain file after its first content was copied into the bundle.
		bed.packMainScript( "origin = 'plain'\n" );
		if ( c.index )
		{
			std::string index = c.index;
			size_t at = index.find( "SIZE" );
			// SIZE becomes the byte count of the bundled script, so the good index covers the
			// whole bundle.
			if ( at != std::string::npos )
				index.replace( at, 4, std::to_string(bundled.size()) );
			bed.folder.write( "data_ipad/bundleIndex.idx", index );
		}
		bed.start();
		EXPECT_EQ( c.origin, std::string(bed.game()->getString("origin").c_str()) ) << c.name;
		EXPECT_EQ( c.hooked, io::FileInputStream::sm_fileBundle != nullptr ) << c.name;
		bed.app.reset();
		EXPECT_EQ( nullptr, io::FileInputStream::sm_fileBundle ) << c.name << ": no stream looks into a released index";
	}
}

TEST( GameAppTest, PinchScalesByTheChangeOfDistance )
{
	GameAppTestBed bed;
	bed.packMainScript( "" );
	GameApp* app = bed.start();

	// Touches 1 and 2 start 100 pixels apart; moving touch 2 to x = 300 widens that to 200,
	// doubling the scale.
	app->touchBegan( touch(1, 100, 300) );
	app->touchBegan( touch(2, 200, 300) );
	bed.frame();
	EXPECT_FLOAT_EQ( 1.0f, app->worldScale() );
	app->touchMoved( touch(2, 300, 300) );
	bed.frame();
	EXPECT_FLOAT_EQ( 2.0f, app->worldScale() ) << "100 px apart widened to 200";

	// one finger up ends the pinch; the next one starts from the scale reached
	app->touchEnded( touch(2, 300, 300) );
	bed.frame();
	// Touch 1 is still at (100, 300), so touch 3 starts 100 away; moving it to y = 350 halves the
	// distance and 2.0 becomes 1.0.
	app->touchBegan( touch(3, 100, 400) );
	bed.frame();
	app->touchMoved( touch(3, 100, 350) );
	bed.frame();
	EXPECT_FLOAT_EQ( 1.0f, app->worldScale() ) << "distance 100 shrunk to 50 from 2.0";

	// both fingers on one pixel: no distance to follow
	app->touchEnded( touch(1, 0, 0) );
	app->touchEnded( touch(3, 0, 0) );
	bed.frame();
	// With a starting distance of zero, moving one finger must leave the scale at 1.0.
	app->touchBegan( touch(4, 500, 500) );
	app->touchBegan( touch(5, 500, 500) );
	bed.frame();
	app->touchMoved( touch(5, 700, 500) );
	bed.frame();
	EXPECT_FLOAT_EQ( 1.0f, app->worldScale() );
	app->touchEnded( touch(4, 0, 0) );
	app->touchEnded( touch(5, 0, 0) );
	bed.frame();
}

TEST( GameAppTest, WheelZoomsSmoothlyOrInStepsWithinItsLimits )
{
	GameAppTestBed bed;
	bed.packMainScript( "" );
	GameApp* app = bed.start();
	// The table keeps pointing into the script state, and the checks below read its later values
	// without fetching it again.
	lua::LuaTable cursor = bed.game()->getTable( "cursor" );

	// smooth: +1 at 1.0 goes to 1.2 over half a second, eased out
	app->mouseWheel( 1 );
	EXPECT_TRUE( cursor.getBoolean("wheelTriggered") );
	EXPECT_EQ( 1.0f, cursor.getNumber("wheel") );
	EXPECT_FLOAT_EQ( 1.0f, app->zoomReferenceScale() );
	bed.frame( 0.25f );
	// A quarter second is half of the zoom. 1.175 lies 0.875 of the way through the 0.2 step,
	// which matches the ease-out 1 - (1 - t)^3 at t = 0.5.
	EXPECT_NEAR( 1.175f, app->worldScale(), 1e-5f );
	EXPECT_FALSE( cursor.getBoolean("wheelTriggered") ) << "only until the end of the next frame";
	bed.frame( 0.25f );
	EXPECT_NEAR( 1.2f, app->worldScale(), 1e-5f ) << "equal time does not end the zoom";
	bed.frame( 0.01f );
	EXPECT_FLOAT_EQ( 1.2f, app->worldScale() );
	bed.frame( 0.1f );
	EXPECT_FLOAT_EQ( 1.2f, app->worldScale() ) << "the zoom has ended";

	// a wheel step while a zoom runs retargets it: the maximum scale is set from the start
	app->mouseWheel( 1 );
	bed.frame( 0.1f );
	app->mouseWheel( 1 );
	bed.frame( 1.0f );
	EXPECT_NEAR( 1.2f + 0.2f + 0.5f * 0.2f, app->worldScale(), 1e-4f );

	// SHIFT makes the step 20 times finer: -1 at 0.5 targets 0.495
	app->setWorldScale( 0.5f );
	app->setKeyDown( framework::App::KEY_SHIFT, true );
	app->mouseWheel( -1 );
	bed.frame( 1.0f );
	EXPECT_NEAR( 0.495f, app->worldScale(), 1e-6f );
	app->setKeyDown( framework::App::KEY_SHIFT, false );

	// in steps, clamped to [0.01, 100]; CONTROL holds the scale
	app->setSmoothZooming( false );
	// In these cases a step is a fifth of the current scale: 1.0 moved by +2 gives 1.4, and 0.5
	// moved by -1 gives 0.4. 0.01 cannot go lower, and 150 already lies above the limit, so it
	// ends at 100 in either direction.
	struct Case
	{
		float	scale;
		int		delta;
		bool	control;
		float	expected;
	};
	const Case cases[] =
	{
		{0.01f, -1, false, 0.01f},
		{100.0f, 1, false, 100.0f},
		{150.0f, -1, false, 100.0f},
		{150.0f, 1, false, 100.0f},
		{1.0f, 2, false, 1.4f},
		{0.5f, -1, false, 0.4f},
		{0.5f, -1, true, 0.5f},
	};
	for ( const Case& c : cases )
	{
		app->setWorldScale( c.scale );
		app->setKeyDown( framework::App::KEY_CONTROL, c.control );
		app->mouseWheel( c.delta );
		EXPECT_NEAR( c.expected, app->worldScale(), 1e-5f ) << c.scale << " " << c.delta;
	}
}

TEST( GameAppTest, FrameKeysArePublishedOnceAndCursorFollowsTheTouch )
{
	GameAppTestBed bed;
	bed.packMainScript( "" );
	GameApp* app = bed.start();
	GameLua* game = bed.game();

	// LBUTTON is sent both as a key press and as held, and KEY_MENU only as released. A goes
	// through keyDown but is not one of the frame keys.
	app->keyDown( framework::App::KEY_LBUTTON );
	app->setKeyDown( framework::App::KEY_LBUTTON, true );
	app->keyUp( framework::App::KEY_MENU );
	app->keyDown( framework::App::KEY_A );
	bed.frame();
	EXPECT_TRUE( game->getTable("keyPressed").getBoolean("LBUTTON") );
	EXPECT_TRUE( game->getTable("keyHold").getBoolean("LBUTTON") );
	EXPECT_TRUE( game->getTable("keyReleased").getBoolean("KEY_MENU") );
	EXPECT_FALSE( game->getTable("keyPressed").getBoolean("A") ) << "only the five frame keys are published";
	// One frame later pressed and released are cleared, while held stays.
	bed.frame();
	EXPECT_FALSE( game->getTable("keyPressed").getBoolean("LBUTTON") );
	EXPECT_TRUE( game->getTable("keyHold").getBoolean("LBUTTON") );
	EXPECT_FALSE( game->getTable("keyReleased").getBoolean("KEY_MENU") );

	// dx and dy are the change since the previous move: 15 - 10 and 12 - 20.
	app->mouseMove( 10, 20 );
	app->mouseMove( 15, 12 );
	lua::LuaTable cursor = game->getTable( "cursor" );
	EXPECT_EQ( 15.0f, cursor.getNumber("x") );
	EXPECT_EQ( 12.0f, cursor.getNumber("y") );
	EXPECT_EQ( 5.0f, cursor.getNumber("dx") );
	EXPECT_EQ( -8.0f, cursor.getNumber("dy") );
}

// Without an audio output the master volume reads 0; the keys step from the saved volume instead.
TEST( GameAppTest, VolumeKeysStepTheSavedVolumeWithinZeroToOne )
{
	struct Case
	{
		const char*	name;
		const char*	settings;
		framework::App::KeyType	key;
		float		expected;
	};
	// Steps of 0.1 clamped to [0, 1]. With nothing saved, a step down gives 0.9, so the start is
	// 1.0.
	const Case cases[] =
	{
		{"up from saved", "settings = {volume = 0.3}", framework::App::KEY_VOLUME_UP, 0.4f},
		{"down from saved", "settings = {volume = 0.3}", framework::App::KEY_VOLUME_DOWN, 0.2f},
		{"up at the top", "settings = {volume = 0.95}", framework::App::KEY_VOLUME_UP, 1.0f},
		{"down at the bottom", "settings = {volume = 0.05}", framework::App::KEY_VOLUME_DOWN, 0.0f},
		{"nothing saved", "settings = {}", framework::App::KEY_VOLUME_DOWN, 0.9f},
		{"ADD as up", "settings = {volume = 0.5}", framework::App::KEY_ADD, 0.6f},
	};
	for ( const Case& c : cases )
	{
		GameAppTestBed bed;
		bed.packMainScript( c.settings );
		GameApp* app = bed.start();
		// KEY_ADD is set straight in the script's keyPressed table before the frame reads it.
		if ( c.key == framework::App::KEY_ADD )
			bed.run( "keyPressed.ADD = true" );
		else
			app->keyDown( c.key );
		bed.frame();
		EXPECT_NEAR( c.expected, bed.game()->getTable("settings").getNumber("volume"), 1e-5f ) << c.name;
	}

	// both keys in one frame cancel out
	GameAppTestBed bed;
	bed.packMainScript( "settings = {volume = 0.5}" );
	GameApp* app = bed.start();
	app->keyDown( framework::App::KEY_VOLUME_UP );
	app->keyDown( framework::App::KEY_VOLUME_DOWN );
	bed.frame();
	EXPECT_NEAR( 0.5f, bed.game()->getTable("settings").getNumber("volume"), 1e-5f );

	// scripts that replace "settings" by something else keep the game running
	bed.run( "settings = 3" );
	app->keyDown( framework::App::KEY_VOLUME_UP );
	bed.frame();
	// settings keeps its value 3, and the frame ran without a script error.
	EXPECT_EQ( 3.0f, bed.game()->getNumber("settings") );
}

TEST( GameAppTest, DeviceTurnsTheDisplayBetweenTheLandscapesWithHysteresis )
{
	GameAppTestBed bed;
	bed.packMainScript( "" );
	bed.start();
	// Feeds the same tilt many times, clears the recorded platform calls and runs one frame, so
	// calls holds only what that frame asked for.
	auto hold = [&]( float y )
	{
		// the filter takes a fifth of each sample: enough samples settle it
		for ( int i = 0; i < 200; ++i )
			pf::AccelerometerImpl::setData( math::float3(0.0f, y, 0.0f), gr::Context::ORIENTATION_NATIVE );
		bed.os.calls.clear();
		bed.frame();
	};
	// -0.5 is not enough to turn and -0.8 turns to 1. On the other side 0.7 is still not enough,
	// and 0.8 turns to 3.
	hold( -0.5f );
	EXPECT_TRUE( bed.os.calls.empty() );
	hold( -0.8f );
	ASSERT_EQ( 1u, bed.os.calls.size() );
	EXPECT_EQ( "setOrientation 1", bed.os.calls[0] );
	EXPECT_EQ( 1, gCurrentOrientation );
	hold( 0.7f );
	EXPECT_TRUE( bed.os.calls.empty() ) << "inside the gap nothing turns";
	hold( 0.8f );
	ASSERT_EQ( 1u, bed.os.calls.size() );
	EXPECT_EQ( "setOrientation 3", bed.os.calls[0] );
	EXPECT_EQ( 3, gCurrentOrientation );
	// Level again so the static accelerometer data does not tilt later tests.
	hold( 0.0f );
}

TEST( GameAppTest, ScriptsSwitchResolutionOnTheFourthPhoneOnly )
{
	struct Case
	{
		const char*	script;
		const char*	call;
	};
	// Only iphone4 with changeResolution set to exactly true switches. FULL gives 1024x768, while
	// HALF or no wanted resolution gives 512x384, and the number 1 does not count as true.
	const Case cases[] =
	{
		{"deviceModel = 'iphone4'; changeResolution = true; wantedResolution = 'FULL'", "setResolution 1024x768"},
		{"deviceModel = 'iphone4'; changeResolution = true; wantedResolution = 'HALF'", "setResolution 512x384"},
		{"deviceModel = 'iphone4'; changeResolution = true", "setResolution 512x384"},
		{"deviceModel = 'ipad'; changeResolution = true; wantedResolution = 'FULL'", ""},
		{"deviceModel = 'iphone4'; changeResolution = 1; wantedResolution = 'FULL'", ""},
	};
	for ( const Case& c : cases )
	{
		GameAppTestBed bed;
		bed.packMainScript( "" );
		bed.start();
		bed.run( c.script );
		bed.os.calls.clear();
		bed.frame();
		std::string calls;
		for ( const std::string& call : bed.os.calls )
			calls += call;
		EXPECT_EQ( c.call, calls ) << c.script;
		// When a switch happened, the request has been cleared.
		if ( *c.call )
		{
			EXPECT_FALSE( bed.game()->getBoolean("changeResolution") ) << c.script;
		}
	}
}

TEST( GameAppTest, ActivationTellsTheScriptsAndSwitchesTheAccelerometer )
{
	GameAppTestBed bed;
	bed.packMainScript(
		"events = ''\n"
		"function gamePaused() events = events .. 'paused ' end\n"
		"function gameResumed() events = events .. 'resumed ' end\n" );
	GameApp* app = bed.start();
	// Deactivating must drop the touch still in progress.
	app->touchBegan( touch(1, 5, 5) );
	app->activate( false );
	EXPECT_EQ( 0, app->touches().size() );
	// A full tilt that would turn the display if the accelerometer were running.
	pf::AccelerometerImpl::setData( math::float3(0.0f, -1.0f, 0.0f), gr::Context::ORIENTATION_NATIVE );
	bed.frame();
	EXPECT_TRUE( bed.os.calls.empty() ) << "a stopped accelerometer reads zero";
	app->activate( true );
	EXPECT_EQ( "paused resumed ", std::string(bed.game()->getString("events").c_str()) );
	EXPECT_TRUE( app->activateAudio(true) ) << "no output: nothing to start";
	EXPECT_TRUE( app->audioActive() );
	EXPECT_TRUE( app->activateAudio(false) );
	EXPECT_FALSE( app->audioActive() );
	// Zero again so the static data cannot tilt later tests.
	pf::AccelerometerImpl::setData( math::float3(0.0f, 0.0f, 0.0f), gr::Context::ORIENTATION_NATIVE );
}
