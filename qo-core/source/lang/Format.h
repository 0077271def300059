#ifndef _LANG_FORMAT_H
#define _LANG_FORMAT_H


#include <lang/Formattable.h>


namespace lang
{


/**
 * Message pattern with numbered placeholders {0}..{9}, each with an optional
 * number pattern after a comma ({1,0.00}, {0,x}). A backslash makes the next
 * character literal. Holds the arguments unformatted until the text is needed.
 */
class Format
{
public:
	Format();
	Format( const String& pattern );
	Format( const String& pattern, const Formattable& arg0 );
	Format( const String& pattern, const Formattable& arg0, const Formattable& arg1 );
	Format( const String& pattern, const Formattable& arg0, const Formattable& arg1, const Formattable& arg2 );
	Format( const String& pattern, const Formattable& arg0, const Formattable& arg1, const Formattable& arg2, const Formattable& arg3 );

	/**
	 * Formats the message into buf (at most size-1 bytes and a terminator).
	 * Returns the message length + 1 when it fitted, more than size when it did not.
	 * @exception FormatException when the pattern is malformed.
	 */
	int		format( char* buf, int size ) const;

	/** The whole formatted message. */
	String	format() const;

private:
	enum { MAX_ARGS = 10 };

	String		m_pattern;
	int			m_args;
	Formattable	m_argv[MAX_ARGS];

	int			formatArgument( int i, char* buf, int size, int* out ) const;
	void		throwFormatError( const char* msg, int pos ) const;
};


} // lang


#endif // _LANG_FORMAT_H
