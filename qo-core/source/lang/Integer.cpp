/*
 * Parses a signed decimal int without the locale, clamping the magnitude at each digit so that a
 * long run of digits cannot overflow.
 */
#include <lang/Integer.h>
#include <lang/Character.h>
#include <limits.h>


namespace lang
{


int Integer::parse( const char* text, const char** end, int* )
{
	const char* p = text;
	while ( Character::isWhitespace((unsigned char)*p) )
		++p;

	bool negative = false;
	if ( *p == '+' || *p == '-' )
		negative = *p++ == '-';

	// A minus sign allows 2147483648, which negates to INT_MIN.
	const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
	long long value = 0;
	const char* digits = p;
	for ( ; Character::isDigit(*p) ; ++p )
	{
		value = value * 10 + (*p - '0');
		if ( value > limit )
			value = limit;
	}

	if ( end )
		*end = p == digits ? text : p;
	return (int)( negative ? -value : value );
}


} // lang
