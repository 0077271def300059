/*
 * Checks the script table a GameLua builds: the 104 native functions and nothing else, the fields
 * that exist before any script runs, type checks of arguments by stack position, and loading the
 * two 32-byte keys from the key file. Each test makes its game through GameTestBed with make().
 * The key file tests point GameKeys at a file of their own before make(), and a failing make()
 * must leave no game behind.
 */
#include "ErrorText.h"
#include "GameTestBed.h"
#include <io/IOException.h>
#include <lua/LuaException.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>


namespace
{


// Every script function of the game object, in the order the scripts' table gets them.
const char* const FUNCTIONS[] =
{
	"requestExit", "print", "setBGColor", "captureMouse", "isMouseCaptured", "setFullScreenMode",
	"setResolution", "isInFullScreenMode", "setIsMultitouchMouseWheelSimulationEnabled",
	"doesMouseClickSetsTouchCount", "enableSmoothZooming", "createBox", "createCircle",
	"createPolygon", "createJoint", "setJointParameters", "checkJointLimits", "destroyJoint",
	"createThemeSprite", "removeThemeSprite", "modifyThemeSprite", "updateThemeSprite",
	"clearVertices", "addVertex", "applyImpulse", "applyForce", "setPosition", "setRotation",
	"setVelocity", "setAngularVelocity", "setPhysicsSimulationScale", "setPhysicsEnabled",
	"isPhysicsEnabled", "setTopLeft", "setMaxWorldScale", "removeObject", "setEditing",
	"setWorldScale", "drawRect", "drawRectLines", "drawTexturedRect", "setRenderState",
	"loadLuaFileToObject", "loadLevel", "loadLevelFile", "loadLevelEditor", "getLoadStatus",
	"saveLevel", "saveLuaFile", "createDirectory", "checkDirectory", "drawGameNative",
	"drawBackgroundNative", "drawLayer", "drawParticlesNative", "clearParticlesNative",
	"setSprite", "setMaterial", "setTexture", "setTheme", "setSleeping", "drawLine2D",
	"drawForegroundNative", "setObjectParameter", "clipText", "startNewTrajectory",
	"addToTrajectory", "addPuffToTrajectory", "setLevelLimits", "goToTaskSwitcherLua",
	"setGameOn", "checkForLuaFile", "postHighscore", "unlockAchievement", "setWorldGravity",
	"showAlertBox", "initGameCenter", "getLeaderboardScoresForPlayers",
	"getLeaderboardScoresForRange", "showLeaderboards", "showAchievements", "showAdvertisement",
	"hideAdvertisement", "showVideoAdvertisement", "requestVideoAd", "requestAndShowVideo",
	"requestAd", "enableiAds", "disableiAds", "requestInterstitial", "showInterstitial",
	"addNotificationAfter", "removeNotification", "removeAllNotifications",
	"setNotificationCallback", "logAnalyticsEvent", "logAnalyticsEventWithParam",
	"logAnalyticsEventWithParams", "getAngle", "getWorldPoint", "getLocalPoint", "printGlobals",
	"playVideo", "setMaxTranslation",
};

// Runs text and returns the message of the LuaException it throws.
std::string scriptError( GameTestBed& bed, const std::string& text )
{
	return thrownMessage<lua::LuaException>( [&]() {bed.run( text.c_str() );} );
}


} // namespace


TEST( GameLuaTest, EveryScriptFunctionIsANativeFunctionOfTheTable )
{
	GameTestBed bed;
	bed.make();
	// The length is pinned, so adding or dropping a name means changing this count and the one
	// below.
	ASSERT_EQ( 104u, sizeof(FUNCTIONS) / sizeof(FUNCTIONS[0]) );
	for ( const char* name : FUNCTIONS )
	{
		// Unqualified names resolve in the game's table, so standard functions are reached through
		// _G; the assert message carries the name that failed.
		bed.run( ( std::string("_G.assert(_G.type(") + name + ") == 'function', '" + name + "')" ).c_str() );
	}
	// No other function is there: the table holds the 104 and the fields only.
	bed.run( "local n = 0\n"
		"for k, v in _G.pairs(this) do if _G.type(v) == 'function' then n = n + 1 end end\n"
		"nativeCount = n" );
	// Counting every function value in this proves that the table holds no functions beyond the
	// listed ones.
	EXPECT_EQ( 104.0f, bed.game->getNumber("nativeCount") );
}

TEST( GameLuaTest, FieldsExistBeforeAnyScriptRuns )
{
	GameTestBed bed;
	GameLua* game = bed.make();
	EXPECT_TRUE( game->isString("uniqueDeviceId") );
	EXPECT_LT( 0, game->getString("uniqueDeviceId").length() );
	// The context is wider than it is tall, as the message says.
	EXPECT_EQ( 1024.0f, game->getNumber("screenWidth") ) << "the context is landscape";
	EXPECT_EQ( 768.0f, game->getNumber("screenHeight") );
	for ( const char* table : {"keyPressed", "keyReleased", "keyHold", "cursor", "multitouchSweep",
		"multitouchZoom", "clippedText", "objects", "highscores", "settings", "levelStarTable"} )
		EXPECT_TRUE( game->isTable(table) ) << table;
	// zoomCoolingTime starts at -1, and only inside multitouchZoom.
	EXPECT_EQ( -1.0f, game->getTable("multitouchZoom").getNumber("zoomCoolingTime") );
	EXPECT_FALSE( game->isNumber("zoomCoolingTime") ) << "only inside multitouchZoom";
	EXPECT_EQ( 0, game->getTable("settings").size() ) << "no save file: an empty table";
	// int(0xFFFFFFFF) is -1, the colour before any setBGColor.
	EXPECT_EQ( int(0xFFFFFFFF), game->getBGColor() );
	EXPECT_FALSE( game->scriptsLoaded() );
	EXPECT_TRUE( bed.lua->globals().isTable("WebView") ) << "the web view's script table";
}

