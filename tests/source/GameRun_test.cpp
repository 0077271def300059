// The demo game end to end: the real program on the built data folder, headless, with
// OpenAL's silent driver, driven by replays.
#include "encrypt.h"
#include "Qo3dTool.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <lang/Array.h>
#include <png.h>
#include <ctype.h>
#include <fcntl.h>
#include <stdlib.h>
#include <stdio.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

extern char** environ;


namespace
{


// The menu, level select and launcher positions of the demo game, in screen pixels.
const char* const OPEN_LEVEL_1 =
	"0.5 down 512 330\n"
	"0.6 up 512 330\n"
	"1.0 down 232 330\n"
	"1.1 up 232 330\n";

const char* const LAUNCH_LEVEL_1 =
	"# open level 1 and launch once\n"
	"0.5 down 512 330\n"
	"0.6 up 512 330\n"
	"1.0 down 232 330\n"
	"1.1 up 232 330\n"
	"3.0 down 190 564\n"
	"3.1 move 103 637\n"
	"3.2 up 103 637\n";

const char* const QUIT_IN_LEVEL_1 =
	"0.5 down 512 330\n"
	"0.6 up 512 330\n"
	"1.0 down 232 330\n"
	"1.1 up 232 330\n"
	"2.0 quit\n";

// The sky of the level's theme: the background colour the theme drawing clears to.
const unsigned MEADOW_SKY[3] = {150, 200, 240};
const unsigned WINTER_SKY[3] = {70, 90, 140};

// Level 2 opened from the menu, by one who has won level 1.
const char* const OPEN_LEVEL_2 =
	"0.5 down 512 330\n"
	"0.6 up 512 330\n"
	"1.0 down 512 330\n"
	"1.1 up 512 330\n";

// Colours of the demo's art (tools/game_art.py): the meadow's front grass, the wood of
// the blocks and the launcher.
const unsigned MEADOW_GRASS[3] = {60, 120, 40};
const unsigned MEADOW_HILLS_NEAR[3] = {80, 140, 70};
const unsigned MEADOW_HILLS_FAR[3] = {120, 170, 110};
// the green line on top of the meadow's ground
const unsigned MEADOW_GROUND_GRASS[3] = {90, 160, 60};
const unsigned WOOD[3] = {196, 140, 78};
const unsigned LAUNCHER_WOOD[3] = {110, 70, 30};
// the fills of the menus' buttons and of the result's panel
const unsigned BUTTON_FILL[3] = {60, 90, 160};
const unsigned PANEL_FILL[3] = {20, 30, 60};


struct GameOutput
{
	int			status;
	std::string	output;
	std::string	errors;
	pid_t		pid;
};

struct Picture;

class GameRun : public ::testing::Test
{
protected:
	TempFolder	m_home;

	std::string	m_dataParent = QO_GAME_DATA_PARENT;

	/** What OpenAL is told to use: its silent driver, or (OWN_AUDIO_DRIVER) whatever it picks itself. */
	enum AudioDriver { SILENT_AUDIO_DRIVER, OWN_AUDIO_DRIVER };

	/**
	 * Runs the game in a home of its own, with further environment entries; its standard
	 * output and error are returned.
	 */
	GameOutput run( const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
		AudioDriver audioDriver = SILENT_AUDIO_DRIVER )
	{
		std::vector<std::string> args = { QO_GAME_PROGRAM, "--data", m_dataParent, "--headless" };
		args.insert( args.end(), arguments.begin(), arguments.end() );
		std::vector<char*> argv;
		for ( std::string& a : args )
			argv.push_back( &a[0] );
		argv.push_back( nullptr );

		std::vector<std::string> env = { "HOME=" + m_home.path(), "XDG_DATA_HOME=" + m_home.file("share"),
			"SDL_VIDEODRIVER=offscreen", "PATH=/usr/bin:/bin" };
		if ( audioDriver == SILENT_AUDIO_DRIVER )
			env.push_back( "ALSOFT_DRIVERS=null" );
		env.insert( env.end(), environment.begin(), environment.end() );
		for ( char** e = environ ; *e ; ++e )
		{
			std::string entry = *e;
			// the sanitizers' and the GL software renderer's settings of the test run
			for ( const char* prefix : {"ASAN_", "UBSAN_", "LSAN_", "TSAN_", "LP_", "MESA_", "LIBGL_"} )
				if ( entry.rfind(prefix, 0) == 0 )
					env.push_back( entry );
		}
		std::vector<char*> envp;
		for ( std::string& e : env )
			envp.push_back( &e[0] );
		envp.push_back( nullptr );

		std::string out = m_home.file( "stdout.txt" );
		std::string err = m_home.file( "stderr.txt" );
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init( &actions );
		posix_spawn_file_actions_addopen( &actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
		posix_spawn_file_actions_addopen( &actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
		pid_t pid = 0;
		int spawned = posix_spawn( &pid, argv[0], &actions, nullptr, argv.data(), envp.data() );
		posix_spawn_file_actions_destroy( &actions );
		if ( spawned != 0 )
			return { -1, "", "", 0 };
		int status = 0;
		waitpid( pid, &status, 0 );
		return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, m_home.read("stdout.txt"), m_home.read("stderr.txt"), pid };
	}

	/**
	 * Makes the game run on a data folder of its own in the home: links to the built
	 * one's files, the bundle index copied so that a test may change it.
	 */
	std::string ownDataFolder()
	{
		m_dataParent = m_home.file( "game" );
		const std::string built = std::string( QO_GAME_DATA_PARENT ) + "/data_ipad";
		const std::string own = m_dataParent + "/data_ipad";
		std::filesystem::create_directories( own );
		for ( const auto& entry : std::filesystem::directory_iterator(built) )
		{
			const std::string name = entry.path().filename().string();
			if ( name == "bundleIndex.idx" )
				std::filesystem::copy_file( entry.path(), own + "/" + name );
			else
				std::filesystem::create_symlink( entry.path(), own + "/" + name );
		}
		return own;
	}

	/** Takes a file out of the own data folder's bundle index, so that the folder's own file stands in. */
	static void unbundle( const std::string& data, const std::string& name )
	{
		std::string index = readFileBytes( data + "/bundleIndex.idx" );
		size_t at = index.find( name + "," );
		ASSERT_NE( std::string::npos, at ) << name;
		index.erase( at, index.find('\n', at) + 1 - at );
		FILE* out = fopen( (data + "/bundleIndex.idx").c_str(), "wb" );
		ASSERT_NE( nullptr, out );
		fwrite( index.data(), 1, index.size(), out );
		fclose( out );
	}

	/** Packs a level text into the own data folder as the content tools do, with the folder's key. */
	void packLevel( const std::string& data, const std::string& name, const std::string& text )
	{
		packFile( data, "levels/" + name, text );
	}

	/** Packs a Lua text as the data folder's file of that relative name, its archive entry named as the file. */
	void packFile( const std::string& data, const std::string& relative, const std::string& text )
	{
		const std::string entry = std::filesystem::path( relative ).filename().string();
		std::filesystem::create_directories( m_home.file("source") );
		m_home.write( "source/" + entry, text );
		std::filesystem::create_directories( std::filesystem::path(data + "/" + relative).parent_path() );
		std::string command = "python3 '" + std::string( QO_TEST_TOOLS_DIR ) + "/content.py' pack '" + data + "/gamekeys.bin' '" +
			m_home.file( "source/" + entry ) + "' '" + data + "/" + relative + "'";
		ASSERT_EQ( 0, system(command.c_str()) ) << command;
	}

	std::string appData( const std::string& name ) const
	{
		return m_home.file( "share/qo-game/" + name );
	}

	/** A save file deciphered with the save key of the data folder's key file. */
	std::string readSave( const std::string& name ) const
	{
		std::string keys = readFileBytes( std::string(QO_GAME_DATA_PARENT) + "/data_ipad/gamekeys.bin" );
		std::string stored = readFileBytes( appData(name) );
		lang::Array<unsigned char> key, in, out;
		for ( size_t i = 32 ; i < keys.size() ; ++i )
			key.add( (unsigned char)keys[i] );
		for ( char c : stored )
			in.add( (unsigned char)c );
		if ( keys.size() != 64 || !decrypt(key, in, out) )
			return "";
		return std::string( reinterpret_cast<const char*>(out.begin()), out.size() );
	}

	/** Writes a save file enciphered with the data folder's save key. */
	void writeSave( const std::string& name, const std::string& text )
	{
		std::string keys = readFileBytes( std::string(QO_GAME_DATA_PARENT) + "/data_ipad/gamekeys.bin" );
		lang::Array<unsigned char> key, in, out;
		for ( size_t i = 32 ; i < keys.size() ; ++i )
			key.add( (unsigned char)keys[i] );
		for ( char c : text )
			in.add( (unsigned char)c );
		ASSERT_TRUE( encrypt(key, in, out) );
		mkdir( m_home.file("share").c_str(), 0700 );
		mkdir( m_home.file("share/qo-game").c_str(), 0700 );
		m_home.write( "share/qo-game/" + name, std::string(reinterpret_cast<const char*>(out.begin()), out.size()) );
	}

	static int number( const std::string& text, const std::string& pattern )
	{
		std::smatch match;
		if ( !std::regex_search(text, match, std::regex(pattern)) )
			return -1;
		return std::stoi( match[1].str() );
	}

	/**
	 * Plays a replay's text for some frames and reads the last frame into picture; the
	 * game must end well and print what it was played for.
	 */
	void playToPicture( const std::string& replay, const char* frames, const std::string& printed, Picture* picture );
};

struct Picture
{
	unsigned				width = 0;
	unsigned				height = 0;
	std::vector<uint8_t>	rgba;

