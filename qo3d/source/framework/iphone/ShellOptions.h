#ifndef _FRAMEWORK_SHELLOPTIONS_H
#define _FRAMEWORK_SHELLOPTIONS_H


#include <lang/String.h>


namespace framework
{


/** What the program's command line asks of the shell. */
class ShellOptions
{
public:
	/** Folder that holds the game's data folder; empty for the default. */
	lang::String	dataFolder;

	/** Run without a display, on an offscreen surface. */
	bool			headless;

	/** Stop after this many frames; 0 runs until the game quits or the window closes. */
	int				frames;

	/** PNG file that receives the last frame; empty for none. */
	lang::String	screenshot;

	/** Text file of timed touches and keys played into the game; empty for none. */
	lang::String	replay;

	/** File name of the program, without its folder; names the application-data folder. */
	lang::String	program;

	/** Only print the usage. */
	bool			help;

	ShellOptions();

	/**
	 * Reads --data DIR, --headless, --frames N, --screenshot FILE.png, --replay FILE and --help.
	 *
	 * @exception lang::Exception "Unknown option {0}", "Option {0} needs a value",
	 *            "Invalid frame count {0}" or "Screenshot file {0} must end in .png".
	 */
	static ShellOptions	parse( int argc, const char* const* argv );

	/** The text that --help prints, for a program of the given name. */
	static lang::String	usage( const char* program );
};


} // framework


#endif // _FRAMEWORK_SHELLOPTIONS_H
