#include "BusyMachine.h"
#include "ContentTestBed.h"
#include "CostlyTexts.h"
#include "ErrorText.h"
#include "PhysicsTestBed.h"
#include <lua/LuaException.h>
#include <lua/LuaSandbox.h>
#include <lua/LuaState.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>


// Levels: finding and checking them, running them, and the level editor's files.


namespace
{


const char* const GOOD_LEVEL = "theme = 'forest'\nworld = { b1 = { x = 1, y = 2, angle = 0.5 } }\n";

const char* const HOSTILE_LEVELS[] =
{
	"\x1bLuaQ\x00\x01\x04\x08\x04\x08\x00",
	"world = {}\nwhile true do end\n",
	"local t = {} for i = 1, 1e9 do t[i] = i end\n",
	"world = ('x'):rep(1e15)\n",
	"x = math.sin(1)\n",
	"world = { b1 = { x = 1, y = 2 } }\nhit = function() return math end\n",
	// One comparison of two 8 MB strings of zero bytes takes tens of milliseconds.
	"local a = '\\0' for i = 1, 23 do a = a .. a end for i = 1, 120 do if a < a then end end world = {}\n",
	// Half a megabyte stays within the size cap; the clock ends the comparisons.
	"local a = '\\0' for i = 1, 19 do a = a .. a end for i = 1, 1e7 do if a < a then end end world = {}\n",
};


} // namespace


TEST( GameLuaLevelsTest, ALevelFromTheDataFolderIsCheckedKeptAndRun )
{
	ContentTestBed bed;
	bed.pack( "level1.lua", GOOD_LEVEL );
	bed.run( "loadLevelFile('level1', '2026-01-01')" );
	EXPECT_EQ( 1, bed.game->loadStatus() );
	EXPECT_EQ( GOOD_LEVEL, bed.text(bed.game->levelText()) );

	bed.run( "loadLevel('ignored')" );
	EXPECT_EQ( "forest", std::string(bed.game->getTable("loadedObjects").getString("theme").c_str()) );
	EXPECT_EQ( 2.f, bed.game->getTable("loadedObjects").getTable("world").getTable("b1").getNumber("y") );
	EXPECT_EQ( "", bed.text(bed.game->levelText()) );
	EXPECT_FALSE( bed.game->levelLoading() );

	// A second run without a new text gives an empty level.
	bed.run( "loadLevel('')" );
	EXPECT_EQ( 0, bed.game->getTable("loadedObjects").size() );
}

TEST( GameLuaLevelsTest, ACheckedLevelIsNotRunAgainWhenItLoads )
{
	// The level holds 1 MB of tables (strings would be shared). With the collector stopped,
	// a second run of its text in "loadLevel" would add them again; the check's table must
	// be the one that loads. A comment makes the text long enough to have the sandbox's
	// whole time: a short text that builds that much by itself is cut short. Its run stays
	// well within that time, sanitized on a busy machine.
	const std::string LARGE_LEVEL = "world = {} for i = 1, 16 do local t = {} for j = 1, 4096 do t[j] = j end world[i] = t end\n"
		"--" + std::string( lua::LuaSandbox::MAX_TEXT_BYTES / 2, '-' ) + "\n";
	ContentTestBed bed;
	bed.pack( "level1.lua", LARGE_LEVEL );
	lua_State* lua = bed.lua->handle();
	lua_gc( lua, LUA_GCSTOP, 0 );
	bed.run( "loadLevelFile('level1', '2026-01-01')" );
	const int before = lua_gc( lua, LUA_GCCOUNT, 0 );
	bed.run( "loadLevel('')" );
	const int growthKb = lua_gc( lua, LUA_GCCOUNT, 0 ) - before;
	lua_gc( lua, LUA_GCRESTART, 0 );
	ASSERT_EQ( 1, bed.game->loadStatus() );
	EXPECT_EQ( 16, bed.game->getTable("loadedObjects").getTable("world").size() );
	EXPECT_EQ( 4096, bed.game->getTable("loadedObjects").getTable("world").getTable(16).size() );
	EXPECT_LT( growthKb, 512 );

	// A text given after the check (the level editor's) is the one that runs.
	bed.folder.write( "editor.lua", GOOD_LEVEL );
	bed.run( "loadLevelFile('level1', '2026-01-01')\nloadLevelEditor('editor')\nloadLevel('')" );
	EXPECT_EQ( "forest", std::string(bed.game->getTable("loadedObjects").getString("theme").c_str()) );
}

TEST( GameLuaLevelsTest, TheApplicationDataCopyStandsInForALevelThatFailsItsCheck )
{
	ContentTestBed bed;
	bed.pack( "level2.lua", "x = math.floor(1.5)\n" );
	ASSERT_EQ( 0, mkdir(bed.folder.file("levels").c_str(), 0700) );
	bed.pack( "levels/2026-02-02.lua", GOOD_LEVEL );
	bed.run( "loadLevelFile('level2', 'folder/2026-02-02')" );
	EXPECT_EQ( 2, bed.game->loadStatus() );
	EXPECT_EQ( GOOD_LEVEL, bed.text(bed.game->levelText()) );
}