	const uint8_t* at( unsigned x, unsigned y ) const	{return &rgba[(size_t(y) * width + x) * 4];}

	bool is( unsigned x, unsigned y, const unsigned (&colour)[3] ) const
	{
		const uint8_t* p = at( x, y );
		return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
	}

	/** How many pixels of a rectangle pass a test. */
	template <class Test>
	int count( unsigned left, unsigned top, unsigned right, unsigned bottom, Test test ) const
	{
		int n = 0;
		for ( unsigned y = top ; y < bottom && y < height ; ++y )
			for ( unsigned x = left ; x < right && x < width ; ++x )
				n += test( at(x, y) ) ? 1 : 0;
		return n;
	}
};

Picture readPng( const std::string& file )
{
	Picture picture;
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	if ( !png_image_begin_read_from_file(&image, file.c_str()) )
		return picture;
	image.format = PNG_FORMAT_RGBA;
	picture.rgba.resize( PNG_IMAGE_SIZE(image) );
	if ( png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) )
	{
		picture.width = image.width;
		picture.height = image.height;
	}
	return picture;
}

void GameRun::playToPicture( const std::string& replay, const char* frames, const std::string& printed, Picture* picture )
{
	m_home.write( "play.replay", replay );
	const std::string shot = m_home.file( "play.png" );
	GameOutput played = run( {"--replay", m_home.file("play.replay"), "--frames", frames, "--screenshot", shot} );
	ASSERT_EQ( 0, played.status ) << played.output;
	ASSERT_NE( std::string::npos, played.output.find(printed) ) << played.output;
	*picture = readPng( shot );
	ASSERT_EQ( 1024u, picture->width );
}


/** The game's texts: the font's white. */
bool isText( const uint8_t* p )
{
	return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

/** Tests a pixel for one colour exactly. */
auto colour( const unsigned (&c)[3] )
{
	return [&c]( const uint8_t* p ) {return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];};
}


} // namespace


TEST_F( GameRun, ReplayedLaunchBreaksBlocksAndTheHighScoreOutlivesTheRun )
{
	m_home.write( "launch.replay", LAUNCH_LEVEL_1 );
	std::string shot = m_home.file( "level.png" );
	GameOutput first = run( {"--replay", m_home.file("launch.replay"), "--frames", "800", "--screenshot", shot} );
	ASSERT_EQ( 0, first.status ) << first.output;

	EXPECT_NE( std::string::npos, first.output.find("level1 started") ) << first.output;
	int broken = number( first.output, "level1 (?:won|lost): score \\d+, stars \\d+, blocks broken (\\d+)" );
	int score = number( first.output, "level1 (?:won|lost): score (\\d+)" );
	int best = number( first.output, "high score (\\d+)" );
	EXPECT_GT( broken, 0 ) << first.output;
	EXPECT_GT( score, 0 ) << first.output;
	EXPECT_EQ( score, best );

	// saved enciphered: no plain text in the file, the score in its deciphered text
	std::string stored = readFileBytes( appData("highscores.lua") );
	ASSERT_FALSE( stored.empty() );
	EXPECT_EQ( std::string::npos, stored.find("level1") );
	EXPECT_NE( std::string::npos, readSave("highscores.lua").find(std::to_string(score)) );

	// the same replay gives the same game
	GameOutput again = run( {"--replay", m_home.file("launch.replay"), "--frames", "800"} );
	EXPECT_EQ( score, number(again.output, "level1 (?:won|lost): score (\\d+)") ) << again.output;

	// a later run reads the high score back
	GameOutput later = run( {"--frames", "3"} );
	EXPECT_EQ( score, number(later.output, "best scores: (\\d+) ") ) << later.output;

	// the screenshot: the upright landscape screen, the level in it, the theme's sky on top
	Picture picture = readPng( shot );
	ASSERT_EQ( 1024u, picture.width );
	ASSERT_EQ( 768u, picture.height );
	std::set<uint32_t> colours;
	for ( unsigned y = 0 ; y < picture.height ; y += 7 )
		for ( unsigned x = 0 ; x < picture.width ; x += 7 )
		{
			const uint8_t* p = picture.at( x, y );
			colours.insert( (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2] );
		}
	EXPECT_GT( colours.size(), 20u );
	for ( unsigned x : {10u, 512u, 1000u} )
	{
		const uint8_t* sky = picture.at( x, 5 );
		EXPECT_EQ( MEADOW_SKY[0], sky[0] ) << "at x " << x;
		EXPECT_EQ( MEADOW_SKY[1], sky[1] ) << "at x " << x;
		EXPECT_EQ( MEADOW_SKY[2], sky[2] ) << "at x " << x;
	}
}

