#include "ContentTestBed.h"
#include "ErrorText.h"
#include <GameAnalytics.h>
#include <io/IOException.h>
#include <lua/LuaException.h>
#include <gtest/gtest.h>
#include <string>


// Save files, table files, the main script and the small file functions of the game object.


namespace
{


const char* const ANALYTICS_KEY = "K3Y0NLYF0RTESTS12345";


} // namespace


TEST( GameLuaFilesTest, ASavedTableLoadsBackWithItsValues )
{
	ContentTestBed bed;
	bed.run( "settings = {volume = 0.5, name = 'Ann', audioEnabled = true, sub = {a = 1, b = 'two'}}\n"
		"saveLuaFile('settings.lua', 'settings', true)" );
	std::string stored = bed.read( "settings.lua" );
	EXPECT_EQ( 0u, stored.size() % 16 );
	EXPECT_EQ( std::string::npos, stored.find("Ann") ) << "save files are stored enciphered";

	lua::LuaTable loaded = bed.game->loadPersistentFile( "settings.lua" );
	EXPECT_EQ( 0.5f, loaded.getNumber("volume") );
	EXPECT_EQ( "Ann", std::string(loaded.getString("name").c_str()) );
	EXPECT_TRUE( loaded.getBoolean("audioEnabled") );
	EXPECT_EQ( 1.f, loaded.getTable("sub").getNumber("a") );
	EXPECT_EQ( "two", std::string(loaded.getTable("sub").getString("b").c_str()) );
}

TEST( GameLuaFilesTest, SaveFilesThatDoNotLoadGiveAnEmptyOrPartTableAndAreKeptAside )
{
	struct Case
	{
		const char*	name;
		const char*	text;
		int			form;			// 0 missing, 1 save key, 2 content key, 3 plain, 4 empty
		int			entries;		// what the loaded table holds
		bool		keptAside;
		bool		event;			// "Load failed" recorded
	};
	const Case cases[] =
	{
		{"missing", "", 0, 0, false, false},
		{"empty file", "", 4, 0, false, false},
		{"other key", "a = 1\n", 2, 0, true, false},
		{"plain text", "a = 1\nb = 2\n", 3, 0, true, false},
		{"syntax error on line 2", "a = 1\nb = = 2\n", 1, 0, true, true},
		{"run-time error", "a = 1\nb = nil + 1\nc = 3\n", 1, 1, true, true},
		{"precompiled chunk", "\x1bLua\x51", 1, 0, true, true},
		{"endless loop", "a = 1\nwhile true do end\n", 1, 1, true, true},
	};
	for ( const Case& c : cases )
	{
		ContentTestBed bed;
		if ( c.form == 1 || c.form == 2 )
			bed.writeSaveFile( "highscores.lua", c.text, c.form == 1 );
		else if ( c.form == 3 || c.form == 4 )
			bed.folder.write( "highscores.lua", c.text );
		const std::string before = bed.read( "highscores.lua" );

		GameAnalytics::startSession( ANALYTICS_KEY );
		lua::LuaTable loaded = bed.game->loadPersistentFile( "highscores.lua" );
		GameAnalytics::startSession( "" );
		const std::string events = bed.read( GameAnalytics::LOG_FILE );
		EXPECT_EQ( c.event, events.find("\"event\":\"Load failed\"") != std::string::npos ) << c.name << ": " << events;
		if ( c.event )
		{
			EXPECT_NE( std::string::npos, events.find("\"Filename\":\"highscores.lua\"") ) << events;
			EXPECT_NE( std::string::npos, events.find("\"Reason\":\"") ) << events;
		}
		EXPECT_EQ( c.entries, loaded.size() ) << c.name;
		if ( c.entries > 0 )
		{
			EXPECT_EQ( 1.f, loaded.getNumber("a") ) << c.name;
		}

		EXPECT_EQ( c.keptAside, bed.exists("highscores.lua.unreadable") ) << c.name;
		if ( c.keptAside )
		{
			EXPECT_EQ( before, bed.read("highscores.lua.unreadable") ) << c.name;
			// The next save starts a new file and leaves the kept one alone.
			bed.run( "highscores = {best = 10}; saveLuaFile('highscores.lua', 'highscores', true)" );
			EXPECT_EQ( before, bed.read("highscores.lua.unreadable") ) << c.name;
			EXPECT_EQ( 10.f, bed.game->loadPersistentFile("highscores.lua").getNumber("best") ) << c.name;
		}
	}
}

