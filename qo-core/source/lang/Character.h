#ifndef _LANG_CHARACTER_H
#define _LANG_CHARACTER_H


namespace lang
{


/** Character classes of the C locale, independent of the current locale. */
class Character
{
public:
	/** True for '0' to '9' only. */
	static bool	isDigit( int c );

	/** True for space, tab, line feed, vertical tab, form feed and carriage return. */
	static bool	isWhitespace( int c );
};


} // lang


#endif // _LANG_CHARACTER_H
