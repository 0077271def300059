#ifndef _LANG_FORMATTABLE_H
#define _LANG_FORMATTABLE_H


#include <lang/String.h>


namespace lang
{


/**
 * One argument of a lang::Format: nothing, a number or a string.
 * Integers are passed as numbers.
 */
class Formattable
{
public:
	enum Type
	{
		VALUE_NONE		= 0,
		VALUE_NUMBER	= 1,
		VALUE_STRING	= 2,
	};

	Formattable();
	Formattable( double value );
	Formattable( const char* str );
	Formattable( const String& str );

	/**
	 * Writes the argument's text into dst (at most size-1 bytes and a terminator)
	 * and returns the length of the whole text, even when it did not fit.
	 * A number is printed by the number pattern found at specPos inside pattern.
	 */
	int		format( char* dst, int size, const String& pattern, int specPos ) const;

	Type	type() const		{return m_type;}

private:
	double	m_num;
	String	m_str;
	Type	m_type;

	int		formatNumber( char* dst, int size, const String& pattern, int specPos ) const;
};


} // lang


#endif // _LANG_FORMATTABLE_H
