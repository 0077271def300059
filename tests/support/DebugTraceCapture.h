#ifndef _TESTS_SUPPORT_DEBUGTRACECAPTURE_H
#define _TESTS_SUPPORT_DEBUGTRACECAPTURE_H


#include <lang/Debug.h>
#include <stdarg.h>
#include <stdio.h>
#include <string>


/**
 * Replaces the library's debug trace in the one test program that includes
 * this header: the libraries are static, so the linker takes this definition
 * and never pulls in the library's own. Everything traced collects in
 * debugTrace(), which the test clears and reads.
 */
inline std::string& debugTrace()
{
	static std::string text;
	return text;
}

void lang::Debug::printf( const char* fmt, ... )
{
	va_list args;
	va_start( args, fmt );
	char line[1024];
	vsnprintf( line, sizeof(line), fmt, args );
	va_end( args );
	debugTrace() += line;
}


#endif // _TESTS_SUPPORT_DEBUGTRACECAPTURE_H
