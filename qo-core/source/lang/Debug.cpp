/*
 * Writes trace text to stderr only when built with QO_DEBUG_TRACE; otherwise fmt is ignored.
 */
#include <lang/Debug.h>
#include <stdarg.h>
#include <stdio.h>


namespace lang
{


void Debug::printf( const char* fmt, ... )
{
#ifdef QO_DEBUG_TRACE
	va_list args;
	va_start( args, fmt );
	vfprintf( stderr, fmt, args );
	va_end( args );
#else
	(void)fmt;
#endif
}


} // lang