// A wrong or missing argument is reported by position before the method runs: every
// function in this table would otherwise answer with a text of its own.
TEST( GameLuaTest, ArgumentsAreCheckedByPositionBeforeTheMethodRuns )
{
	struct Case
	{
		const char*	call;
		const char*	error;
	};
	// A missing argument reads as INVALID, beyond the stack top, while an explicit nil reads as
	// NIL; createBox given 11 arguments fails at position 12.
	const Case cases[] =
	{
		{"print(1)", "Excepted type STRING at stack position 1 but found NUMBER"},
		{"print()", "Excepted type STRING at stack position 1 but found INVALID"},
		{"setPhysicsEnabled(nil)", "Excepted type BOOLEAN at stack position 1 but found NIL"},
		{"setBGColor(1, '2', 3)", "Excepted type NUMBER at stack position 2 but found STRING"},
		{"createBox('a', 'b', 1, 2, 3, 4, 5, 6, 7, true, false)", "Excepted type NUMBER at stack position 12 but found INVALID"},
		{"createCircle('a', 'b', 1, 2, 3, 4, 5, 6, 1, 2)", "Excepted type BOOLEAN at stack position 9 but found NUMBER"},
		{"drawRect(1, 2, 3, 4, 5, 6, 7, 8, {})", "Excepted type BOOLEAN at stack position 9 but found TABLE"},
		{"addNotificationAfter('a', 1, 2)", "Excepted type STRING at stack position 3 but found NUMBER"},
		{"getAngle(print)", "Excepted type STRING at stack position 1 but found FUNCTION"},
		{"saveLuaFile('a', 'b')", "Excepted type BOOLEAN at stack position 3 but found INVALID"},
		{"logAnalyticsEventWithParam('a', 'b')", "Excepted type STRING at stack position 3 but found INVALID"},
		{"createThemeSprite('a', 'b', 1, 2, 3, 4, 5, 6, '7')", "Excepted type NUMBER at stack position 9 but found STRING"},
		{"setSleeping('a', 0)", "Excepted type BOOLEAN at stack position 2 but found NUMBER"},
	};
	GameTestBed bed;
	bed.make();
	for ( const Case& c : cases )
	{
		std::string error = scriptError( bed, c.call );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << c.call << "\n" << error;
		// The message must come from the type check, without the text "not available".
		EXPECT_EQ( std::string::npos, error.find("not available") ) << c.call;
	}
}

TEST( GameLuaTest, KeyFileFaultsStopConstructionAndNameTheFile )
{
	struct Case
	{
		const char*	name;
		std::string	bytes;
		const char*	error;
	};
	// The missing file is never written; 63 and 65 bytes miss the required 64 by one in each
	// direction.
	const Case cases[] =
	{
		{"missing", "", "cannot be read: Failed to open"},
		{"short", std::string(63, 'k'), "must hold 64 bytes (content key, then save key) but holds 63"},
		{"long", std::string(65, 'k'), "but holds 65"},
	};
	for ( const Case& c : cases )
	{
		GameTestBed bed;
		std::string file = bed.folder.file( std::string(c.name) + ".bin" );
		if ( c.bytes.size() )
			bed.folder.write( std::string(c.name) + ".bin", c.bytes );
		GameKeys::setKeyFile( file.c_str() );
		std::string error = thrownMessage<io::IOException>( [&]() {bed.make();} );
		// find returning 0 means the message starts with "Key file " followed by the path.
		EXPECT_EQ( 0u, error.find("Key file " + file) ) << c.name << ": " << error;
		EXPECT_NE( std::string::npos, error.find(c.error) ) << c.name << ": " << error;
		// A failed construction leaves the bed's game pointer null.
		EXPECT_EQ( nullptr, bed.game.ptr() );
	}
}

TEST( GameLuaTest, KeysComeFromTheKeyFile )
{
	GameTestBed bed;
	GameLua* game = bed.make();
	// The 64 bytes split into two 32-byte keys, the content key first; checking the first and last
	// byte of each half pins the split point.
	ASSERT_EQ( 32, game->contentKey().size() );
	ASSERT_EQ( 32, game->saveKey().size() );
	EXPECT_EQ( 0x01, game->contentKey()[0] );
	EXPECT_EQ( 0x20, game->contentKey()[31] );
	EXPECT_EQ( 0x41, game->saveKey()[0] );
	EXPECT_EQ( 0x60, game->saveKey()[31] );
}
