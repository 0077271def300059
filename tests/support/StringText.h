#ifndef _TESTS_SUPPORT_STRINGTEXT_H
#define _TESTS_SUPPORT_STRINGTEXT_H


#include <lang/String.h>
#include <ostream>
#include <string>


/** Every byte of s, embedded zeros included, as a test compares it. */
inline std::string textOf( const lang::String& s )
{
	return std::string( s.c_str(), s.length() );
}

namespace lang
{
	/** Lets a failed expectation print the text rather than its bytes. */
	inline void PrintTo( const String& s, std::ostream* os )		{*os << '"' << textOf(s) << '"';}
}


#endif // _TESTS_SUPPORT_STRINGTEXT_H