TEST( GameLuaFilesTest, AFileKeptAsideBeforeIsNotReplacedByTheNextOne )
{
	ContentTestBed bed;
	bed.folder.write( "settings.lua", "first unreadable text" );
	bed.game->loadPersistentFile( "settings.lua" );
	bed.folder.write( "settings.lua", "second unreadable text" );
	bed.game->loadPersistentFile( "settings.lua" );
	EXPECT_EQ( "first unreadable text", bed.read("settings.lua.unreadable") );
	EXPECT_EQ( "second unreadable text", bed.read("settings.lua.unreadable.2") );
}

TEST( GameLuaFilesTest, SavingANameThatIsNoTableLeavesTheFileAlone )
{
	ContentTestBed bed;
	bed.run( "levelStarTable = {a = 1}; saveLuaFile('levelStarLimits.lua', 'levelStarTable', true)" );
	const std::string before = bed.read( "levelStarLimits.lua" );
	bed.run( "levelStarTable = 5; saveLuaFile('levelStarLimits.lua', 'levelStarTable', true)\n"
		"saveLuaFile('levelStarLimits.lua', 'nothingHere', true)" );
	EXPECT_EQ( before, bed.read("levelStarLimits.lua") );
}

TEST( GameLuaFilesTest, ATableThatCannotBeWrittenLeavesTheSavedFileAsItWas )
{
	ContentTestBed bed;
	bed.run( "settings = {a = 1}; saveLuaFile('settings.lua', 'settings', true); saveLuaFile('plain.lua', 'settings', false)" );
	const std::string saved = bed.read( "settings.lua" );
	const std::string plain = bed.read( "plain.lua" );
	EXPECT_EQ( "a = 1\n", plain );

	bed.run( "settings.f = function() end" );
	EXPECT_NE( "(no exception)", thrownMessage<lua::LuaException>( [&]() {bed.run("saveLuaFile('settings.lua', 'settings', true)");} ) );
	EXPECT_NE( "(no exception)", thrownMessage<lua::LuaException>( [&]() {bed.run("saveLuaFile('plain.lua', 'settings', false)");} ) );
	EXPECT_EQ( saved, bed.read("settings.lua") );
	EXPECT_EQ( plain, bed.read("plain.lua") );
	EXPECT_EQ( 1.f, bed.game->loadPersistentFile("settings.lua").getNumber("a") );
}

TEST( GameLuaFilesTest, ScriptNamesCannotLeaveTheirFolder )
{
	struct Case { const char* call; const char* error; };
	const Case cases[] =
	{
		{"saveLuaFile('../escaped.lua', 'settings', true)", "Invalid application data file name: ../escaped.lua"},
		{"saveLuaFile('../escaped.lua', 'settings', false)", "Invalid data file name: ../escaped.lua"},
		{"saveLuaFile('a/../../escaped.lua', 'settings', false)", "Invalid data file name: a/../../escaped.lua"},
		{"saveLevel('..\\\\escaped')", "Invalid data file name: ..\\escaped.lua"},
	};
	ContentTestBed bed;
	bed.run( "settings = {a = 1}" );
	for ( const Case& c : cases )
	{
		std::string error = thrownMessage<lua::LuaException>( [&]() {bed.run(c.call);} );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << c.call << "\n" << error;
	}
	bed.run( "saveLuaFile('inside.lua', 'settings', false); saveLevel('sub/../level')" );
	EXPECT_TRUE( bed.exists("inside.lua") );
	EXPECT_TRUE( bed.exists("level.lua") );
}

TEST( GameLuaFilesTest, TableFilesLoadFromTheFirstEntryAndKeepOldValuesOnFailure )
{
	ContentTestBed bed;
	bed.folder.write( "first.lua", "value = 'first'\n" );
	bed.folder.write( "second.lua", "value = 'second'\n" );
	bed.archive( "two.7z", "first.lua second.lua" );
	bed.encipher( "two.7z", "two.lua" );
	bed.pack( "failing.lua", "global = 'set'\nlocal x = nil + 1\n" );

	bed.game->loadLuaFile( "two.lua", "fromTwo" );
	EXPECT_EQ( "first", std::string(bed.game->getTable("fromTwo").getString("value").c_str()) );

	bed.run( "previous = {kept = true}" );
	GameAnalytics::startSession( ANALYTICS_KEY );
	bed.game->loadLuaFile( "failing.lua", "previous" );
	GameAnalytics::startSession( "" );
	EXPECT_NE( std::string::npos, bed.read(GameAnalytics::LOG_FILE).find("\"Filename\":\"failing.lua\"") );
	EXPECT_TRUE( bed.game->getTable("previous").getBoolean("kept") );
	EXPECT_FALSE( bed.game->isString("global") );

	bed.game->loadLuaFile( "failing.lua", "" );
	EXPECT_EQ( "set", std::string(bed.game->getString("global").c_str()) );
}

