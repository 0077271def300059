#ifndef _TESTS_SUPPORT_ERRORTEXT_H
#define _TESTS_SUPPORT_ERRORTEXT_H


#include <lang/Format.h>
#include <lang/Throwable.h>
#include <string>


/** The formatted message of an exception, as a test compares it. */
inline std::string messageOf( const lang::Throwable& e )
{
	return e.getMessage().format().c_str();
}

/**
 * The message of the exception of class E that f throws, or "(no exception)".
 * Exceptions of other classes pass through, so a wrong class fails the test.
 */
template <class E, class F> std::string thrownMessage( F f )
{
	try
	{
		f();
	}
	catch ( E& e )
	{
		return messageOf( e );
	}
	return "(no exception)";
}


#endif // _TESTS_SUPPORT_ERRORTEXT_H