TEST_F( GameRun, QuittingInTheMiddleOfALevelSavesTheSettings )
{
	m_home.write( "quit.replay", QUIT_IN_LEVEL_1 );
	GameOutput quit = run( {"--replay", m_home.file("quit.replay"), "--frames", "600"} );
	ASSERT_EQ( 0, quit.status ) << quit.output;
	EXPECT_NE( std::string::npos, quit.output.find("level1 started") ) << quit.output;
	// it ended at the quit, long before the frame limit
	EXPECT_EQ( std::string::npos, quit.output.find("600 frames") ) << quit.output;

	std::string settings = readSave( "settings.lua" );
	EXPECT_NE( std::string::npos, settings.find("lastLevel") ) << settings;
	EXPECT_NE( std::string::npos, settings.find("level1") ) << settings;
	EXPECT_NE( std::string::npos, settings.find("playTime") ) << settings;
	EXPECT_EQ( std::string::npos, readFileBytes(appData("settings.lua")).find("lastLevel") );
}

// The browser engine, the media framework and the notification client are loaded when a
// game first uses them; the demo uses none, so its start-up maps none of their libraries.
TEST_F( GameRun, ARunThatUsesNoWebViewVideoOrNotificationMapsNoneOfTheirLibraries )
{
	GameOutput one = run( {"--frames", "1"}, {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + m_home.file("ld")} );
	ASSERT_EQ( 0, one.status ) << one.output;
	std::string loaded = m_home.read( "ld." + std::to_string(one.pid) );
	ASSERT_NE( std::string::npos, loaded.find("calling init:") ) << "no trace of the dynamic linker";
	for ( const char* library : {"libwebkit2gtk", "libjavascriptcoregtk", "libgtk-3", "libgstreamer", "libnotify", "libqo3d-"} )
		EXPECT_EQ( std::string::npos, loaded.find(library) ) << library;
}

// A level author sees why a level did not load, and the game goes on without it. Each
// case runs the game, so each is a test of its own that ctest can schedule apart.
namespace
{

struct UnloadableLevel
{
	const char*	label;
	const char*	level;		// null: no level file at all, or one of tools/make_hostile_levels.py
	const char*	expected;	// pattern of the message
	const char*	generated;	// the name of that one
};

std::vector<UnloadableLevel> unloadableLevels()
{
	const UnloadableLevel cases[] =
	{
		{"Lua error", "world = {\n  b1 = { x = = 1 },\n}\n", "Level levels/level1 could not be loaded: .*\\[string \"levels/level1\"\\]:2: unexpected symbol", nullptr},
		{"missing", nullptr, "Level levels/level1 could not be loaded: Failed to open .*levels/level1\\.lua", nullptr},
		{"no world", "theme = 'meadow'\nobjects = {}\n", "level1 could not be loaded: levels/level1\\.lua has no \"world\" table", nullptr},
		{"unknown block", "world = { b1 = { definition = 'marble', x = 30, y = 2 } }\n",
			"level1 could not be built: levels/level1\\.lua: level object b1 names no block definition: marble\n", nullptr},
		{"a joint without its objects", "world = {}\njoints = { j = { name = 'j', type = 2, end1 = 'a', end2 = 'b' } }\n",
			"level1 could not be built: levels/level1\\.lua: joint j has \"end1\" = a, which is no object of the level's world\n", nullptr},
		// weather of an effect the game's particles lack, which the game is given to judge
		{"weather the game lacks", nullptr, "level1 could not be built: levels/level1\\.lua: it has \"weather\\.effect\" = rain, which is no effect "
			"of the game's particles \\(dust, snow\\)\n", "weather-unknown"},
		{"two links of one name", nullptr, "level1 could not be built: levels/level1\\.lua: joints j and k are both named x: each joint needs a name of its own\n",
			"joints-shared-name"},
		{"an unknown theme", "theme = 'spring'\nworld = { b1 = { definition = 'wood_1x1', x = 30, y = -0.5 } }\n",
			"level1 could not be built: levels/level1\\.lua: names no theme: spring\n", nullptr},
		// a chain of hinges whose anchor is not a number
		{"a joint of no number", nullptr, "level1 could not be built: levels/level1\\.lua: joint j1 has \"x1\" = -?nan, which is no finite number\n",
			"joints-nan-chain"},
		// a hundred bytes whose blocks all stand in one place, and more blocks than a level may hold
		{"blocks in one place", nullptr, "level1 could not be built: levels/level1\\.lua: blocks b1 and b10 start inside each other \\(by 1\\.00 units\\)\n",
			"blocks-250-overlapping"},
		{"too many blocks", nullptr, "level1 could not be built: levels/level1\\.lua: it holds 2000 objects, more than the 256 a level may hold\n",
			"blocks-2000-apart"},
	};
	return std::vector<UnloadableLevel>( std::begin(cases), std::end(cases) );
}

/** A case's label as a test name: its words run together, each capitalised. */
template <class Case>
std::string caseName( const ::testing::TestParamInfo<Case>& info )
{
	std::string name;
	bool wordStart = true;
	for ( const char* c = info.param.label ; *c ; ++c )
	{
		const unsigned char letter = *c;
		if ( isalnum(letter) )
			name += char( wordStart ? toupper(letter) : letter );
		wordStart = !isalnum( letter );
	}
	return name;
}

/** A failure names the case by its label. */
void PrintTo( const UnloadableLevel& level, std::ostream* out )
{
	*out << level.label;
}

} // namespace

class ALevelThatDoesNotLoad :
	public GameRun,
	public ::testing::WithParamInterface<UnloadableLevel>
{
};

