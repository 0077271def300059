// What hostile content costs the game: every hostile input that the repository's generators
// make (tools/make_hostile_7z.py, tools/make_hostile_levels.py, tools/make_costly_texts.py,
// tools/make_image_fixtures.py and so tools/make_image_regressions.sh, fuzz/regressions, and the hostile level, save and
// download texts below, which the tests use too) goes through the game's own path for its
// kind, each in a child process of its own: the demo game in its frame loop (headless, on a
// context without GL, as the in-process demo tests run it) for levels, level content files,
// saves, saved level copies and downloads from a loopback level service; the texture loader
// and the image reader for images; a fuzz target's own reader for the other regression
// inputs. For each it prints the longest time the frame thread was held (one frame, or the
// loading call where there is no loop; a fuzz target's whole run), the processor time the
// frame thread spent in its longest call (on a busy machine the clock counts waits for a
// core too), the download worker's time, how long quitting took,
// the child's peak memory (ru_maxrss) beside that of the same path with a benign input, and
// the outcome. Run by hand from a RelWithDebInfo build: build/bench/hostile_content_bench
// [substring of input names]. A row whose generator output is missing is skipped with a note.
#include "FakeContext.h"
#include "FakeOSInterface.h"
#include "ImageFuzz.h"
#include "LoopbackServer.h"
#include "SilentResolver.h"
#include <GameApp.h>
#include <GameLua.h>
#include <encrypt.h>
#include <framework/App.h>
#include <framework/GameHooks.h>
#include <framework/iphone/MyEAGLViewController.h>
#include <framework/iphone/Replay.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <io/std/FileInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


