#ifndef _LANG_DEBUG_H
#define _LANG_DEBUG_H


namespace lang
{


/**
 * Debug trace. Prints nothing unless the library is built with
 * QO_DEBUG_TRACE defined; callers still evaluate the arguments.
 */
class Debug
{
public:
	static void	printf( const char* fmt, ... )
#if defined(__GNUC__)
		__attribute__(( format(printf, 1, 2) ))
#endif
		;
};


} // lang


#endif // _LANG_DEBUG_H
