// The game's program: the application shell runs the game until it quits, fails or its
// window closes. See --help for the command line.
#include <framework/iphone/ShellMain.h>


int main( int argc, char** argv )
{
	return framework::runShell( argc, argv );
}
