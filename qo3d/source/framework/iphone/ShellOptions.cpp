/*
 * Turns the command line into a ShellOptions value and supplies the usage text. parse starts from
 * the constructor's defaults, keeps the program's bare file name, then walks the arguments once.
 * Options that take a value consume the next argument through valueOf, and any bad or unknown
 * argument throws lang::Exception at once, so no half-read options are returned.
 */
#include <framework/iphone/ShellOptions.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>


namespace framework
{


ShellOptions::ShellOptions() :
	headless( false ),
	frames( 0 ),
	help( false )
{
}

static const char* valueOf( int argc, const char* const* argv, int* i )
{
	// The value must be the next argument, so an option given last throws instead of reading past
	// argv.
	if ( *i + 1 >= argc )
		lang::throwError( lang::Exception( lang::Format("Option {0} needs a value", argv[*i]) ) );
	// Moves the caller's index past the value so the loop does not read it as an option.
	return argv[++*i];
}

static int parseFrameCount( const char* text )
{
	char* end = nullptr;
	// errno is cleared first because strtol only sets it on overflow; "12x" throws at the 'x' and
	// "0" throws for being below 1.
	errno = 0;
	long n = strtol( text, &end, 10 );
	if ( end == text || *end != 0 || errno != 0 || n < 1 || n > 0x7fffffff )
		lang::throwError( lang::Exception( lang::Format("Invalid frame count {0}", text) ) );
	return int( n );
}

static bool endsWithPng( const char* name )
{
	size_t len = strlen( name );
	// A bare ".png" is refused because len must exceed 4; "SHOT.PNG" passes because the comparison
	// ignores case.
	return len > 4 && strcasecmp( name + len - 4, ".png" ) == 0;
}

ShellOptions ShellOptions::parse( int argc, const char* const* argv )
{
	ShellOptions options;
	if ( argc > 0 && argv[0] )
	{
		// "/usr/bin/game" gives "game".
		const char* slash = strrchr( argv[0], '/' );
		options.program = slash ? slash + 1 : argv[0];
	}
	// A repeated option overwrites the earlier value, and --help does not stop the loop, so a
	// later bad option still throws.
	for ( int i = 1 ; i < argc ; ++i )
	{
		const char* arg = argv[i];
		if ( strcmp(arg, "--data") == 0 )
		{
			options.dataFolder = valueOf( argc, argv, &i );
		}
		else if ( strcmp(arg, "--headless") == 0 )
		{
			options.headless = true;
		}
		else if ( strcmp(arg, "--frames") == 0 )
		{
			options.frames = parseFrameCount( valueOf(argc, argv, &i) );
		}
		else if ( strcmp(arg, "--screenshot") == 0 )
		{
			const char* file = valueOf( argc, argv, &i );
			if ( !endsWithPng(file) )
				lang::throwError( lang::Exception( lang::Format("Screenshot file {0} must end in .png", file) ) );
			options.screenshot = file;
		}
		else if ( strcmp(arg, "--replay") == 0 )
		{
			options.replay = valueOf( argc, argv, &i );
		}
		else if ( strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0 )
		{
			options.help = true;
		}
		else
		{
			lang::throwError( lang::Exception( lang::Format("Unknown option {0}", arg) ) );
		}
	}
	return options;
}

lang::String ShellOptions::usage( const char* program )
{
	return lang::String("Usage: ") + program + " [options]\n"
		"  --data DIR             folder that holds the game's data folder\n"
		"                         (default: the working folder, else the program's folder)\n"
		"  --headless             run without a display, on an offscreen surface\n"
		"  --frames N             stop after N frames\n"
		"  --screenshot FILE.png  write the last frame shown to FILE.png (the first frame\n"
		"                         is drawn but not shown)\n"
		"  --replay FILE          play the timed touches and keys of FILE into the game\n"
		"                         (with --headless or --replay, every frame lasts exactly\n"
		"                         one frame period, so runs repeat exactly)\n"
		"  --help                 show this text\n";
}


} // framework
