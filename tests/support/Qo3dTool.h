#ifndef _TESTS_SUPPORT_QO3DTOOL_H
#define _TESTS_SUPPORT_QO3DTOOL_H


#include <stdlib.h>
#include <string>


/**
 * Runs the repository's content tool (tools/qo3d.py) or another of its
 * fixture scripts; the result is the exit status, 0 on success.
 * Arguments are passed to the shell as given: tests quote nothing they
 * did not make themselves.
 */
inline int runTool( const std::string& script, const std::string& args )
{
	const std::string command = "python3 '" QO_TEST_TOOLS_DIR "/" + script + "' " + args;
	return system( command.c_str() );
}

inline int runQo3d( const std::string& args )
{
	return runTool( "qo3d.py", args );
}

/** A shell word of a path made by the test itself. */
inline std::string quoted( const std::string& path )
{
	return "'" + path + "'";
}


#endif // _TESTS_SUPPORT_QO3DTOOL_H
