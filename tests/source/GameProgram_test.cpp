#include "GameAppTestBed.h"
#include <framework/iphone/ShellMain.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>


namespace
{


/** Runs the game's program as the shell runs it, headless, with its application data in a temporary home. */
int runProgram( const std::string& home, std::vector<std::string> args )
{
	setenv( "XDG_DATA_HOME", home.c_str(), 1 );
	args.insert( args.begin(), "game-test" );
	args.insert( args.begin() + 1, "--headless" );
	std::vector<char*> argv;
	for ( std::string& arg : args )
		argv.push_back( &arg[0] );
	argv.push_back( nullptr );
	return framework::runShell( int(args.size()), argv.data() );
}


} // namespace


// The whole game on a tiny content folder: it starts, runs frames until its script asks to
// quit, and saves the settings the script left on its way out.
TEST( GameProgramTest, RunsFramesUntilTheScriptQuitsAndSavesOnTheWayOut )
{
	GameAppTestBed content;
	content.packMainScript(
		"frames = 0\n"
		"function update(dt1, dt2)\n"
		"  frames = frames + 1\n"
		"  if frames == 3 then requestExit() end\n"
		"end\n"
		"function calculatePlaytime() settings.frames = frames end\n" );
	TempFolder home;
	EXPECT_EQ( 0, runProgram(home.path(), {"--data", content.folder.path(), "--frames", "50"}) );

	// the saved settings, read back as the next start would read them
	GameTestBed next;
	io::AppDataInputStream::setRootPath( (home.path() + "/game-test").c_str() );
	EXPECT_EQ( 3.0f, next.make()->getTable("settings").getNumber("frames") );
}

TEST( GameProgramTest, WithoutContentTheStartFailsWithoutACrash )
{
	TempFolder empty;
	TempFolder home;
	testing::internal::CaptureStderr();
	int status = runProgram( home.path(), {"--data", empty.path(), "--frames", "5"} );
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE( 0, status );
	EXPECT_NE( std::string::npos, err.find("Failed to start: Game data folder " + empty.path() + "/data_ipad/ not found") ) << err;
}