TEST_P( ALevelThatDoesNotLoad, SaysWhyAndFailsAlone )
{
	const UnloadableLevel& c = GetParam();
	const std::string data = ownDataFolder();
	unbundle( data, "levels/level1.lua" );
	if ( c.level )
		packLevel( data, "level1.lua", c.level );
	if ( c.generated )
	{
		const std::string generated = m_home.file( "hostile" );
		ASSERT_EQ( 0, runTool("make_hostile_levels.py", quoted(generated) + " " + c.generated) ) << c.generated;
		packLevel( data, "level1.lua", readFileBytes(generated + "/" + c.generated + ".lua") );
	}
	m_home.write( "quit.replay", QUIT_IN_LEVEL_1 );

	const std::string shot = m_home.file( "select.png" );
	GameOutput quit = run( {"--replay", m_home.file("quit.replay"), "--frames", "600", "--screenshot", shot} );
	EXPECT_EQ( 0, quit.status ) << quit.output << quit.errors;
	EXPECT_TRUE( std::regex_search(quit.output + quit.errors, std::regex(c.expected)) ) << quit.output << quit.errors;
	EXPECT_EQ( std::string::npos, quit.output.find("level1 started") ) << quit.output;
	// one line for the author, and no leaving of a level that never opened
	EXPECT_EQ( std::string::npos, (quit.output + quit.errors).find("Call stack") ) << quit.output << quit.errors;
	EXPECT_EQ( std::string::npos, quit.output.find("level1 left") ) << quit.output;
	// the player is told on the level select, in the row under its title
	EXPECT_GT( readPng(shot).count(200, 235, 824, 265, isText), 100 );
}

INSTANTIATE_TEST_SUITE_P( Levels, ALevelThatDoesNotLoad, ::testing::ValuesIn(unloadableLevels()), caseName<UnloadableLevel> );

// A level that opens and then goes wrong while it plays (an error of its data or of what
// the game object makes of it, or a world the physics guard stops) fails alone as well:
// the game stops it, shows the level select with the reason and goes on. The level check
// may come to refuse some of these from their text; then they fail before they open.
namespace
{

struct FailingLevel
{
	const char*	label;
	const char*	generated;	// the level, one of tools/make_hostile_levels.py
	const char*	expected;	// pattern of the line that gives the reason
};

std::vector<FailingLevel> failingLevels()
{
	const FailingLevel cases[] =
	{
		{"an unknown weather effect", "weather-unknown", "level1 (stopped: .*\\brain\\b|could not be built: .*rain)"},
		{"two destroy links of one name", "destroy-links-one-name", "level1 (stopped: .*\\bx\\b|could not be built: .*)"},
		// limits that cross are the physics library's to refuse (its own check stops the
		// program where it is compiled in); limits in order that hold each pair far apart
		// fling the chain into one heap all the same
		{"sliders held far apart", "joints-far-sliders", "level1 stopped: its blocks are pulled into one heap: [0-9]+ contacts"},
		{"rods to a piece of the ground", "joints-ground-rods", "level1 (stopped: its blocks are pulled into one heap: [0-9]+ contacts|could not be built: .*ground4)"},
		{"a hub of rods on unbreakable blocks", "joints-strong-hub", "level1 stopped: its blocks are pulled into one heap: [0-9]+ contacts"},
	};
	return std::vector<FailingLevel>( std::begin(cases), std::end(cases) );
}

void PrintTo( const FailingLevel& level, std::ostream* out )
{
	*out << level.label;
}

// Level 1 opened, and opened again once it has failed; the level select at the quit.
const char* const OPEN_LEVEL_1_TWICE =
	"0.5 down 512 330\n"
	"0.6 up 512 330\n"
	"1.0 down 232 330\n"
	"1.1 up 232 330\n"
	"2.5 down 232 330\n"
	"2.6 up 232 330\n"
	"4.0 quit\n";

} // namespace

class ALevelThatFailsInPlay :
	public GameRun,
	public ::testing::WithParamInterface<FailingLevel>
{
};

TEST_P( ALevelThatFailsInPlay, StopsAloneAndTheGameGoesOn )
{
	const FailingLevel& c = GetParam();
	const std::string data = ownDataFolder();
	unbundle( data, "levels/level1.lua" );
	const std::string generated = m_home.file( "hostile" );
	ASSERT_EQ( 0, runTool("make_hostile_levels.py", quoted(generated) + " " + c.generated) ) << c.generated;
	packLevel( data, "level1.lua", readFileBytes(generated + "/" + c.generated + ".lua") );
	m_home.write( "twice.replay", OPEN_LEVEL_1_TWICE );

	const std::string shot = m_home.file( "select.png" );
	GameOutput game = run( {"--replay", m_home.file("twice.replay"), "--frames", "1200", "--screenshot", shot} );
	EXPECT_EQ( 0, game.status ) << game.output << game.errors;
	// it failed each time it was opened, and the game ran on to the replay's quit
	const std::regex reason( std::string(c.expected) + "[^\n]*\n" );
	const auto lines = std::distance( std::sregex_iterator(game.output.begin(), game.output.end(), reason), std::sregex_iterator() );
	EXPECT_EQ( 2, lines ) << game.output << game.errors;
	EXPECT_EQ( std::string::npos, game.output.find("1200 frames") ) << game.output;
	EXPECT_EQ( std::string::npos, (game.output + game.errors).find("Call stack") ) << game.output << game.errors;
	// the player is told on the level select, in the row under its title
	EXPECT_GT( readPng(shot).count(200, 235, 824, 265, isText), 100 );
	// and the settings are saved at the end as after any game
	EXPECT_NE( std::string::npos, readSave("settings.lua").find("playTime") );
}

INSTANTIATE_TEST_SUITE_P( Levels, ALevelThatFailsInPlay, ::testing::ValuesIn(failingLevels()), caseName<FailingLevel> );

// The level check refuses more of these from their text with every round; an error the
// game object raises while a level plays stops that level alone all the same. Here a block
// that breaks at the first step asks for the dust of a particle table that has none.
TEST_F( GameRun, AnErrorRaisedWhileALevelPlaysStopsThatLevelAlone )
{
	const std::string data = ownDataFolder();
	unbundle( data, "scripts/particles.lua" );
	packFile( data, "scripts/particles.lua", "particles = { snow = { sheet = 'effects', sprites = { 'flake1' } } }\n" );
	unbundle( data, "levels/level1.lua" );
	packLevel( data, "level1.lua", "theme = 'meadow'\nworld = { a = { definition = 'wood_1x1', x = 30, y = -0.65, strength = 0 },\n"
		"  b = { definition = 'wood_1x1', x = 33, y = -0.65 } }\n" );
	m_home.write( "twice.replay", OPEN_LEVEL_1_TWICE );

	const std::string shot = m_home.file( "select.png" );
	GameOutput game = run( {"--replay", m_home.file("twice.replay"), "--frames", "1200", "--screenshot", shot} );
	EXPECT_EQ( 0, game.status ) << game.output << game.errors;
	const std::regex reason( "level1 stopped: [^\n]*dust[^\n]*\n" );
	const auto lines = std::distance( std::sregex_iterator(game.output.begin(), game.output.end(), reason), std::sregex_iterator() );
	EXPECT_EQ( 2, lines ) << game.output << game.errors;
	EXPECT_EQ( std::string::npos, game.output.find("1200 frames") ) << game.output;
	EXPECT_EQ( std::string::npos, (game.output + game.errors).find("Call stack") ) << game.output << game.errors;
	EXPECT_GT( readPng(shot).count(200, 235, 824, 265, isText), 100 );
}