TEST( GameLuaLevelsTest, ALevelAndItsCopyShareOneBudget )
{
	// A level long enough to have the whole budget spends it and leaves its copy none; a
	// short costly one spends a part and the copy reads.
	const std::string spinning = "world = {}\nwhile true do end\n";
	const std::string padding = "--" + std::string( lua::LuaSandbox::MAX_TEXT_BYTES / 2, '-' ) + "\n";
	struct Case { std::string level; int status; };
	const Case cases[] =
	{
		{spinning + padding, -1},
		{spinning, 2},
	};
	for ( const Case& c : cases )
	{
		ContentTestBed bed;
		bed.pack( "level3.lua", c.level );
		ASSERT_EQ( 0, mkdir(bed.folder.file("levels").c_str(), 0700) );
		bed.pack( "levels/2026-04-04.lua", GOOD_LEVEL );
		bed.run( "loadLevelFile('level3', 'folder/2026-04-04')" );
		EXPECT_EQ( c.status, bed.game->loadStatus() ) << c.level.size();
	}
}

TEST( GameLuaLevelsTest, AnHonestLevelAtTheSizeLimitReadsOnABusyMachine )
{
	// From the data folder, and as the copy of a downloaded level when the data folder has none.
	for ( int status : {1, 2} )
	{
		ContentTestBed bed;
		const std::string level = costlyText( bed.folder, "honest-level-1mb" );
		ASSERT_EQ( 0, mkdir(bed.folder.file("levels").c_str(), 0700) );
		bed.pack( status == 1 ? "level4.lua" : "levels/2026-05-05.lua", level );
		{
			BusyMachine busy;
			bed.run( "loadLevelFile('level4', 'folder/2026-05-05')" );
		}
		ASSERT_EQ( status, bed.game->loadStatus() );
		bed.run( "loadLevel('')" );
		EXPECT_EQ( 2.5f, bed.game->getTable("loadedObjects").getTable("world").getTable("b1000").getNumber("y") );
	}
}

TEST( GameLuaLevelsTest, ALevelFoundNowhereFailsWhileThereIsNoDownload )
{
	ContentTestBed bed;
	bed.run( "loadLevelFile('nowhere', '2026-03-03')" );
	EXPECT_EQ( -1, bed.game->loadStatus() );
}

TEST( GameLuaLevelsTest, HostileLevelsFailTheCheckAndDoNotRun )
{
	for ( const char* text : HOSTILE_LEVELS )
	{
		ContentTestBed bed;
		bed.pack( "bad.lua", text );
		bed.run( "loadLevelFile('bad', 'none')" );
		EXPECT_EQ( -1, bed.game->loadStatus() ) << text;

		// Through the level editor the text reaches "loadLevel" unchecked; its run is refused too.
		bed.folder.write( "editor.lua", text );
		bed.run( "loadedObjects = {before = true}\nloadLevelEditor('editor')\nloadLevel('')" );
		EXPECT_TRUE( bed.game->getTable("loadedObjects").getBoolean("before") ) << text;
		EXPECT_EQ( "", bed.text(bed.game->levelText()) ) << text;
		EXPECT_FALSE( bed.game->levelLoading() ) << text;
	}
}

TEST( GameLuaLevelsTest, ASavedLevelLoadsBackThroughTheEditor )
{
	ContentTestBed bed;
	ASSERT_EQ( 0, mkdir(bed.folder.file("levels").c_str(), 0700) );
	bed.run( "objects.theme = 'desert'\n"
		"objects.levelWeather = {rain = true}\n"
		"objects.physicsToWorld = '20'\n"
		"objects.worldGravity = 9.5\n"
		"objects.doNotWaitForMovingObjects = true\n"
		"objects.counts = {birds = 3}\n"
		"objects.joints = 'not a table'\n"
		"objects.world = {\n"
		"  crate = {x = 1.5, y = '2', name = 'crate', definition = 7, strength = 40, owner = 'nobody'},\n"
		"  rock = {angle = 0.25, startNumber = 2},\n"
		"  skipped = 5,\n"
		"}\n"
		"saveLevel('levels/edited')\n"
		"loadLevelEditor('levels/edited')\n"
		"loadLevel('')" );
	lua::LuaTable level = bed.game->getTable( "loadedObjects" );
	EXPECT_EQ( "desert", std::string(level.getString("theme").c_str()) );
	EXPECT_TRUE( level.getTable("weather").getBoolean("rain") );
	EXPECT_FALSE( level.isTable("levelWeather") );
	EXPECT_EQ( 20.f, level.getNumber("physicsToWorld") );
	EXPECT_EQ( 9.5f, level.getNumber("worldGravity") );
	EXPECT_TRUE( level.getBoolean("doNotWaitForMovingObjects") );
	EXPECT_EQ( 3.f, level.getTable("counts").getNumber("birds") );
	EXPECT_FALSE( level.isTable("joints") );

	lua::LuaTable world = level.getTable( "world" );
	EXPECT_EQ( 2, world.size() );
	lua::LuaTable crate = world.getTable( "crate" );
	EXPECT_EQ( 0.f, crate.getNumber("angle") );
	EXPECT_EQ( 2.f, crate.getNumber("y") );
	EXPECT_EQ( "7", std::string(crate.getString("definition").c_str()) );
	EXPECT_EQ( 40.f, crate.getNumber("strength") );
	EXPECT_FALSE( crate.isNumber("owner") );
	lua::LuaTable rock = world.getTable( "rock" );
	EXPECT_EQ( 0.25f, rock.getNumber("angle") );
	EXPECT_EQ( "", std::string(rock.getString("name").c_str()) );
	EXPECT_FALSE( rock.isNumber("strength") );
	EXPECT_EQ( 2.f, rock.getNumber("startNumber") );
}

