// The most crowded level the game's level check accepts, played in the demo game: the
// level packed-256 of tools/make_hostile_levels.py (256 blocks in rows on the ground, each
// overlapping its neighbours by just under the check's tolerance, and 256 hinges between
// neighbours that let them collide) stands in for level 1 of the built data folder. The
// game runs in-process as the shell runs it, on a context without GL: the menu, the level
// select and level 1 are opened by touches, one shot is launched into the blocks, and
// 600 frames of 1/60 s are timed from the frame that builds the level. Prints the frame
// that builds the level, the worst and the median frame of the play after it and the peak
// resident memory, each level in a process of its own; the demo's own level 1 is measured
// first, for comparison.
//
// Usage: build/bench/crowded_level_bench [LEVEL...]   (names of make_hostile_levels.py;
// default packed-256)
#include "DemoDataFolder.h"
#include <FakeContext.h>
#include <FakeOSInterface.h>
#include <TempFolder.h>
#include <GameApp.h>
#include <GameLua.h>
#include <framework/GameHooks.h>
#include <framework/TouchEvent.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/Ptr.h>
#include <box2d/box2d.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>


namespace
{

using demodata::quoted;
using demodata::runCommand;
using demodata::makeDataFolder;


const int TIMED_FRAMES = 600;
const float FRAME_TIME = 1.f / 60.f;

// The demo's screen: the main menu's "Play", the level select's "Level 1" (game pixels).
const int PLAY_X = 512, PLAY_Y = 330;
const int LEVEL_1_X = 232, LEVEL_1_Y = 330;

// Where the launcher shows, as the game frames a level (gamelogic.lua, frameLevel): the
// launcher at x 16, y -3, five units of margin left of it, the castle's right edge at the
// right of the screen, 20 scene units a unit, the ground 90 pixels above the bottom.
const float SCREEN_WIDTH = 1024.f, SCREEN_HEIGHT = 768.f;

void launcherOnScreen( float castleRight, float* x, float* y )
{
	const float left = 16.f - 5.f;
	const float zoom = std::min( 2.f, std::max(0.5f, SCREEN_WIDTH / ((castleRight - left) * 20.f)) );
	const float cameraX = ( left + castleRight ) / 2.f;
	*x = ( 16.f * 20.f - (cameraX * 20.f - SCREEN_WIDTH / zoom / 2.f) ) * zoom;
	*y = -3.f * 20.f * zoom + SCREEN_HEIGHT - 90.f;
}

/** The game in-process, as the shell drives it. */
class Game
{
public:
	explicit Game( const std::string& folder ) :
		m_os( folder.c_str() ),
		m_context( new FakeContext(768, 1024, 3) )
	{
		m_context->setNativeSize( 1024, 768 );
		const std::string appData = folder + "/appdata";
		std::filesystem::create_directories( appData );
		io::AppDataInputStream::setRootPath( appData.c_str() );
		io::AppDataOutputStream::setRootPath( appData.c_str() );
		framework::App::Configuration config;
		framework::configure( config, m_os );
		m_app.reset( static_cast<GameApp*>(framework::init(&m_os, m_context)) );
		m_app->activate( true );
	}

	~Game()		{m_app->activate( false );}

	double frame()
	{
		const auto start = std::chrono::steady_clock::now();
		m_app->update( FRAME_TIME, m_context, 3 );
		return std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
	}

	void down( int x, int y )
	{
		m_app->touchBegan( framework::TouchEvent(1, x, y) );
		move( x, y );
	}

	void move( int x, int y )
	{
		m_app->mouseMove( x, y );
		if ( !m_app->isKeyDown(framework::App::KEY_LBUTTON) )
		{
			m_app->keyDown( framework::App::KEY_LBUTTON );
			m_app->setKeyDown( framework::App::KEY_LBUTTON, true );
		}
	}

	void up( int x, int y )
	{
		m_app->touchEnded( framework::TouchEvent(1, x, y) );
		m_app->mouseMove( x, y );
		m_app->keyUp( framework::App::KEY_LBUTTON );
		m_app->setKeyDown( framework::App::KEY_LBUTTON, false );
	}

	void click( int x, int y )
	{
		down( x, y );
		frame();
		up( x, y );
		frame();
	}