// Where no level failed, the level select's row for the reason is empty.
TEST_F( GameRun, TheLevelSelectShowsNoReasonWhereNoLevelFailed )
{
	m_home.write( "select.replay", "0.5 down 512 330\n0.6 up 512 330\n2.0 quit\n" );
	GameOutput fine = run( {"--replay", m_home.file("select.replay"), "--screenshot", m_home.file("select.png")} );
	EXPECT_EQ( 0, fine.status ) << fine.output << fine.errors;
	EXPECT_EQ( 0, readPng(m_home.file("select.png")).count(200, 235, 824, 265, isText) );
}

// A sound file that is missing is named once and that sound stays silent, with a sound
// device and without one: the same data starts on every machine.
TEST_F( GameRun, AMissingSoundIsNamedOnceAndTheGamePlaysOnWithAndWithoutADevice )
{
	const std::string data = ownDataFolder();
	unbundle( data, "audio/click.wav" );
	m_home.write( "open.replay", std::string(OPEN_LEVEL_1) + "2.0 quit\n" );
	const std::vector<std::string> noDevice = { "ALSOFT_DRIVERS=no-such-driver", "ALSOFT_CONF=/dev/null" };
	for ( bool device : {true, false} )
	{
		SCOPED_TRACE( device ? "with a device" : "without a device" );
		GameOutput game = device ? run( {"--replay", m_home.file("open.replay")} ) :
			run( {"--replay", m_home.file("open.replay")}, noDevice, OWN_AUDIO_DRIVER );
		EXPECT_EQ( 0, game.status ) << game.output << game.errors;
		EXPECT_NE( std::string::npos, game.output.find("level1 started") ) << game.output;
		const std::string named = "sound click is silent: its file audio/click.wav is missing\n";
		const size_t at = game.output.find( named );
		EXPECT_NE( std::string::npos, at ) << game.output;
		EXPECT_EQ( std::string::npos, game.output.find(named, at + 1) ) << game.output;
		EXPECT_EQ( device, game.output.find("no sound") == std::string::npos ) << game.output;
	}
}

// A damaged bundle is named with its damage, not by the first script function it lacks,
// and not buried among the failures of the files it holds.
TEST_F( GameRun, ADamagedBundleIsNamedWithItsCause )
{
	const std::string data = ownDataFolder();
	const std::string bundle = data + "/bundle0.bin";
	const std::string whole = readFileBytes( bundle );
	ASSERT_GT( whole.size(), 1000u );

	std::filesystem::remove( bundle );
	GameOutput missing = run( {"--frames", "3"} );
	EXPECT_NE( 0, missing.status );
	EXPECT_TRUE( std::regex_search(missing.errors, std::regex("Failed to start: The game's main script .*gamelogic\\.lua cannot be read: "
		"its bundle file " + bundle + " cannot be opened\n$")) ) << missing.errors;

	m_home.write( "game/data_ipad/bundle0.bin", whole.substr(0, 1000) );
	GameOutput truncated = run( {"--frames", "3"} );
	EXPECT_NE( 0, truncated.status );
	EXPECT_TRUE( std::regex_search(truncated.errors, std::regex("Failed to start: The game's main script .*gamelogic\\.lua cannot be read: "
		"the bundle index was not used: .*bundle file \"" + bundle + "\" is truncated: holds 1000 of \\d+ bytes.*\n$")) ) << truncated.errors;

	for ( const GameOutput* failed : {&missing, &truncated} )
	{
		EXPECT_EQ( std::string::npos, failed->output.find("EXCEPTION") ) << failed->output;
		EXPECT_EQ( std::string::npos, failed->errors.find("calculatePlaytime") ) << failed->errors;
	}
}

// A main script that does not load is named with its cause on the error output, once: as
// the reason the start-up that then fails gives, not which script function was missing.
TEST_F( GameRun, AMainScriptThatDoesNotLoadIsNamedWithItsCause )
{
	struct Case
	{
		const char*	label;
		bool		damaged;	// one byte of the packed text changed in the enciphered file
		const char*	cause;		// pattern of the cause
	};
	const Case cases[] =
	{
		{"syntax error", false, "Error while compiling Lua: \\[string \"scripts/gamelogic\\.lua\"\\]:3: unexpected symbol near '='"},
		{"damaged entry", true, "Archive entry gamelogic\\.lua is damaged or does not decipher \\(error \\d+\\)"},
	};
	// long and varied enough that its packed bytes run well past the damaged block
	std::string script = "-- the main script\nlocal t = {}\nt.x = = 1\n";
	for ( int i = 0 ; i < 40 ; ++i )
		script += "function f" + std::to_string( i * 7919 % 1000 ) + "() return " + std::to_string( i * i * 31 ) + " end\n";
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.label );
		std::filesystem::remove_all( m_home.file("game") );
		const std::string data = ownDataFolder();
		unbundle( data, "scripts/gamelogic.lua" );
		std::string text = script;
		if ( c.damaged )
			text.replace( text.find("= = 1"), 5, "= 1" );
		packFile( data, "scripts/gamelogic.lua", text );
		if ( c.damaged )
		{
			// the 7z archive's packed data starts after its 32-byte signature header
			std::string bytes = readFileBytes( data + "/scripts/gamelogic.lua" );
			ASSERT_GT( bytes.size(), 200u );
			bytes[40] = char( bytes[40] ^ 0x5A );
			m_home.write( "game/data_ipad/scripts/gamelogic.lua", bytes );
		}

		GameOutput broken = run( {"--frames", "3"} );
		EXPECT_NE( 0, broken.status );
		const std::string loadFailed = std::string( "The game's main script scripts/gamelogic\\.lua failed to load: " ) + c.cause;
		// told once, as the reason the start failed, and not followed by the missing function it led to
		EXPECT_TRUE( std::regex_search(broken.errors, std::regex("Failed to start: " + loadFailed + "\n$")) ) << broken.errors;
		const std::regex told( loadFailed );
		EXPECT_EQ( 1, std::distance(std::sregex_iterator(broken.errors.begin(), broken.errors.end(), told), std::sregex_iterator()) )
			<< broken.errors;
		EXPECT_EQ( std::string::npos, broken.errors.find("calculatePlaytime") ) << broken.errors;
	}
}

