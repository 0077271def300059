/*
 * Expands a message pattern into a caller's buffer. format walks the pattern and copies literal
 * characters. It hands each placeholder to formatArgument, which checks the placeholder and lets
 * the matching Formattable write its text. Text past the buffer is still counted, so the result
 * tells the String-returning format how large a buffer to retry with.
 */
#include <lang/Format.h>
#include <lang/Character.h>
#include <lang/FormatException.h>
#include <lang/throwError.h>
#include <memory>
#include <new>


namespace lang
{


Format::Format() :
	m_args( 0 )
{
}

Format::Format( const String& pattern ) :
	m_pattern( pattern ),
	m_args( 0 )
{
}

Format::Format( const String& pattern, const Formattable& arg0 ) :
	m_pattern( pattern ),
	m_args( 1 )
{
	m_argv[0] = arg0;
}

Format::Format( const String& pattern, const Formattable& arg0, const Formattable& arg1 ) :
	m_pattern( pattern ),
	m_args( 2 )
{
	m_argv[0] = arg0;
	m_argv[1] = arg1;
}

Format::Format( const String& pattern, const Formattable& arg0, const Formattable& arg1, const Formattable& arg2 ) :
	m_pattern( pattern ),
	m_args( 3 )
{
	m_argv[0] = arg0;
	m_argv[1] = arg1;
	m_argv[2] = arg2;
}

Format::Format( const String& pattern, const Formattable& arg0, const Formattable& arg1, const Formattable& arg2, const Formattable& arg3 ) :
	m_pattern( pattern ),
	m_args( 4 )
{
	m_argv[0] = arg0;
	m_argv[1] = arg1;
	m_argv[2] = arg2;
	m_argv[3] = arg3;
}

void Format::throwFormatError( const char* msg, int pos ) const
{
	// The position is passed as a number because Formattable holds numbers as double.
	throwError( FormatException(Format(msg, m_pattern, (double)pos)) );
}

int Format::formatArgument( int i, char* buf, int size, int* out ) const
{
	const String& pat = m_pattern;
	int close = pat.indexOf( "}", i+1 );
	if ( close < 0 )
		throwFormatError( "Failed to format \"{0}\", '}' not found after {1}", i+1 );
	if ( close == i+1 )
		throwFormatError( "Failed to format \"{0}\", argument index not found at {1}", i+1 );
	if ( !Character::isDigit(pat[i+1]) )
		throwFormatError( "Failed to format \"{0}\", digit expected at {1}", i+1 );
	// Only one digit is read, so indexes run from 0 to 9, matching the slots of m_argv.
	int index = pat[i+1] - '0';
	if ( index >= m_args )
		throwFormatError( "Failed to format \"{0}\", invalid argument index at {1}", i+1 );

	// A comma after the digit starts the number pattern; for {1,0.00} specPos lands on the first
	// 0.
	int specPos = pat[i+2] == ',' ? i+3 : i+2;
	int room = size - *out;
	// out can already exceed size because argument lengths are counted whole; the clamp keeps a
	// negative size from reaching the argument.
	if ( room < 0 )
		room = 0;
	*out += m_argv[index].format( buf + *out, room, pat, specPos );
	return close;
}

int Format::format( char* buf, int size ) const
{
	const int len = m_pattern.length();
	int out = 0;
	bool escape = false;

	for ( int i = 0 ; i < len ; ++i )
	{
		char c = m_pattern[i];
		if ( c == '\\' && !escape )
		{
			escape = true;
			continue;
		}

		// A '{' as the last character has nothing after it and is copied literally.
		if ( c == '{' && !escape && i+1 < len )
			i = formatArgument( i, buf, size, &out );
		else
			buf[out++] = c, escape = false;

		if ( out >= size )
		{
			// The text was cut: the terminator takes the last byte, and a result above size tells
			// the caller.
			buf[size-1] = 0;
			return out+1;
		}
	}

	buf[out] = 0;
	return out+1;
}

String Format::format() const
{
	const int STACK_SIZE = 512;
	char buf[STACK_SIZE];
	int needed = format( buf, STACK_SIZE );
	if ( needed <= STACK_SIZE )
		return String( buf );

	// The result only bounds the length from below when the text was cut, so grow until it fits.
	for ( int size = needed ;; )
	{
		std::unique_ptr<char[]> heap( new(std::nothrow) char[size] );
		if ( !heap )
			throw_OutOfMemoryException();
		needed = format( heap.get(), size );
		if ( needed <= size )
			return String( heap.get() );
		// The size at least doubles each pass: a result of 600 tries 600 bytes, then 1200 if that
		// was cut again.
		size = needed > size*2 ? needed : size*2;
	}
}


} // lang