namespace
{


namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const float FRAME_SECONDS = 1.f / 60.f;
/** Game time a level row plays: the replay opens level 1 at 1.1 s; the rest is the level's own frames. */
const float LEVEL_PLAY_SECONDS = 5.f;
/** Wall time after which a child stops running frames and says so. */
const double CHILD_FRAME_WALL_SECONDS = 60.;
/** Wall time after which the parent kills a child. */
const int CHILD_KILL_SECONDS = 120;
/**
 * Address space a child may take: a level of thousands of blocks inside each other grows by
 * gigabytes a minute, and the machine is shared. A child that reaches it fails to allocate.
 */
const rlim_t CHILD_ADDRESS_SPACE = rlim_t( 3 ) << 30;
const char* const DATE = "2026-05-01";

const char* const OPEN_LEVEL_1 =
	"0.5 down 512 330\n0.6 up 512 330\n1.0 down 232 330\n1.1 up 232 330\n";

const char* const GOOD_LEVEL = "theme = 'meadow'\nworld = { b1 = { definition = 'wood_1x1', x = 30, y = 0.5 } }\n";
const char* const GOOD_SETTINGS = "settings = { music = true, audioEnabled = true, language = 'en_EN' }\n";

double millisSince( Clock::time_point start )
{
	return std::chrono::duration<double, std::milli>( Clock::now() - start ).count();
}

std::string readFile( const std::string& path )
{
	std::ifstream in( path, std::ios::binary );
	return std::string( (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>() );
}

void writeFile( const std::string& path, const std::string& bytes )
{
	fs::create_directories( fs::path(path).parent_path() );
	std::ofstream out( path, std::ios::binary | std::ios::trunc );
	out.write( bytes.data(), std::streamsize(bytes.size()) );
}

std::string quoted( const std::string& text )
{
	return "'" + text + "'";
}

bool shell( const std::string& command )
{
	return system( (command + " >/dev/null 2>&1").c_str() ) == 0;
}


// ---------------------------------------------------------------------------------------
// The inputs: a table of rows, each an input file, the path it takes and what it is.
// ---------------------------------------------------------------------------------------

/** The ways into the game that a row can take. */
enum class Path
{
	LEVEL,				// Lua text packed as the data folder's level 1, opened through the menus
	CONTENT_FILE,		// a raw 7z archive enciphered as the data folder's level 1, opened the same way
	SAVED_COPY,			// Lua text packed as the application-data copy of a downloaded level
	DOWNLOAD,			// Lua text packed and served by a loopback level service
	SERVICE_REPLY,		// bytes served as the level service's reply
	SAVE,				// Lua text enciphered as the save settings.lua
	SAVE_BYTES,			// bytes as they are in place of the save settings.lua
	SAVED_COPY_BYTES,	// bytes as they are in place of a downloaded level's copy
	TEXTURE,			// an image file through the texture loader
	IMAGE_READER,		// an image file read whole, converted to A8R8G8B8
	FUZZ_READER,		// a file through a fuzz target's reader (argument: the target's name)
	STALLED_LOOKUPS,	// eight downloads from a name server that never answers, then one from 127.0.0.1
	SAVES,				// Lua text enciphered as the first N save files (N the argument), all read at start
	LEVEL_READ,			// Lua text packed as the data folder's level and as its copy, read by one loadLevelFile
};

const char* pathName( Path path )
{
	switch ( path )
	{
	case Path::LEVEL:			return "level (data folder)";
	case Path::CONTENT_FILE:	return "content file (level)";
	case Path::SAVED_COPY:		return "saved level copy";
	case Path::DOWNLOAD:		return "download";
	case Path::SERVICE_REPLY:	return "service reply";
	case Path::SAVE:			return "save settings.lua";
	case Path::SAVE_BYTES:		return "save (raw bytes)";
	case Path::SAVED_COPY_BYTES:	return "saved copy (raw bytes)";
	case Path::TEXTURE:			return "texture loader";
	case Path::IMAGE_READER:	return "image reader";
	case Path::FUZZ_READER:		return "reader";
	case Path::STALLED_LOOKUPS:	return "download lookups";
	case Path::SAVES:			return "saves at start";
	case Path::LEVEL_READ:		return "level and its copy";
	}
	return "?";
}

struct Row
{
	std::string	name;
	Path		path;
	std::string	file;		// the input; empty for a row that needs none
	std::string	argument;	// the fuzz target, for FUZZ_READER
	std::string	skipped;	// why the row does not run, when it does not
	bool		baseline = false;
};

/** Hostile Lua texts of levels and saves, as the sandbox's and the level tests' cases. */
const struct { const char* name; const char* text; } HOSTILE_TEXTS[] =
{
	{ "precompiled-chunk", "\x1bLuaQ\x00\x01\x04\x08\x04\x08\x00" },
	{ "endless-loop", "world = {}\nwhile true do end\n" },
	{ "billion-entries", "local t = {} for i = 1, 1e9 do t[i] = i end\n" },
	{ "rep-1e15", "world = ('x'):rep(1e15)\n" },
	{ "library-call", "x = math.sin(1)\n" },
	{ "function-value", "world = { b1 = { x = 1, y = 2 } }\nhit = function() return math end\n" },
	{ "compare-8mb-strings", "local a = '\\0' for i = 1, 23 do a = a .. a end for i = 1, 120 do if a < a then end end world = {}\n" },
	{ "compare-512kb-strings", "local a = '\\0' for i = 1, 19 do a = a .. a end for i = 1, 1e7 do if a < a then end end world = {}\n" },
	{ "deep-nesting", nullptr },
	{ "or-chain-1mb", nullptr },
};

/** Texts too long to write inline. */
std::string hostileText( const char* name, const char* text )
{
	if ( text )
		return std::string( text, strcmp(name, "precompiled-chunk") == 0 ? 12 : strlen(text) );
	std::string made;
	if ( strcmp(name, "deep-nesting") == 0 )
		made = "world = " + std::string( 200000, '{' ) + std::string( 200000, '}' ) + "\n";
	else
		for ( made = "x = true"; made.size() + 8 < 1000000; )
			made += " or true";
	return made;
}


/** Runs the repository's generators into work and lists every row. */
class RowTable
{
public:
	explicit RowTable( const std::string& work ) : m_work( work ) {}

	std::vector<Row>	make()
	{
		addBaselines();
		addTexts();
		addLevels();
		addJointLevels();
		addArchives();
		addImages();
		addRegressions();
		addCostlyReads();
		// the eight lookups ask for one name, so they take one place of the lookup pool
		m_rows.push_back( Row{"8 lookups of one stalled name", Path::STALLED_LOOKUPS, "", "", "", false} );
		return m_rows;
	}

private:
	std::string			m_work;
	std::vector<Row>	m_rows;

	std::string	textFile( const std::string& name, const std::string& text )
	{
		const std::string file = m_work + "/texts/" + name + ".lua";
		writeFile( file, text );
		return file;
	}

	void	addBaselines()
	{
		m_rows.push_back( Row{"demo level 1", Path::LEVEL, "", "", "", true} );
		m_rows.push_back( Row{"good level", Path::SAVED_COPY, textFile("good-level", GOOD_LEVEL), "", "", true} );
		m_rows.push_back( Row{"good level", Path::DOWNLOAD, textFile("good-level", GOOD_LEVEL), "", "", true} );
		m_rows.push_back( Row{"good settings", Path::SAVE, textFile("good-settings", GOOD_SETTINGS), "", "", true} );
		m_rows.push_back( Row{"good level", Path::LEVEL_READ, textFile("good-level", GOOD_LEVEL), "", "", true} );
	}

	void	addTexts()
	{
		for ( const auto& hostile : HOSTILE_TEXTS )
		{
			const std::string file = textFile( hostile.name, hostileText(hostile.name, hostile.text) );
			for ( Path path : {Path::LEVEL, Path::SAVED_COPY, Path::DOWNLOAD, Path::SAVE} )
				m_rows.push_back( Row{hostile.name, path, file, "", "", false} );
		}
		// comparisons of half a megabyte that end just inside the sandbox's clock, or not
		for ( int count : {100, 140, 600} )
		{
			const std::string name = "compare-512kb-x" + std::to_string( count );
			const std::string text = "local a = '\\0' for i = 1, 19 do a = a .. a end for i = 1, " + std::to_string( count ) +
				" do if a < a then end end world = {}\n";
			m_rows.push_back( Row{name, Path::LEVEL, textFile(name, text), "", "", false} );
		}
		// 60 MB of zeros: on these paths the file is refused from its size (a save's or a
		// level's text may be 1 MB), before the content reader's own 64 MB limit is met
		const std::string large = m_work + "/texts/zeros-60mb.bin";
		writeFile( large, std::string(60u << 20, '\0') );
		for ( Path path : {Path::SAVE_BYTES, Path::SAVED_COPY_BYTES, Path::CONTENT_FILE} )
			m_rows.push_back( Row{"zeros-60mb, over the 1 MB cap", path, large, "", "", false} );
		const std::string replies[][2] =
		{
			{ "reply-4kb-field", "url," + std::string(5000, 'x') + ",error,0" },
			{ "reply-many-fields", [] { std::string r; for ( int i = 0; i < 2000; ++i ) r += "k,v,"; return r; }() },
			{ "reply-file-url", "url,file:///etc/passwd,error,0" },
		};
		for ( const auto& reply : replies )
			m_rows.push_back( Row{reply[0], Path::SERVICE_REPLY, textFile(reply[0], reply[1]), "", "", false} );
	}

	/** The level generator's crowded levels (and the most crowded one its check accepts) as the data folder's level 1. */
	void	addLevels()
	{
		addGenerated( "make_hostile_levels.py", "levels", Path::LEVEL );
	}

	/** The level generator's levels of joints: chains of hinges anchored on no number or with the strongest motors, of driven sliders, a hub of rods. */
	void	addJointLevels()
	{
		const std::string folder = m_work + "/joint-levels";
		const char* const names[] = {"joints-nan-chain", "joints-huge-motors", "joints-driven-sliders", "joints-distance-hub",
			"joints-strong-hub", "joints-crossed-sliders", "joints-far-sliders", "joints-ground-rods", "weather-unknown",
			"destroy-links-one-name"};
		std::string line = "python3 " QO_TOOLS_DIR "/make_hostile_levels.py " + quoted( folder );
		for ( const char* name : names )
			line += std::string( " " ) + name;
		if ( !shell(line) )
		{
			m_rows.push_back( Row{"make_hostile_levels.py (joints)", Path::LEVEL, "", "", "the generator failed", false} );
			return;
		}
		for ( const char* name : names )
			m_rows.push_back( Row{name, Path::LEVEL, folder + "/" + name + ".lua", "", "", false} );
	}

	/**
	 * Reads that one start or one level load makes one after the other: one, two and three
	 * saves that spend all the sandbox allows, a level that does and its copy, and honest
	 * texts at the 1 MB limit.
	 */
	void	addCostlyReads()
	{
		const std::string folder = m_work + "/costly";
		fs::create_directories( folder );
		if ( !shell("python3 " QO_TOOLS_DIR "/make_costly_texts.py " + quoted(folder)) )
		{
			m_rows.push_back( Row{"make_costly_texts.py", Path::SAVES, "", "", "the generator failed", false} );
			return;
		}
		for ( int saves = 1; saves <= 3; ++saves )
			m_rows.push_back( Row{"costly-save x" + std::to_string(saves), Path::SAVES, folder + "/costly-save.lua",
				std::to_string(saves), "", false} );
		m_rows.push_back( Row{"honest-save-1mb x3", Path::SAVES, folder + "/honest-save-1mb.lua", "3", "", false} );
		m_rows.push_back( Row{"costly-level", Path::LEVEL_READ, folder + "/costly-level.lua", "", "", false} );
		m_rows.push_back( Row{"honest-level-1mb", Path::LEVEL_READ, folder + "/honest-level-1mb.lua", "", "", false} );
	}

	void	addArchives()
	{
		addGenerated( "make_hostile_7z.py", "7z", Path::CONTENT_FILE );
	}

	/** A row for every file that a generator of tools/ writes into a folder of its own. */
	void	addGenerated( const std::string& generator, const std::string& name, Path path )
	{
		const std::string folder = m_work + "/" + name;
		fs::create_directories( folder );
		if ( !shell("python3 " QO_TOOLS_DIR "/" + generator + " " + quoted(folder)) )
		{
			m_rows.push_back( Row{generator, path, "", "", "the generator failed", false} );
			return;
		}
		for ( const std::string& file : sortedFiles(folder) )
			m_rows.push_back( Row{fs::path(file).stem().string(), path, file, "", "", false} );
	}

	void	addImages()
	{
		const std::string folder = m_work + "/images";
		fs::create_directories( folder );
		if ( !shell("python3 " QO_TOOLS_DIR "/make_image_fixtures.py " + quoted(folder)) )
		{
			m_rows.push_back( Row{"make_image_fixtures.py", Path::TEXTURE, "", "", "the generator failed", false} );
			return;
		}
		bool baselineAdded = false;
		for ( const std::string& file : sortedFiles(folder) )
		{
			const std::string name = fs::path( file ).filename().string();
			const bool hostile = name.rfind( "huge_", 0 ) == 0 || name.rfind( "bad_", 0 ) == 0 ||
				name.find( "_no_columns" ) != std::string::npos || name == "pvr_etc1_8x10.pvr";
			const bool benign = !baselineAdded && name.size() > 4 && name.substr( name.size() - 4 ) == ".png" &&
				fs::exists( file + ".expect" );
			if ( !hostile && !benign )
				continue;
			baselineAdded = baselineAdded || benign;
			for ( Path path : {Path::TEXTURE, Path::IMAGE_READER} )
				m_rows.push_back( Row{name, path, file, "", "", benign} );
		}
	}

	/** Every regression input, through its fuzz target's reader; the baseline is an empty input. */
	void	addRegressions()
	{
		const std::string folder = QO_SOURCE_DIR "/fuzz/regressions";
		for ( const std::string& target : sortedFiles(folder) )
		{
			const std::string name = fs::path( target ).filename().string();
			const std::string empty = m_work + "/empty/" + name;
			writeFile( empty, "" );
			m_rows.push_back( Row{"empty input", Path::FUZZ_READER, empty, name, "", true} );
			for ( const std::string& file : sortedFiles(target) )
				m_rows.push_back( Row{fs::path(file).filename().string(), Path::FUZZ_READER, file, name, "", false} );
		}
	}

	static std::vector<std::string>	sortedFiles( const std::string& folder )
	{
		std::vector<std::string> files;
		if ( fs::is_directory(folder) )
			for ( const auto& entry : fs::directory_iterator(folder) )
				if ( entry.path().extension() != ".expect" )
					files.push_back( entry.path().string() );
		std::sort( files.begin(), files.end() );
		return files;
	}
};


// ---------------------------------------------------------------------------------------
// A child's measurements.
// ---------------------------------------------------------------------------------------

struct Measure
{
	double		heldMs = 0;			// longest single hold of the frame thread
	double		heldCpuMs = 0;		// the frame thread's processor time in its longest call by that measure
	double		workerMs = -1;		// the download worker's time, where there is one
	double		quitMs = -1;		// destroying the game
	std::string	outcome;

	void	held( double ms )		{heldMs = std::max( heldMs, ms );}

	/** The one line a child writes to its result pipe. */
	std::string	line() const
	{
		std::ostringstream out;
		out << heldMs << ' ' << heldCpuMs << ' ' << workerMs << ' ' << quitMs << ' ' << outcome;
		return out.str();
	}

	static Measure	parse( const std::string& line )
	{
		Measure m;
		std::istringstream in( line );
		in >> m.heldMs >> m.heldCpuMs >> m.workerMs >> m.quitMs;
		std::getline( in >> std::ws, m.outcome );
		return m;
	}
};

/** Times one call on the frame thread into m. */
/** Processor time of the calling thread: on a busy machine it shows what a call costs, where the clock shows what it waited too. */
double threadCpuMillis()
{
	timespec now = {};
	clock_gettime( CLOCK_THREAD_CPUTIME_ID, &now );
	return double( now.tv_sec ) * 1000. + double( now.tv_nsec ) / 1e6;
}

/** The child's result pipe; every timed call is announced there as it starts and ends. */
int g_resultFd = -1;

void tell( const std::string& line )
{
	if ( g_resultFd >= 0 && write(g_resultFd, (line + "\n").data(), line.size() + 1) < 0 )
		g_resultFd = -1;
}

/**
 * Times one call on the frame thread into m. The parent hears "begin" and "end" as they
 * happen, so that a call still running when the child is killed is measured too.
 */
template <class F>
void timed( Measure& m, F call )
{
	tell( "B" );
	const Clock::time_point start = Clock::now();
	const double startCpu = threadCpuMillis();
	auto end = [&] {
		const double ms = millisSince( start );
		const double cpu = threadCpuMillis() - startCpu;
		tell( "E " + std::to_string(ms) + " " + std::to_string(cpu) );
		m.held( ms );
		m.heldCpuMs = std::max( m.heldCpuMs, cpu );
	};
	try
	{
		call();
	}
	catch ( ... )
	{
		end();
		throw;
	}
	end();
}


// ---------------------------------------------------------------------------------------
// The demo game in a child: its built data folder (with level 1 replaced where a row says
// so), an application-data folder of its own, the frame loop and the replay's touches.
// ---------------------------------------------------------------------------------------

/** The platform interface of the demo's frames: turning the display turns the context. */
class TurningOS :
	public FakeOSInterface
{
public:
	gr::Context*	context = nullptr;

	explicit TurningOS( const lang::String& path ) : FakeOSInterface( path ) {}

	void	setOrientation( gr::Context::OrientationType orientation ) override
	{
		if ( context )
			context->setOrientation( orientation );
	}
};

class DemoGame
{
public:
	explicit DemoGame( const std::string& folder ) :
		m_folder( folder ),
		m_os( (folder).c_str() ),
		m_context( new FakeContext(768, 1024, 3) )
	{
		unsetenv( "DISPLAY" );
		unsetenv( "WAYLAND_DISPLAY" );
		m_os.context = m_context;
		m_context->setNativeSize( 1024, 768 );
		m_view.setQo3dContext( m_context );
		linkDemoData();
		fs::create_directories( appData() );
		io::AppDataInputStream::setRootPath( appData().c_str() );
		io::AppDataOutputStream::setRootPath( appData().c_str() );
	}

	std::string	dataFolder() const		{return m_folder + "/data_ipad";}
	std::string	appData() const			{return m_folder + "/appdata";}
	GameLua*	game() const			{return m_app->game();}

	/** Packs Lua text as a content file at dest with the demo's keys. */
	void	pack( const std::string& source, const std::string& dest )	{contentTool( "pack", source, dest );}
	void	encipher( const std::string& source, const std::string& dest )	{contentTool( "encipher", source, dest );}

	/** Replaces level 1 of the data folder's bundle with the file made by the content tool. */
	void	replaceLevel1( const std::string& source, bool isArchive )
	{
		const std::string level = dataFolder() + "/" + LEVEL_FILE;
		if ( isArchive )
			encipher( source, level );
		else
			pack( source, level );
		const std::string index = dataFolder() + "/" + BUNDLE_INDEX;
		std::istringstream in( readFile(index) );
		std::string line, lines;
		while ( std::getline(in, line) )
			if ( line.rfind(LEVEL_1 + std::string(","), 0) == 0 )
				lines += std::string( LEVEL_1 ) + "," + LEVEL_FILE + ",0," + std::to_string( fs::file_size(level) ) + "\n";
			else
				lines += line + "\n";
		writeFile( index, lines );
	}

	/** Writes text as a save file, enciphered with the demo's save key. */
	void	writeSave( const std::string& name, const std::string& text )
	{
		const std::string keys = readFile( dataFolder() + "/gamekeys.bin" );
		lang::Array<unsigned char> key, plain, ciphered;
		for ( size_t i = 32; i < 64 && i < keys.size(); ++i )
			key.add( static_cast<unsigned char>(keys[i]) );
		for ( char c : text )
			plain.add( static_cast<unsigned char>(c) );
		if ( !encrypt(key, plain, ciphered) )
			throw std::runtime_error( "cannot encipher the save" );
		writeFile( appData() + "/" + name, std::string(reinterpret_cast<const char*>(ciphered.begin()), ciphered.size()) );
	}

	void	start( Measure& m )
	{
		timed( m, [this] {
			framework::App::Configuration config;
			framework::configure( config, m_os );
			m_app.reset( static_cast<GameApp*>(framework::init(&m_os, m_context)) );
		} );
		if ( !m_app || !m_app->game() )
			throw std::runtime_error( "the demo did not start" );
		m_app->activate( true );
	}

	void	playReplay( const char* text )
	{
		m_replay = framework::Replay::parse( "bench", text, int(strlen(text)) );
	}

	/** Runs frames until the game time reaches seconds or until (when given) done holds; false when cut short by the wall clock. */
	bool	frames( Measure& m, float seconds, const std::function<bool()>& done = nullptr )
	{
		const Clock::time_point start = Clock::now();
		while ( m_time < seconds && !(done && done()) )
		{
			if ( millisSince(start) > CHILD_FRAME_WALL_SECONDS * 1000 )
				return false;
			timed( m, [this] {
				deliverReplay();
				m_app->update( FRAME_SECONDS, m_context, 3 );
			} );
			m_time += FRAME_SECONDS;
			++m_frames;
		}
		return true;
	}

	/** Runs script text in the game's table on the frame thread. */
	void	run( Measure& m, const std::string& text )
	{
		timed( m, [&] {m_app->game()->luaState()->compile( text.c_str(), int(text.size()), "bench", m_app->game() );} );
	}

	/** A number the script text leaves in benchValue. */
	float	number( const std::string& text )
	{
		Measure ignored;
		run( ignored, text );
		return m_app->game()->getNumber( "benchValue" );
	}

	/** Objects in the physics world's table. */
	int		worldObjects()
	{
		return int( number("benchValue = 0 if type(objects) == 'table' and type(objects.world) == 'table' then "
			"for _ in pairs(objects.world) do benchValue = benchValue + 1 end end") );
	}

	void	quit( Measure& m )
	{
		const Clock::time_point start = Clock::now();
		m_app.reset();
		m.quitMs = millisSince( start );
	}

	int		framesRun() const		{return m_frames;}

private:
	std::string							m_folder;
	TurningOS							m_os;
	lang::Ptr<FakeContext>				m_context;
	framework::MyEAGLViewController		m_view;
	framework::Replay					m_replay;
	std::unique_ptr<GameApp>			m_app;
	float								m_time = 0;
	int									m_frames = 0;

	static constexpr const char*	BUNDLE_INDEX = "bundleIndex.idx";
	static constexpr const char*	LEVEL_1 = "levels/level1.lua";
	static constexpr const char*	LEVEL_FILE = "level1-input.bin";

	/** The data folder: links to the built one's files, the bundle's index a copy so that a level can be replaced. */
	void	linkDemoData()
	{
		const fs::path built = std::string( QO_GAME_DATA_PARENT ) + "/data_ipad";
		fs::create_directories( dataFolder() );
		for ( const auto& entry : fs::directory_iterator(built) )
		{
			const fs::path to = dataFolder() + "/" + entry.path().filename().string();
			if ( entry.path().filename() == BUNDLE_INDEX )
				fs::copy_file( entry.path(), to );
			else
				fs::create_symlink( entry.path(), to );
		}
	}

	void	contentTool( const char* command, const std::string& source, const std::string& dest )
	{
		fs::create_directories( fs::path(dest).parent_path() );
		if ( !shell(std::string("python3 " QO_TOOLS_DIR "/content.py ") + command + " " + quoted(dataFolder() + "/gamekeys.bin") +
			" " + quoted(source) + " " + quoted(dest)) )
			throw std::runtime_error( std::string("content.py ") + command + " failed" );
	}

	void	deliverReplay()
	{
		while ( const framework::Replay::Event* event = m_replay.nextDue(m_time) )
		{
			framework::MyEAGLViewController::Touch touch = { 1, 0.f, 0.f };
			toDevice( event->x, event->y, &touch.x, &touch.y );
			if ( event->type == framework::Replay::EVENT_TOUCH_DOWN )
				m_view.touchesBegan( &touch, 1 );
			else if ( event->type == framework::Replay::EVENT_TOUCH_MOVE )
				m_view.touchesMoved( &touch, 1 );
			else if ( event->type == framework::Replay::EVENT_TOUCH_UP )
				m_view.touchesEnded( &touch, 1 );
		}
	}

	/** The game's screen pixels as the window system's points, as the shell turns them. */
	void	toDevice( float x, float y, float* deviceX, float* deviceY ) const
	{
		const float width = 768.f, height = 1024.f;
		switch ( m_context->orientation() )
		{
		case gr::Context::ORIENTATION_90:	*deviceX = width - y; *deviceY = x; break;
		case gr::Context::ORIENTATION_180:	*deviceX = width - x; *deviceY = height - y; break;
		case gr::Context::ORIENTATION_270:	*deviceX = y; *deviceY = height - x; break;
		default:							*deviceX = x; *deviceY = y; break;
		}
	}
};

std::string statusText( int status )
{
	return "status " + std::to_string( status );
}

/** Level 1 of the demo (replaced by the row's input, if any) opened through the menus and played. */
void runLevel( const Row& row, const std::string& folder, Measure& m )
{
	DemoGame demo( folder );
	if ( !row.file.empty() )
		demo.replaceLevel1( row.file, row.path == Path::CONTENT_FILE );
	demo.start( m );
	demo.playReplay( OPEN_LEVEL_1 );
	const bool whole = demo.frames( m, LEVEL_PLAY_SECONDS );
	const int objects = demo.worldObjects();
	m.outcome = statusText( demo.game()->loadStatus() ) + ", " + std::to_string( objects ) + " objects" +
		(whole ? "" : ", frames cut at " + std::to_string(demo.framesRun()));
	demo.quit( m );
}

/** The application-data copy of a downloaded level, loaded as the game asks for it. */
void runSavedCopy( const Row& row, const std::string& folder, Measure& m )
{
	DemoGame demo( folder );
	const std::string copy = demo.appData() + "/levels/" + DATE + ".lua";
	fs::create_directories( fs::path(copy).parent_path() );
	if ( row.path == Path::SAVED_COPY_BYTES )
		fs::copy_file( row.file, copy );
	else
		demo.pack( row.file, copy );
	demo.start( m );
	demo.frames( m, 0.5f );
	// as the demo's level select does: the level runs in the same frame when it is found
	demo.run( m, std::string("loadedObjects = nil\nloadLevelFile('nowhere', 'folder/") + DATE + "')\n"
		"local s = getLoadStatus().status\nif s == 1 or s == 2 then loadLevel('') end\n" );
	const int status = demo.game()->loadStatus();
	demo.frames( m, 1.f );
	const bool loaded = demo.number( "benchValue = type(loadedObjects) == 'table' and 1 or 0" ) != 0;
	m.outcome = statusText( status ) + (loaded ? ", loaded" : ", not loaded");
	demo.quit( m );
}

/** Serves one HTTP reply on a loopback port while it lives. */
class OneReply
{
public:
	explicit OneReply( const std::string& body ) :
		m_server( [body]( int fd ) {
			LoopbackServer::readRequest( fd );
			LoopbackServer::sendAll( fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
				"\r\nConnection: close\r\n\r\n" + body );
		}, 60000 )
	{
	}

	std::string	url( const std::string& path ) const	{return "http://127.0.0.1:" + std::to_string( m_server.port() ) + path;}

private:
	LoopbackServer	m_server;
};

/** Starts a download from base on the frame thread and runs frames until it ends; the status it ended with. */
int download( DemoGame& demo, Measure& m, const std::string& base, std::chrono::milliseconds limit = std::chrono::milliseconds(0) )
{
	if ( limit.count() > 0 )
		demo.game()->setDownloadTimeLimit( limit );
	const Clock::time_point start = Clock::now();
	demo.run( m, "levelURLbase = '" + base + "'\nloadLevelFile('nowhere', '" + DATE + "')\n" );
	demo.frames( m, 1e6f, [&demo] {return demo.game()->loadStatus() != 0;} );
	m.workerMs = std::max( m.workerMs, millisSince(start) );
	return demo.game()->loadStatus();
}

/** A level (or a reply) from a loopback level service, then the level run on the frame thread. */
void runDownload( const Row& row, const std::string& folder, Measure& m )
{
	DemoGame demo( folder );
	demo.start( m );
	demo.frames( m, 0.5f );
	std::unique_ptr<OneReply> level, service;
	if ( row.path == Path::DOWNLOAD )
	{
		demo.pack( row.file, folder + "/served.bin" );
		level.reset( new OneReply(readFile(folder + "/served.bin")) );
		service.reset( new OneReply("url," + level->url("/l.bin") + ",error,0") );
	}
	else
	{
		service.reset( new OneReply(readFile(row.file)) );
	}
	const int status = download( demo, m, service->url("/q?") );
	bool loaded = false;
	if ( status == 3 )
	{
		demo.run( m, "loadedObjects = nil\nloadLevel('')\n" );
		loaded = demo.number( "benchValue = type(loadedObjects) == 'table' and 1 or 0" ) != 0;
	}
	demo.frames( m, demo.framesRun() * FRAME_SECONDS + 0.5f );
	m.outcome = statusText( status ) + (loaded ? ", loaded" : "");
	demo.quit( m );
}

/** Eight downloads whose host's name server never answers, each ended at its deadline; then one by address. */
void runStalledLookups( const std::string& folder, Measure& m )
{
	DemoGame demo( folder );
	demo.start( m );
	writeFile( folder + "/good.lua", GOOD_LEVEL );
	demo.pack( folder + "/good.lua", folder + "/served.bin" );
	int stalled = 0;
	{
		SilentResolver resolver;
		for ( int i = 0; i < 8; ++i )
			stalled += download( demo, m, "http://silent.test/q?", std::chrono::milliseconds(1000) ) == -1;
		OneReply level( readFile(folder + "/served.bin") );
		OneReply service( "url," + level.url("/l.bin") + ",error,0" );
		const int status = download( demo, m, service.url("/q?"), std::chrono::milliseconds(10000) );
		m.outcome = std::to_string( stalled ) + " stalled ended, then 127.0.0.1: " + statusText( status );
		demo.quit( m );
	}
}

/** A save file in place, then the game started: it reads its saves while it starts. */
void runSave( const Row& row, const std::string& folder, Measure& m )
{
	DemoGame demo( folder );
	if ( row.path == Path::SAVE_BYTES )
		fs::copy_file( row.file, demo.appData() + "/settings.lua" );
	else
		demo.writeSave( "settings.lua", readFile(row.file) );
	demo.start( m );
	const bool whole = demo.frames( m, 2.f );
	const bool keptAside = fs::exists( demo.appData() + "/settings.lua.unreadable" );
	m.outcome = std::string( keptAside ? "kept aside" : "read" ) + (whole ? "" : ", frames cut");
	demo.quit( m );
}

/** The save files the game reads as it starts, in the order it reads them. */
const char* const SAVE_FILES[] = {"highscores.lua", "settings.lua", "levelStarLimits.lua"};

/** The text as the first saves the game reads, then the game started; the outcome counts those kept aside. */
void runSaves( const Row& row, const std::string& folder, Measure& m )
{
	DemoGame demo( folder );
	const int saves = std::stoi( row.argument );
	for ( int i = 0; i < saves; ++i )
		demo.writeSave( SAVE_FILES[i], readFile(row.file) );
	demo.start( m );
	demo.frames( m, 0.5f );
	int keptAside = 0;
	for ( int i = 0; i < saves; ++i )
		keptAside += fs::exists( demo.appData() + "/" + SAVE_FILES[i] + ".unreadable" );
	m.outcome = std::to_string( keptAside ) + " of " + std::to_string( saves ) + " kept aside";
	demo.quit( m );
}

/**
 * The text as the data folder's level 1 and as the copy of a downloaded level for the date
 * the demo gives (""), read by one loadLevelFile on the frame thread, as the level select
 * asks for it.
 */
void runLevelRead( const Row& row, const std::string& folder, Measure& m )
{
	DemoGame demo( folder );
	demo.replaceLevel1( row.file, false );
	demo.pack( row.file, demo.appData() + "/levels/.lua" );
	demo.start( m );
	demo.frames( m, 0.5f );
	demo.run( m, "loadLevelFile('levels/level1', '')\n" );
	m.outcome = statusText( demo.game()->loadStatus() );
	demo.quit( m );
}

io::FileFormat imageFormat( const std::string& file )
{
	const std::string ext = fs::path( file ).extension().string();
	const std::map<std::string, io::FileFormat> formats =
	{
		{".png", io::FILEFORMAT_PNG}, {".bmp", io::FILEFORMAT_BMP}, {".tga", io::FILEFORMAT_TGA},
		{".pvr", io::FILEFORMAT_PVR}, {".ntx", io::FILEFORMAT_NTX},
	};
	auto found = formats.find( ext );
	return found == formats.end() ? io::FILEFORMAT_UNKNOWN : found->second;
}

/**
 * Reads every level of the image converted to A8R8G8B8, as a caller with the readers' size
 * limit does; the outcome says when that limit, rather than the reader, refused it.
 */
std::string readConverted( const uint8_t* data, size_t size, io::FileFormat kind )
{
	io::ByteArrayInputStream in( data, int(size) );
	lang::Ptr<img::ImageReader> reader = new img::ImageReader( &in, kind );
	if ( fuzz::isCompressed(reader->format()) )
		return "accepted (block-compressed, kept as it is)";
	for ( int level = 0; level < reader->mipLevels(); ++level )
	{
		const int width = reader->surfaceWidth();
		const int height = reader->surfaceHeight();
		const gr::SurfaceFormat fmt = gr::SurfaceFormat::SURFACE_A8R8G8B8;
		const long long bytes = (long long)width * height * 4;
		if ( bytes > img::ImageReader::MAX_SURFACE_BYTES )
			return "refused by the caller's size limit after the reader opened it: " + std::to_string( width ) + "x" +
				std::to_string( height );
		std::vector<unsigned char> pixels( size_t(bytes) + 1 );
		reader->readSurface( pixels.data(), width * 4, width, height, fmt, nullptr, gr::SurfaceFormat::SURFACE_UNKNOWN );
	}
	return "accepted";
}

void runImage( const Row& row, Measure& m )
{
	const std::string bytes = readFile( row.file );
	const uint8_t* data = reinterpret_cast<const uint8_t*>( bytes.data() );
	try
	{
		timed( m, [&] {
			if ( row.path == Path::TEXTURE )
			{
				fuzz::loadAsTexture( data, bytes.size(), imageFormat(row.file) );
				m.outcome = "accepted";
			}
			else
			{
				m.outcome = readConverted( data, bytes.size(), imageFormat(row.file) );
			}
		} );
	}
	catch ( lang::Exception& e )
	{
		m.outcome = std::string( "refused: " ) + e.getMessage().format().c_str();
	}
}

/** Runs the row in this process (the child) and writes its one result line to fd. */
int runChild( const Row& row, const std::string& folder, int fd )
{
	g_resultFd = fd;
	Measure m;
	try
	{
		switch ( row.path )
		{
		case Path::LEVEL:
		case Path::CONTENT_FILE:	runLevel( row, folder, m ); break;
		case Path::SAVED_COPY:
		case Path::SAVED_COPY_BYTES:	runSavedCopy( row, folder, m ); break;
		case Path::DOWNLOAD:
		case Path::SERVICE_REPLY:	runDownload( row, folder, m ); break;
		case Path::SAVE:
		case Path::SAVE_BYTES:		runSave( row, folder, m ); break;
		case Path::TEXTURE:
		case Path::IMAGE_READER:	runImage( row, m ); break;
		case Path::STALLED_LOOKUPS:	runStalledLookups( folder, m ); break;
		case Path::SAVES:			runSaves( row, folder, m ); break;
		case Path::LEVEL_READ:		runLevelRead( row, folder, m ); break;
		case Path::FUZZ_READER:		break;
		}
	}
	catch ( lang::Exception& e )
	{
		m.outcome = std::string( "threw: " ) + e.getMessage().format().c_str();
	}
	catch ( std::exception& e )
	{
		m.outcome = std::string( "bench failure: " ) + e.what();
	}
	tell( "R " + m.line() );
	return g_resultFd >= 0 ? 0 : 1;
}


// ---------------------------------------------------------------------------------------
// The parent: one child a row, measured from outside.
// ---------------------------------------------------------------------------------------

struct Result
{
	Measure		measure;
	double		wallMs = 0;
	long		peakKb = 0;
	std::string	ending;		// a crash or a kill; empty for a normal exit
};

/** What the parent hears of a child's timed calls, and its result. */
class HoldWatch
{
public:
	Measure		result;

	void	hear( const std::string& line )
	{
		if ( line == "B" )
		{
			m_begun = Clock::now();
			m_running = true;
		}
		else if ( line.rfind("E ", 0) == 0 )
		{
			std::istringstream values( line.substr(2) );
			double wall = 0, cpu = 0;
			values >> wall >> cpu;
			m_longestMs = std::max( m_longestMs, wall );
			m_longestCpuMs = std::max( m_longestCpuMs, cpu );
			m_running = false;
		}
		else if ( line.rfind("R ", 0) == 0 )
		{
			result = Measure::parse( line.substr(2) );
		}
	}

	bool	running() const			{return m_running;}
	double	longestCpuMs() const	{return m_longestCpuMs;}

	/** The longest call heard of, counting one that has not ended as running until now. */
	double	longestMs() const
	{
		return m_running ? std::max( m_longestMs, millisSince(m_begun) ) : m_longestMs;
	}

private:
	Clock::time_point	m_begun;
	bool				m_running = false;
	double				m_longestMs = 0;
	double				m_longestCpuMs = 0;
};

/** Runs argv in a child whose stdout and stderr go to log, and whose fd 3 is the result pipe. */
Result runProcess( const std::vector<std::string>& argv, const std::string& log )
{
	int pipeFds[2];
	if ( pipe(pipeFds) != 0 )
		throw std::runtime_error( "pipe failed" );
	const Clock::time_point start = Clock::now();
	const pid_t pid = fork();
	if ( pid == 0 )
	{
		const int out = open( log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600 );
		dup2( out, 1 );
		dup2( out, 2 );
		dup2( pipeFds[1], 3 );
		const rlimit space = { CHILD_ADDRESS_SPACE, CHILD_ADDRESS_SPACE };
		setrlimit( RLIMIT_AS, &space );
		std::vector<char*> args;
		for ( const std::string& a : argv )
			args.push_back( const_cast<char*>(a.c_str()) );
		args.push_back( nullptr );
		execv( args[0], args.data() );
		_exit( 127 );
	}
	close( pipeFds[1] );

	Result result;
	std::string line;
	char buffer[4096];
	bool killed = false;
	HoldWatch watch;
	for ( ;; )
	{
		pollfd pfd = { pipeFds[0], POLLIN, 0 };
		const int remaining = CHILD_KILL_SECONDS * 1000 - int( millisSince(start) );
		if ( remaining <= 0 )
		{
			kill( pid, SIGKILL );
			killed = true;
			break;
		}
		if ( poll(&pfd, 1, remaining) <= 0 )
			continue;
		const ssize_t got = read( pipeFds[0], buffer, sizeof(buffer) );
		if ( got <= 0 )
			break;
		line.append( buffer, size_t(got) );
		for ( size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1) )
			watch.hear( line.substr(0, end) );
	}
	close( pipeFds[0] );

	int status = 0;
	rusage usage = {};
	wait4( pid, &status, 0, &usage );
	result.wallMs = millisSince( start );
	result.peakKb = usage.ru_maxrss;
	result.measure = watch.result;
	result.measure.held( watch.longestMs() );
	result.measure.heldCpuMs = std::max( result.measure.heldCpuMs, watch.longestCpuMs() );
	if ( killed )
		result.ending = "killed after " + std::to_string( CHILD_KILL_SECONDS ) + " s" +
			(watch.running() ? " in a call of the frame thread" : "");
	else if ( WIFSIGNALED(status) )
		result.ending = std::string( "crashed: " ) + strsignal( WTERMSIG(status) );
	else if ( WEXITSTATUS(status) != 0 )
		result.ending = "exit status " + std::to_string( WEXITSTATUS(status) );
	return result;
}

/** The last line of the log that tells about level 1 or a refusal, for the outcome. */
std::string lastTelling( const std::string& log )
{
	std::istringstream in( readFile(log) );
	std::string line, telling;
	while ( std::getline(in, line) )
		if ( line.find("level1") != std::string::npos || line.find("rror") != std::string::npos ||
			line.find("refus") != std::string::npos || line.find("unreadable") != std::string::npos )
			telling = line;
	return telling.size() > 110 ? telling.substr( 0, 110 ) + "..." : telling;
}

Result runRow( const Row& row, int index, const std::string& self, const std::string& work )
{
	const std::string folder = work + "/row-" + std::to_string( index );
	fs::create_directories( folder );
	const std::string log = folder + "/output.txt";
	Result result;
	if ( row.path == Path::FUZZ_READER )
	{
		// the target's own program, on a folder holding only this input
		fs::create_directories( folder + "/input" );
		fs::copy_file( row.file, folder + "/input/" + fs::path(row.file).filename().string() );
		result = runProcess( {std::string(QO_BUILD_DIR "/fuzz/") + row.argument + "_regress", folder + "/input"}, log );
		result.measure.heldMs = result.wallMs;
		result.measure.outcome = result.ending.empty() ? "read or refused, no crash" : "";
	}
	else
	{
		result = runProcess( {self, "--row", std::to_string(index), work}, log );
		const std::string telling = lastTelling( log );
		if ( !telling.empty() )
			result.measure.outcome += " | " + telling;
	}
	if ( !result.ending.empty() )
		result.measure.outcome = result.ending + (result.measure.outcome.empty() ? "" : "; " + result.measure.outcome);
	fs::remove_all( folder + "/data_ipad" );
	return result;
}

std::string millis( double ms )
{
	if ( ms < 0 )
		return "-";
	char text[32];
	snprintf( text, sizeof(text), ms < 10 ? "%.1f" : "%.0f", ms );
	return text;
}

std::string megabytes( long kb )
{
	char text[32];
	snprintf( text, sizeof(text), "%.1f", double(kb) / 1024. );
	return text;
}

/** The baselines' peaks by path; a path's rows are measured against them. */
std::string baselineKey( const Row& row )
{
	if ( row.path == Path::FUZZ_READER )
		return row.argument;
	if ( row.path == Path::CONTENT_FILE )
		return pathName( Path::LEVEL );
	if ( row.path == Path::SERVICE_REPLY || row.path == Path::STALLED_LOOKUPS )
		return pathName( Path::DOWNLOAD );
	if ( row.path == Path::SAVE_BYTES || row.path == Path::SAVES )
		return pathName( Path::SAVE );
	if ( row.path == Path::SAVED_COPY_BYTES )
		return pathName( Path::SAVED_COPY );
	return pathName( row.path );
}

/** The rows as the children read them back: one a line, fields tab-separated. */
void writeRowList( const std::vector<Row>& rows, const std::string& work )
{
	std::ofstream out( work + "/rows.tsv" );
	for ( const Row& row : rows )
		out << row.name << '\t' << int( row.path ) << '\t' << row.file << '\t' << row.argument << '\n';
}

Row readRow( const std::string& work, int index )
{
	std::ifstream in( work + "/rows.tsv" );
	std::string line;
	for ( int i = 0; i <= index; ++i )
		std::getline( in, line );
	std::istringstream fields( line );
	Row row;
	std::string path;
	std::getline( fields, row.name, '\t' );
	std::getline( fields, path, '\t' );
	std::getline( fields, row.file, '\t' );
	std::getline( fields, row.argument, '\t' );
	row.path = Path( std::stoi(path) );
	return row;
}

int runAll( const std::string& self, const std::string& filter )
{
	char pattern[] = "/tmp/hostile-content-XXXXXX";
	const std::string work = mkdtemp( pattern );
	std::vector<Row> rows = RowTable( work ).make();

	// baselines first, so that every row is shown beside its path's
	std::stable_partition( rows.begin(), rows.end(), [](const Row& row) {return row.baseline;} );
	writeRowList( rows, work );
	std::map<std::string, long> baselines;
	printf( "%-34s %-22s %8s %8s %9s %8s %8s %8s  %s\n", "input", "path", "held ms", "cpu ms", "worker ms", "quit ms", "peak MB",
		"base MB", "outcome" );
	for ( size_t i = 0; i < rows.size(); ++i )
	{
		const Row& row = rows[i];
		if ( !row.baseline && !filter.empty() && row.name.find(filter) == std::string::npos )
			continue;
		if ( !row.skipped.empty() )
		{
			printf( "%-34s %-22s %8s %8s %9s %8s %8s %8s  skipped: %s\n", row.name.c_str(), pathName(row.path), "-", "-", "-", "-", "-", "-",
				row.skipped.c_str() );
			continue;
		}
		const Result r = runRow( row, int(i), self, work );
		if ( row.baseline && baselines.count(baselineKey(row)) == 0 )
			baselines[baselineKey(row)] = r.peakKb;
		const long base = baselines.count( baselineKey(row) ) ? baselines[baselineKey(row)] : 0;
		const std::string name = row.baseline ? "(baseline) " + row.name : row.name;
		const std::string path = row.path == Path::FUZZ_READER ? row.argument : pathName( row.path );
		printf( "%-34s %-22s %8s %8s %9s %8s %8s %8s  %s\n", name.substr(0, 34).c_str(), path.substr(0, 22).c_str(),
			millis(r.measure.heldMs).c_str(), millis(row.path == Path::FUZZ_READER ? -1 : r.measure.heldCpuMs).c_str(), millis(r.measure.workerMs).c_str(), millis(r.measure.quitMs).c_str(),
			megabytes(r.peakKb).c_str(), megabytes(base).c_str(), r.measure.outcome.c_str() );
		fflush( stdout );
	}
	printf( "\nEach child may take %d MB of address space and %d s; inputs and the children's output are kept in %s\n",
		int(CHILD_ADDRESS_SPACE >> 20), CHILD_KILL_SECONDS, work.c_str() );
	return 0;
}

} // namespace


int main( int argc, char** argv )
{
	const std::string self = fs::canonical( "/proc/self/exe" ).string();
	if ( argc == 4 && std::string(argv[1]) == "--row" )
	{
		const int index = std::stoi( argv[2] );
		const std::string work = argv[3];
		return runChild( readRow(work, index), work + "/row-" + argv[2], 3 );
	}
	return runAll( self, argc > 1 ? argv[1] : "" );
}