// Dust of broken blocks is on screen at this frame. The audio back ends that OpenAL
// tries draw from and reseed the C library's generator while it looks for a device;
// the particles must not notice.
TEST_F( GameRun, ReplaysGiveTheSamePictureWhateverAudioDriverOpenALPicks )
{
	m_home.write( "launch.replay", LAUNCH_LEVEL_1 );
	std::vector<Picture> pictures;
	for ( const char* name : {"first.png", "second.png"} )
	{
		GameOutput game = run( {"--replay", m_home.file("launch.replay"), "--frames", "330", "--screenshot", m_home.file(name)}, {}, OWN_AUDIO_DRIVER );
		ASSERT_EQ( 0, game.status ) << game.output << game.errors;
		EXPECT_NE( std::string::npos, game.output.find("level1 shot 1") ) << game.output;
		pictures.push_back( readPng(m_home.file(name)) );
	}
	ASSERT_EQ( 1024u, pictures[0].width );
	size_t differing = 0;
	for ( size_t i = 0 ; i < pictures[0].rgba.size() ; i += 4 )
		differing += pictures[0].rgba.size() == pictures[1].rgba.size() &&
			std::equal( &pictures[0].rgba[i], &pictures[0].rgba[i] + 4, &pictures[1].rgba[i] ) ? 0 : 1;
	EXPECT_EQ( 0u, differing ) << "pixels that differ between the two runs";
}

TEST_F( GameRun, BackLeavesALevelWhileTheShotFlies )
{
	m_home.write( "back.replay", std::string(LAUNCH_LEVEL_1) + "3.5 down 944 40\n3.6 up 944 40\n" );
	GameOutput back = run( {"--replay", m_home.file("back.replay"), "--frames", "400"} );
	ASSERT_EQ( 0, back.status ) << back.output;
	EXPECT_NE( std::string::npos, back.output.find("level1 shot 1:") ) << back.output;
	EXPECT_NE( std::string::npos, back.output.find("level1 left") ) << back.output;
	EXPECT_EQ( std::string::npos, back.output.find("shot 1 over") ) << back.output;
}

TEST_F( GameRun, LevelsOpenInOrderAndALostLevelOffersNoNext )
{
	// A shot too weak to reach the castle loses level 1; then the place of "Next", the
	// level list (right of the centre when there is no "Next") and the locked level 2 are
	// touched.
	m_home.write( "lost.replay", std::string(OPEN_LEVEL_1) +
		"3.0 down 190 564\n3.1 move 158 546\n3.2 up 158 546\n"
		"19.0 down 772 520\n19.1 up 772 520\n"
		"20.0 down 642 520\n20.1 up 642 520\n"
		"21.0 down 512 330\n21.1 up 512 330\n" );
	GameOutput lost = run( {"--replay", m_home.file("lost.replay"), "--frames", "1320"} );
	ASSERT_EQ( 0, lost.status ) << lost.output;
	EXPECT_NE( std::string::npos, lost.output.find("level1 lost") ) << lost.output;
	EXPECT_EQ( std::string::npos, lost.output.find("level2 started") ) << lost.output;
	EXPECT_NE( std::string::npos, lost.output.find("level1 left") ) << lost.output;

	// once level 1 has a star, level 2 opens from the list
	writeSave( "highscores.lua", "level1 = { score = 300, stars = 1 }\n" );
	m_home.write( "open2.replay", "0.5 down 512 330\n0.6 up 512 330\n1.0 down 512 330\n1.1 up 512 330\n" );
	GameOutput open = run( {"--replay", m_home.file("open2.replay"), "--frames", "90"} );
	EXPECT_NE( std::string::npos, open.output.find("level2 started") ) << open.output;
}

class ThreeStarRun :
	public GameRun,
	public ::testing::WithParamInterface<int>
{
};

TEST_P( ThreeStarRun, TheLevelsReplayEarnsThreeStars )
{
	// The demo's replay of the level, played by one who has won the levels before it.
	const int n = GetParam();
	const std::string key = "level" + std::to_string( n );
	std::string unlocked;
	for ( int i = 1 ; i < n ; ++i )
		unlocked += "level" + std::to_string(i) + " = { score = 1, stars = 1 }\n";
	if ( !unlocked.empty() )
		writeSave( "highscores.lua", unlocked );
	std::string replay = std::string( QO_GAME_CONTENT ) + "/replays/" + key + "-three-stars.replay";
	// every touch of it lies inside the window, as on a touch screen
	const std::string text = readFileBytes( replay );
	std::regex touch( "\\n[\\d.]+ (?:down|move|up) (-?\\d+) (-?\\d+)" );
	int touches = 0;
	for ( std::sregex_iterator it(text.begin(), text.end(), touch), end ; it != end ; ++it, ++touches )
	{
		const int x = std::stoi( (*it)[1] ), y = std::stoi( (*it)[2] );
		EXPECT_TRUE( x >= 0 && x < 1024 && y >= 0 && y < 768 ) << (*it)[0];
	}
	EXPECT_GT( touches, 4 );
	const std::string shot = m_home.file( "result.png" );
	GameOutput played = run( {"--replay", replay, "--frames", "3600", "--screenshot", shot} );
	ASSERT_EQ( 0, played.status ) << played.output;
	// the result stands over the level as it ended, the launcher included
	auto launcher = []( const uint8_t* p ) {return p[0] == LAUNCHER_WOOD[0] && p[1] == LAUNCHER_WOOD[1] && p[2] == LAUNCHER_WOOD[2];};
	EXPECT_GT( readPng(shot).count(0, 400, 300, 768, launcher), 100 );

	EXPECT_EQ( 3, number(played.output, key + " won: score \\d+, stars (\\d+)") ) << played.output;
	// the result tells of the new best score, and its stars appear with their sound
	EXPECT_NE( std::string::npos, played.output.find("(new)") ) << played.output;
	EXPECT_NE( std::string::npos, played.output.find(key + " star 3 of 3") ) << played.output;

	// the achievements reach the game service under their ids
	std::string service = readFileBytes( appData("gameservice.txt") );
	std::vector<std::string> ids = { "demo.first_win", "demo.three_stars" };
	if ( n == 3 )
		ids.push_back( "demo.all_levels" );
	for ( const std::string& id : ids )
		EXPECT_NE( std::string::npos, service.find("achievement\t" + id) ) << service;
}