TEST( GameLuaLevelsTest, AnEditorFileThatCannotBeTakenLeavesNoEarlierLevelToLoad )
{
	// A file that does not open changes nothing; one that opens but is refused (larger
	// than a level text may be) empties the text, so that the level checked before it
	// cannot load in its place.
	struct Case { const char* name; bool present; bool textKept; };
	const Case cases[] =
	{
		{"missing", false, true},
		{"larger than a level text", true, false},
	};
	for ( const Case& c : cases )
	{
		ContentTestBed bed;
		bed.pack( "level1.lua", GOOD_LEVEL );
		if ( c.present )
		{
			bed.folder.write( "editor.lua", "" );
			ASSERT_EQ( 0, truncate(bed.folder.file("editor.lua").c_str(), lua::LuaSandbox::MAX_TEXT_BYTES + 1) );
		}
		bed.run( "loadLevelFile('level1', '2026-01-01')\nloadLevelEditor('editor')" );
		EXPECT_EQ( c.textKept ? GOOD_LEVEL : "", bed.text(bed.game->levelText()) ) << c.name;
		EXPECT_EQ( 1, bed.game->loadStatus() ) << c.name;

		bed.run( "loadedObjects = {before = true}\nloadLevel('')" );
		lua::LuaTable level = bed.game->getTable( "loadedObjects" );
		EXPECT_FALSE( level.isBoolean("before") ) << c.name;
		EXPECT_EQ( c.textKept, level.isString("theme") ) << c.name;
	}
}

TEST( GameLuaLevelsTest, SavingWithoutAWorldStillWritesAnEmptyOne )
{
	ContentTestBed bed;
	bed.run( "saveLevel('bare')" );
	EXPECT_EQ( "world = {\n\n}\n", bed.read("bare.lua") );
}

TEST( GameLuaLevelsTest, AFailedLevelEditorSaveIsReported )
{
	ContentTestBed bed;
	bed.run( "objects.world = {[1] = {x = 1}}" );
	std::string error = thrownMessage<lua::LuaException>( [&]() {bed.run("saveLevel('numbered')");} );
	EXPECT_NE( std::string::npos, error.find("Excepted type STRING") ) << error;
	EXPECT_FALSE( bed.exists("numbered.lua") );

	bed.run( "objects.world = {}" );
	error = thrownMessage<lua::LuaException>( [&]() {bed.run("saveLevel('no/such/folder/level')");} );
	EXPECT_NE( std::string::npos, error.find("Failed to open") ) << error;
}

TEST( GameLuaLevelsTest, ALevelLoadThatThrowsPartWayUnmutesContacts )
{
	// Inside a step the world is locked, so clearing it fails half way through the load.
	PhysicsTestBed bed;
	bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
		"function blockCollision() loadLevel('') end\n"
		"createBox('a', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
		"createBox('b', '', 0.9, 0, 1, 1, 1, 0, 0, true, false, 0)" );
	std::string error = thrownMessage<lua::LuaException>( [&]() {bed.g->update(1.f / 30.f);} );
	EXPECT_NE( "(no exception)", error );
	EXPECT_FALSE( bed.g->levelLoading() );
}

TEST( GameLuaLevelsTest, LoadingALevelEmptiesTheTrajectories )
{
	ContentTestBed bed;
	bed.run( "startNewTrajectory(); addToTrajectory(1, 2, 3); addPuffToTrajectory(1, 2, 3)" );
	int filled = 0;
	for ( int slot = 0; slot < GameLua::TRAJECTORY_SLOTS; ++slot )
		filled += bed.game->trajectoryPoints( slot ).size() + bed.game->trajectoryPuffs( slot ).size();
	ASSERT_GT( filled, 0 );

	bed.run( "loadLevel('')" );
	for ( int slot = 0; slot < GameLua::TRAJECTORY_SLOTS; ++slot )
	{
		EXPECT_EQ( 0, bed.game->trajectoryPoints(slot).size() ) << slot;
		EXPECT_EQ( 0, bed.game->trajectoryPuffs(slot).size() ) << slot;
	}
}
