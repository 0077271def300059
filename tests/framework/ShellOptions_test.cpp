/*
 * Checks ShellOptions::parse, which turns the command line after the program's path into fields
 * and throws a lang::Exception naming the bad option or value. It also checks usage, which lists
 * every option for a given program name.
 */
#include <framework/iphone/ShellOptions.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <vector>
#include <ErrorText.h>


using framework::ShellOptions;


namespace
{


ShellOptions parse( std::vector<const char*> args )
{
	// The path goes in as argv[0], and parse keeps only its last part, qo-game, as the program
	// name.
	args.insert( args.begin(), "/usr/games/qo-game" );
	return ShellOptions::parse( int(args.size()), args.data() );
}

std::string errorOf( std::vector<const char*> args )
{
	return thrownMessage<lang::Exception>( [&]() { parse( args ); } );
}


} // namespace


TEST( ShellOptions, NothingGivenMeansAWindowRunningUntilTheEnd )
{
	ShellOptions options = parse( {} );
	EXPECT_EQ( 0, options.dataFolder.length() );
	EXPECT_FALSE( options.headless );
	// A frame count of 0 means no frame limit.
	EXPECT_EQ( 0, options.frames );
	EXPECT_EQ( 0, options.screenshot.length() );
	EXPECT_EQ( 0, options.replay.length() );
	EXPECT_FALSE( options.help );
	EXPECT_STREQ( "qo-game", options.program.c_str() );
}

TEST( ShellOptions, EveryOptionTogether )
{
	ShellOptions options = parse( { "--data", "/srv/game", "--headless", "--frames", "3",
		"--screenshot", "/tmp/last.PNG", "--replay", "launch.txt", "--help" } );
	EXPECT_STREQ( "/srv/game", options.dataFolder.c_str() );
	EXPECT_TRUE( options.headless );
	EXPECT_EQ( 3, options.frames );
	// An upper-case .PNG ending is accepted as well.
	EXPECT_STREQ( "/tmp/last.PNG", options.screenshot.c_str() );
	EXPECT_STREQ( "launch.txt", options.replay.c_str() );
	// Giving --help alongside the other options does not stop them from being read.
	EXPECT_TRUE( options.help );
}

TEST( ShellOptions, BadCommandLinesAreRefusedByName )
{
	// Each case is one refusal: an option at the end with no value, a frame count that is not a
	// positive number or does not fit, or a screenshot name that lacks the .png ending or is
	// nothing more than it.
	const struct { std::vector<const char*> args; const char* error; } cases[] =
	{
		{ { "--fullscreen" }, "Unknown option --fullscreen" },
		{ { "--data" }, "Option --data needs a value" },
		{ { "--frames" }, "Option --frames needs a value" },
		{ { "--replay" }, "Option --replay needs a value" },
		{ { "--frames", "0" }, "Invalid frame count 0" },
		{ { "--frames", "-2" }, "Invalid frame count -2" },
		{ { "--frames", "3x" }, "Invalid frame count 3x" },
		{ { "--frames", "99999999999" }, "Invalid frame count 99999999999" },
		{ { "--screenshot", "shot.bmp" }, "Screenshot file shot.bmp must end in .png" },
		{ { "--screenshot", ".png" }, "Screenshot file .png must end in .png" },
	};
	for ( const auto& c : cases )
		EXPECT_EQ( c.error, errorOf(c.args) );
}

TEST( ShellOptions, UsageNamesEveryOption )
{
	std::string usage = ShellOptions::usage( "qo-game" ).c_str();
	for ( const char* option : { "--data DIR", "--headless", "--frames N", "--screenshot FILE.png", "--replay FILE", "--help" } )
		EXPECT_NE( std::string::npos, usage.find(option) ) << option;
}