INSTANTIATE_TEST_SUITE_P( DemoLevels, ThreeStarRun, ::testing::Values(1, 2, 3) );

// Three stars take all of level 2's blocks but one: three shots at 20 degrees with a pull
// of 3.5 leave two of its seven standing, and earn two.
TEST_F( GameRun, LeavingTwoBlocksOfLevel2StandingEarnsTwoStars )
{
	writeSave( "highscores.lua", "level1 = { score = 300, stars = 1 }\n" );
	std::string replay = OPEN_LEVEL_2;
	for ( const char* at : {"3", "15", "27"} )
		replay += std::string( at ) + ".0 down 171 576\n" + at + ".1 move 59 617\n" + at + ".2 up 59 617\n";
	m_home.write( "two.replay", replay );
	GameOutput played = run( {"--replay", m_home.file("two.replay"), "--frames", "2500"} );
	ASSERT_EQ( 0, played.status ) << played.output;
	EXPECT_EQ( 5, number(played.output, "level2 won: score \\d+, stars \\d+, blocks broken (\\d+)") ) << played.output;
	EXPECT_EQ( 2, number(played.output, "level2 won: score \\d+, stars (\\d+)") ) << played.output;
}

TEST_F( GameRun, TheLevelIsFramedAndNothingHidesTheBlocks )
{
	m_home.write( "open.replay", OPEN_LEVEL_1 );
	std::string shot = m_home.file( "level.png" );
	GameOutput open = run( {"--replay", m_home.file("open.replay"), "--frames", "180", "--screenshot", shot} );
	ASSERT_EQ( 0, open.status ) << open.output;
	Picture picture = readPng( shot );
	ASSERT_EQ( 1024u, picture.width );

	// the launcher on the left, the castle on the right, reaching up the screen
	auto launcher = [&]( const uint8_t* p ) {return p[0] == LAUNCHER_WOOD[0] && p[1] == LAUNCHER_WOOD[1] && p[2] == LAUNCHER_WOOD[2];};
	auto wood = [&]( const uint8_t* p ) {return p[0] == WOOD[0] && p[1] == WOOD[1] && p[2] == WOOD[2];};
	auto grass = [&]( const uint8_t* p ) {return p[0] == MEADOW_GRASS[0] && p[1] == MEADOW_GRASS[1] && p[2] == MEADOW_GRASS[2];};
	EXPECT_GT( picture.count(0, 0, 250, 768, launcher), 100 );
	EXPECT_GT( picture.count(700, 0, 1024, 768, wood), 1000 );
	EXPECT_GT( picture.count(0, 0, 1024, 600, wood), 200 );

	// the grass stands behind the blocks: none of it on the wood stack at the ground
	// (the lowest block of the stack at the right, x 35 and y -0.625, drawn 38 pixels wide)
	EXPECT_GT( picture.count(898, 642, 922, 666, wood), 200 );
	EXPECT_EQ( 0, picture.count(898, 642, 922, 666, grass) );

	// the stack's four blocks rest on each other and on the ground with no landscape
	// between them, down the middle of the stack from its top block to the grass
	auto landscape = [&]( const uint8_t* p )
	{
		for ( const auto& c : {MEADOW_SKY, MEADOW_GRASS, MEADOW_HILLS_NEAR, MEADOW_HILLS_FAR} )
			if ( p[0] == c[0] && p[1] == c[1] && p[2] == c[2] )
				return true;
		return false;
	};
	EXPECT_GT( picture.count(905, 480, 915, 680, landscape), 0 ) << "the column reaches above the stack";
	EXPECT_EQ( 0, picture.count(905, 525, 915, 676, landscape) );
}

TEST_F( GameRun, SnowFallsAcrossTheScreen )
{
	writeSave( "highscores.lua", "level1 = { score = 300, stars = 1 }\n" );
	Picture picture;
	ASSERT_NO_FATAL_FAILURE( playToPicture("0.5 down 512 330\n0.6 up 512 330\n1.0 down 512 330\n1.1 up 512 330\n",
		"480", "level2 started", &picture) );
	// flakes: near white on the dark winter sky, in each quarter across, below the texts
	auto flake = []( const uint8_t* p ) {return p[0] > 235 && p[1] > 235 && p[2] > 235;};
	for ( unsigned left = 0 ; left < 1024 ; left += 256 )
		EXPECT_GT( picture.count(left, 160, left + 256, 400, flake), 0 ) << "from x " << left;
	// the winter's ground is its own: none of the meadow's green on it
	auto green = []( const uint8_t* p ) {return p[0] == MEADOW_GROUND_GRASS[0] && p[1] == MEADOW_GROUND_GRASS[1] && p[2] == MEADOW_GROUND_GRASS[2];};
	EXPECT_EQ( 0, picture.count(0, 600, 1024, 768, green) );
	EXPECT_GT( picture.count(0, 600, 1024, 768, flake), 10000 ) << "the snow on the ground";
}

TEST_F( GameRun, ThemeTilesContinueIntoTheirGutters )
{
	// A filtered sample at a tile's edge reads the gutter next to it: there the tile goes
	// on as its next copy begins, or the row of tiles shows a seam.
	std::string art = std::string( QO_GAME_DATA_PARENT ) + "/game-content-work/art/";
	Picture sheet = readPng( art + "themes.png" );
	ASSERT_GT( sheet.width, 0u );
	std::string sprites = readFileBytes( art + "themes.sprites" );
	std::regex row( "(\\w+_(?:far|near|front)) (\\d+) (\\d+) (\\d+) (\\d+)" );
	int tiles = 0;
	for ( std::sregex_iterator it(sprites.begin(), sprites.end(), row), end ; it != end ; ++it, ++tiles )
	{
		unsigned x = std::stoul( (*it)[2] ), y = std::stoul( (*it)[3] ), w = std::stoul( (*it)[4] ), h = std::stoul( (*it)[5] );
		ASSERT_GT( x, 0u ) << (*it)[1];
		for ( unsigned yy = y ; yy < y + h ; ++yy )
		{
			ASSERT_EQ( 0, memcmp(sheet.at(x - 1, yy), sheet.at(x + w - 1, yy), 4) ) << (*it)[1] << " row " << yy;
			ASSERT_EQ( 0, memcmp(sheet.at(x + w, yy), sheet.at(x, yy), 4) ) << (*it)[1] << " row " << yy;
		}
	}
	EXPECT_EQ( 6, tiles );
}

