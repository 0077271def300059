// What the game object's physics guard costs a frame: the same frames with the guard on
// and off, taking turns in blocks (on, off, off, on, ...) within one run, so that both
// see the same moments of the play. Two scenes: the benchmark scene of physics_bench (500
// dynamic 1x1 boxes stacked on a static ground, one step a frame through GameLua::update),
// and the demo game in-process as the shell drives it (on a context without GL) with each
// of the demo's three levels, and the most crowded level the level check accepts
// (packed-256 of tools/make_hostile_levels.py), as its level 1, a shot launched a second
// in. Prints the processor time of the frames of each kind, the ratio on / off and the
// time the guard adds a frame against the 1/60 s a frame has; the goal is at most 1.02.
// Run by hand from a RelWithDebInfo build, pinned or not, e.g.
// taskset -c 0,1 build/bench/physics_guard_bench.
#include "DemoDataFolder.h"
#include <FakeContext.h>
#include <FakeOSInterface.h>
#include <GameTestBed.h>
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
#include <time.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>


namespace
{

using demodata::makeDataFolder;


const int	BLOCK_FRAMES = 10;
const int	BLOCKS = 60;	// of each kind

double threadSeconds()
{
	timespec now;
	clock_gettime( CLOCK_THREAD_CPUTIME_ID, &now );
	return static_cast<double>( now.tv_sec ) + static_cast<double>( now.tv_nsec ) * 1e-9;
}

struct Sums
{
	double	on = 0.0;
	double	off = 0.0;
	int		frames = 0;
};

/** Runs blocks of frames with the guard on and off in turn (ABBA); the processor time of each kind. */
Sums alternate( GameLua* game, const std::function<void()>& frame )
{
	Sums sums;
	for ( int block = 0 ; block < 2 * BLOCKS ; ++block )
	{
		const bool on = (block % 4 == 0) || (block % 4 == 3);
		game->setPhysicsGuarded( on );
		const double start = threadSeconds();
		for ( int i = 0 ; i < BLOCK_FRAMES ; ++i )
			frame();
		(on ? sums.on : sums.off) += threadSeconds() - start;
	}
	sums.frames = BLOCKS * BLOCK_FRAMES;
	game->setPhysicsGuarded( true );
	return sums;
}

void print( const std::string& label, const Sums& s, const char* note )
{
	// what the guard adds, against the 1/60 s a frame has
	const double added = (s.on - s.off) / s.frames;
	printf( "%-16s guard on %8.2f ms, off %8.2f ms (%d frames each, %.3f / %.3f ms a frame): ratio on / off %.4f, "
		"%+.2f us a frame = %+.3f%% of 1/60 s%s\n", label.c_str(), s.on * 1e3, s.off * 1e3, s.frames, s.on * 1e3 / s.frames,
		s.off * 1e3 / s.frames, s.on / s.off, added * 1e6, added * 60.0 * 100.0, note );
	fflush( stdout );
}

/** physics_bench's scene. */
void benchmarkScene()
{
	GameTestBed bed;
	bed.make();
	bed.run( "objects.world = {}; objects.joints = {}\n"
		"blockTable = {damageFactors = {}}; scoreTable = {blocks = {score = 0}}\n"
		"function removeBlocks() end\nfunction blockCollision() end\nfunction update(dt1, dt2) end\n"
		"setPhysicsEnabled(true)\n"
		"createBox('ground', '', 0, 10.5, 50, 1, 0, 0.5, 0, true, false, 0)\n"
		"for column = 0, 24 do for row = 0, 19 do createBox('b' .. (column * 20 + row), '', column * 1.5 - 18, 9.5 - row * 1.0625, 1, 1, 1, 0.5, 0, true, false, 0) end end" );
	GameLua* game = bed.game;
	const Sums s = alternate( game, [game] {game->update( 1.f / 30.f );} );
	print( "benchmark scene", s, game->isPhysicsEnabled() ? "" : " (the guard stopped it!)" );
}


/** The demo in-process with level 1 opened through the menus, a shot launched a second in. */
void demoLevel( const std::string& label, const std::string& levelFile )
{
	TempFolder folder;
	if ( !makeDataFolder(folder.path(), levelFile) )
	{
		printf( "%-24s its data folder could not be made\n", label.c_str() );
		return;
	}
	FakeOSInterface os( folder.path().c_str() );
	lang::Ptr<FakeContext> context( new FakeContext(768, 1024, 3) );
	context->setNativeSize( 1024, 768 );
	const std::string appData = folder.path() + "/appdata";
	std::filesystem::create_directories( appData );
	io::AppDataInputStream::setRootPath( appData.c_str() );
	io::AppDataOutputStream::setRootPath( appData.c_str() );
	framework::App::Configuration config;
	framework::configure( config, os );
	std::unique_ptr<GameApp> app( static_cast<GameApp*>(framework::init(&os, context)) );
	app->activate( true );

	int frames = 0;
	auto touch = [&]( int x, int y, bool down ) {
		if ( down )
			app->touchBegan( framework::TouchEvent(1, x, y) );
		else
			app->touchEnded( framework::TouchEvent(1, x, y) );
		app->mouseMove( x, y );
		if ( down )
			app->keyDown( framework::App::KEY_LBUTTON );
		else
			app->keyUp( framework::App::KEY_LBUTTON );
		app->setKeyDown( framework::App::KEY_LBUTTON, down );
	};
	auto frame = [&] {
		// the menu's Play, the level select's Level 1, then a shot from the launcher
		const int at[] = {30, 31, 40, 41, 100, 102, 104};
		if ( frames == at[0] ) touch( 512, 330, true );
		if ( frames == at[1] ) touch( 512, 330, false );
		if ( frames == at[2] ) touch( 232, 330, true );
		if ( frames == at[3] ) touch( 232, 330, false );
		if ( frames == at[4] ) touch( 177, 572, true );
		if ( frames == at[5] ) {app->mouseMove( 90, 645 );}
		if ( frames == at[6] ) touch( 90, 645, false );
		app->update( 1.f / 60.f, context, 3 );
		++frames;
	};
	while ( frames < 42 )
		frame();
	GameLua* game = app->game();
	const int bodies = game->world()->GetBodyCount();
	const Sums s = alternate( game, frame );
	char note[64];
	snprintf( note, sizeof(note), " (%d bodies%s)", bodies, game->isPhysicsEnabled() ? "" : ", stopped" );
	print( label, s, note );
	app->activate( false );
}


} // namespace


int main()
try
{
	setenv( "ALSOFT_DRIVERS", "null", 0 );
	unsetenv( "DISPLAY" );
	unsetenv( "WAYLAND_DISPLAY" );
	TempFolder made;
	const std::string line = "python3 '" + std::string( QO_TOOLS_DIR ) + "/make_hostile_levels.py' '" + made.path() + "' packed-256";
	if ( system(line.c_str()) != 0 )
		return 1;
	benchmarkScene();
	demoLevel( "demo level 1", "" );
	demoLevel( "demo level 2", std::string(QO_TOOLS_DIR) + "/../content/levels/level2.lua" );
	demoLevel( "demo level 3", std::string(QO_TOOLS_DIR) + "/../content/levels/level3.lua" );
	demoLevel( "packed-256", made.file("packed-256.lua") );
	return 0;
}
catch ( const lang::Throwable& e )
{
	fprintf( stderr, "%s\n", e.getMessage().format().c_str() );
	return 1;
}