TEST( GameLuaFilesTest, ContentFilesThatAreNotWhole )
{
	struct Case { const char* name; const char* expectedLine; };
	const Case cases[] =
	{
		{"empty-archive.lua", "EXCEPTION: Entry index out of bounds! (index: 0, size: 0)\n"},
		{"not-7z.lua", "EXCEPTION: Error opening 7zip file."},
		{"plain-7z.lua", "EXCEPTION: \n"},
		{"plain-text.lua", "EXCEPTION: \n"},
		{"missing.lua", "EXCEPTION: Failed to open "},
	};
	ContentTestBed bed;
	bed.folder.write( "only.lua", "x = 1\n" );
	bed.archive( "empty.7z", "only.lua" );
	ASSERT_EQ( 0, system(("cd " + quoted(bed.folder.path()) + " && 7z d -bd -bso0 -bsp0 empty.7z only.lua").c_str()) );
	bed.encipher( "empty.7z", "empty-archive.lua" );
	bed.encipher( "only.lua", "not-7z.lua" );
	bed.archive( "plain-7z.lua", "only.lua" );
	bed.folder.write( "plain-text.lua", "x = 1\n" );

	for ( const Case& c : cases )
	{
		testing::internal::CaptureStdout();
		bed.game->loadLuaFile( c.name, "t" );
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ( 0u, out.find(c.expectedLine) ) << c.name << " printed " << out;
		EXPECT_FALSE( bed.game->isTable("t") ) << c.name;
	}
	// Existence is all that the check looks at.
	EXPECT_TRUE( bed.game->checkForLuaFile("plain-text.lua") );
	EXPECT_FALSE( bed.game->checkForLuaFile("missing.lua") );
}

TEST( GameLuaFilesTest, TheMainScriptRunsAndCallsUpdateValues )
{
	ContentTestBed bed;
	bed.pack( "gamelogic.lua", "started = true\nfunction updateValues() valuesUpdated = true end\n" );
	bed.pack( "broken.lua", "started = true\n" );

	testing::internal::CaptureStdout();
	GameAnalytics::startSession( ANALYTICS_KEY );
	bed.game->compile( bed.folder.file("broken.lua").c_str() );
	GameAnalytics::startSession( "" );
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ( 0u, out.find("EXCEPTION: ") ) << out;
	EXPECT_NE( std::string::npos, bed.read(GameAnalytics::LOG_FILE).find("\"event\":\"Loading gamelogic failed\",\"params\":{\"Reason\":") );
	EXPECT_TRUE( bed.game->getBoolean("started") );
	EXPECT_FALSE( bed.game->scriptsLoaded() );

	bed.game->compile( bed.folder.file("gamelogic.lua").c_str() );
	EXPECT_TRUE( bed.game->getBoolean("valuesUpdated") );
	EXPECT_TRUE( bed.game->scriptsLoaded() );
}

TEST( GameLuaFilesTest, AFileRunsAsAnObjectThatReachesTheGame )
{
	ContentTestBed bed;
	bed.pack( "menu.lua", "title = 'Menu'\nfunction open() gamelua.opened = title end\n" );
	bed.run( "menus = {}\nloadLuaFileToObject('menu.lua', menus, 'main')\nmenus.main.open()" );
	EXPECT_EQ( "Menu", std::string(bed.game->getString("opened").c_str()) );
	bed.run( "_G.assert(menus.main.this == menus.main and menus.main._G ~= nil)" );

	bed.run( "loadLuaFileToObject('missing.lua', menus, 'other')" );
	bed.run( "_G.assert(menus.other == nil)" );
	std::string error = thrownMessage<lua::LuaException>( [&]() {bed.run("loadLuaFileToObject('menu.lua', menus, 3)");} );
	EXPECT_NE( std::string::npos, error.find("Excepted type STRING at stack position 3 but found NUMBER") ) << error;
}

TEST( GameLuaFilesTest, SmallFileFunctions )
{
	ContentTestBed bed;
	bed.run( "createDirectory('x'); _G.assert(checkDirectory('') == false); _G.assert(checkDirectory('.') == false)\n"
		"print('100% {0} %s'); printGlobals()" );
}