	int bodies() const		{return m_app->game()->world()->GetBodyCount();}
	int joints() const		{return m_app->game()->world()->GetJointCount();}

private:
	FakeOSInterface				m_os;
	lang::Ptr<FakeContext>		m_context;
	std::unique_ptr<GameApp>	m_app;
};

/** Plays level 1 of the folder's data and prints its figures; false when the level did not open. */
bool measure( const std::string& label, const std::string& folder, float castleRight )
{
	Game game( folder );
	for ( int i = 0 ; i < 30 ; ++i )
		game.frame();
	game.click( PLAY_X, PLAY_Y );
	for ( int i = 0 ; i < 10 ; ++i )
		game.frame();

	std::vector<double> times;
	game.down( LEVEL_1_X, LEVEL_1_Y );
	times.push_back( game.frame() );
	game.up( LEVEL_1_X, LEVEL_1_Y );
	// the level is built in this frame
	times.push_back( game.frame() );
	const int bodies = game.bodies(), joints = game.joints();
	if ( bodies < 10 )
	{
		fprintf( stderr, "%s: level 1 did not open (%d bodies)\n", label.c_str(), bodies );
		return false;
	}

	float x = 0, y = 0;
	launcherOnScreen( castleRight, &x, &y );
	while ( times.size() < size_t(TIMED_FRAMES) )
	{
		// a second into the level, a shot pulled down and left, up into the blocks
		const size_t n = times.size();
		if ( n == 60 )
			game.down( int(x), int(y) );
		else if ( n == 62 )
			game.move( int(x) - 87, int(y) + 73 );
		else if ( n == 64 )
			game.up( int(x) - 87, int(y) + 73 );
		times.push_back( game.frame() );
	}

	// frame 1 builds the level; the play follows
	const size_t worst = std::max_element( times.begin() + 2, times.end() ) - times.begin();
	std::vector<double> sorted( times.begin() + 2, times.end() );
	std::sort( sorted.begin(), sorted.end() );
	struct rusage usage = {};
	getrusage( RUSAGE_SELF, &usage );
	printf( "%-18s %4d bodies %4d joints: building frame %7.2f ms; in play worst frame %7.2f ms (frame %zu), "
		"median %6.2f ms; peak resident memory %ld MB\n", label.c_str(), bodies, joints, times[1] * 1e3,
		times[worst] * 1e3, worst, sorted[sorted.size() / 2] * 1e3, usage.ru_maxrss / 1024 );
	fflush( stdout );
	return true;
}

/** One level in a process of its own, so that its peak memory is its own. */
bool measureApart( const std::string& label, const std::string& levelFile, float castleRight )
{
	fflush( stdout );
	const pid_t pid = fork();
	if ( pid == 0 )
	{
		bool measured = false;
		{
			TempFolder folder;
			measured = makeDataFolder( folder.path(), levelFile ) && measure( label, folder.path(), castleRight );
		}
		_exit( measured ? 0 : 1 );
	}
	int status = 0;
	waitpid( pid, &status, 0 );
	return WIFEXITED( status ) && WEXITSTATUS( status ) == 0;
}


} // namespace


int main( int argc, char** argv )
{
	setenv( "ALSOFT_DRIVERS", "null", 0 );
	unsetenv( "DISPLAY" );
	unsetenv( "WAYLAND_DISPLAY" );
	std::vector<std::string> levels;
	for ( int i = 1 ; i < argc ; ++i )
		levels.push_back( argv[i] );
	if ( levels.empty() )
		levels.push_back( "packed-256" );

	TempFolder made;
	std::string names;
	for ( const std::string& level : levels )
		names += " " + quoted( level );
	if ( !runCommand("python3 " + quoted(std::string(QO_TOOLS_DIR) + "/make_hostile_levels.py") + " " + quoted(made.path()) + names) )
		return 1;

	// the demo's level 1 frames the castle up to x 38; packed levels up to 42, the others
	// have the game's default, 40
	bool all = measureApart( "level1", "", 38.f );
	for ( const std::string& level : levels )
		all = measureApart( level, made.file(level + ".lua"), level.rfind("packed", 0) == 0 ? 42.f : 40.f ) && all;
	return all ? 0 : 1;
}