// Leaving the winter level for the level select: the menus stand in the meadow again.
TEST_F( GameRun, TheMenusGoBackToTheirOwnLandscapeAfterALevel )
{
	writeSave( "highscores.lua", "level1 = { score = 300, stars = 1 }\n" );
	Picture picture;
	ASSERT_NO_FATAL_FAILURE( playToPicture("0.5 down 512 330\n0.6 up 512 330\n1.0 down 512 330\n1.1 up 512 330\n"
		"3.0 down 944 40\n3.1 up 944 40\n", "260", "level2 left", &picture) );
	for ( unsigned x : {10u, 512u, 1000u} )
		EXPECT_TRUE( picture.is(x, 5, MEADOW_SKY) ) << "at x " << x;
}

// Nothing of the level behind shows through the result's panel and buttons: their fill
// is their own colour to the pixel, where the sky, hills and trail lie behind them.
TEST_F( GameRun, PanelsAndButtonsHideWhatLiesBehindThem )
{
	Picture picture;
	ASSERT_NO_FATAL_FAILURE( playToPicture(LAUNCH_LEVEL_1, "800", "level1 shot 1 over", &picture) );
	// the panel (400 by 200 around 512 330) left of its texts, and the first button (240
	// by 60 around 252 520) left of its word, inside their borders
	EXPECT_EQ( 70 * 180, picture.count(320, 240, 390, 420, colour(PANEL_FILL)) );
	EXPECT_EQ( 50 * 46, picture.count(140, 497, 190, 543, colour(BUTTON_FILL)) );
}

// With the sound off the music is off too, whatever its own setting: its line says what
// the sound's line says, to the pixel. A click on Music then changes nothing, so the
// music is there again with the sound.
TEST_F( GameRun, TheMusicShowsOffWhileTheSoundIsOff )
{
	// the values stand right of the buttons, on the rows of Sound (y 280) and Music (y 360)
	auto soundText = []( const Picture& picture ) {return picture.count( 680, 260, 820, 300, isText );};
	auto rowsDiffer = []( const Picture& picture )
	{
		int differing = 0;
		for ( unsigned y = 260 ; y < 300 ; ++y )
			for ( unsigned x = 680 ; x < 820 ; ++x )
				differing += isText( picture.at(x, y) ) != isText( picture.at(x, y + 80) ) ? 1 : 0;
		return differing;
	};
	Picture off;
	ASSERT_NO_FATAL_FAILURE( playToPicture("0.5 down 512 410\n0.6 up 512 410\n1.0 down 512 280\n1.1 up 512 280\n",
		"150", "game started", &off) );
	EXPECT_NE( std::string::npos, readSave("settings.lua").find("audioEnabled = false") ) << readSave( "settings.lua" );
	EXPECT_EQ( std::string::npos, readSave("settings.lua").find("music = false") ) << readSave( "settings.lua" );
	EXPECT_GT( soundText(off), 50 );
	EXPECT_EQ( 0, rowsDiffer(off) );

	// the next run starts with the sound off: Music, then Sound
	Picture on;
	ASSERT_NO_FATAL_FAILURE( playToPicture("0.5 down 512 410\n0.6 up 512 410\n1.0 down 512 360\n1.1 up 512 360\n"
		"1.5 down 512 280\n1.6 up 512 280\n", "180", "game started", &on) );
	EXPECT_NE( std::string::npos, readSave("settings.lua").find("audioEnabled = true") ) << readSave( "settings.lua" );
	EXPECT_EQ( std::string::npos, readSave("settings.lua").find("music = false") ) << readSave( "settings.lua" );
	EXPECT_NE( soundText(off), soundText(on) ) << "the sound's line says on";
	EXPECT_EQ( 0, rowsDiffer(on) );
}

// The frame is cleared to the sky drawn in the frame before: the first frame of the
// winter level, and the first of the level select after it, show their own sky, and the
// frame in which Back leaves the level shows the level select.
TEST_F( GameRun, TheSkyChangesInTheFrameTheThemeChanges )
{
	writeSave( "highscores.lua", "level1 = { score = 300, stars = 1 }\n" );
	const std::string replay = std::string( OPEN_LEVEL_2 ) + "3.0 down 944 40\n3.1 up 944 40\n";
	struct Case
	{
		const char*		frames;
		const char*		printed;
		const unsigned	(*sky)[3];
	};
	// frame 69 is the first of the level, frame 188 the one in which Back is released
	const Case cases[] =
	{
		{"69", "level2 started", &WINTER_SKY},
		{"188", "level2 left", &MEADOW_SKY},
		{"189", "level2 left", &MEADOW_SKY},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( std::string("frame ") + c.frames );
		Picture picture;
		ASSERT_NO_FATAL_FAILURE( playToPicture(replay, c.frames, c.printed, &picture) );
		for ( unsigned x : {10u, 512u, 1000u} )
			EXPECT_TRUE( picture.is(x, 5, *c.sky) ) << "at x " << x;
		if ( c.sky == &MEADOW_SKY )
		{
			EXPECT_GT( picture.count(0, 0, 1024, 768, colour(BUTTON_FILL)), 10000 ) << "the level select's buttons";
		}
	}
	// the first frame the level was not yet shown in
	Picture before;
	ASSERT_NO_FATAL_FAILURE( playToPicture(replay, "68", "level2 started", &before) );
	EXPECT_TRUE( before.is(10, 5, MEADOW_SKY) );
}

// The weather goes on while the result is shown: the snow of the winter level moves on
// between two frames of it, above the panel where nothing else changes.
TEST_F( GameRun, SnowKeepsFallingOverTheResult )
{
	writeSave( "highscores.lua", "level1 = { score = 300, stars = 1 }\n" );
	// three shots to the left, out of the level: the level is lost after the third
	std::string replay = OPEN_LEVEL_2;
	for ( const char* at : {"3", "6", "9"} )
		replay += std::string( at ) + ".0 down 171 576\n" + at + ".1 move 300 576\n" + at + ".2 up 300 576\n";
	Picture first, later;
	ASSERT_NO_FATAL_FAILURE( playToPicture(replay, "780", "level2 lost", &first) );
	ASSERT_NO_FATAL_FAILURE( playToPicture(replay, "790", "level2 lost", &later) );
	auto flake = []( const uint8_t* p ) {return p[0] > 235 && p[1] > 235 && p[2] > 235;};
	EXPECT_GT( first.count(0, 0, 1024, 220, flake), 100 );
	EXPECT_GT( later.count(0, 0, 1024, 220, flake), 100 );
	int moved = 0;
	for ( unsigned y = 0 ; y < 220 ; ++y )
		for ( unsigned x = 0 ; x < 1024 ; ++x )
			moved += memcmp( first.at(x, y), later.at(x, y), 3 ) != 0 ? 1 : 0;
	EXPECT_GT( moved, 500 );
}
