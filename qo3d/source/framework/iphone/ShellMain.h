#ifndef _FRAMEWORK_SHELLMAIN_H
#define _FRAMEWORK_SHELLMAIN_H


namespace framework
{


/**
 * The process entry: reads the command line, opens the window and runs the
 * game's application until it quits, fails or the window closes. Returns
 * the process's exit status.
 */
int		runShell( int argc, char** argv );


} // framework


#endif // _FRAMEWORK_SHELLMAIN_H
