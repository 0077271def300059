#ifndef _LANG_STRING_H
#define _LANG_STRING_H


#include <lang/Array.h>


namespace lang
{


class Converter;

/** Weights of the first 18 fraction digits, 1e-1 .. 1e-18, used by String::scanDouble. */
extern const double FRAC_TABLE[18];


/**
 * UTF-8 text value. Up to 15 bytes live inside the object, longer
 * texts on the heap. The text is always zero-terminated and the
 * capacity never shrinks.
 */
class String
{
public:
	/** Largest n: up to the end of the source. */
	static const unsigned int NPOS = ~0u;

	String();
	String( const char* str );
	String( const String& other );

	/** Decodes size bytes at data with dec and stores them as UTF-8; undecodable bytes are skipped. */
	String( const void* data, int size, const Converter& dec );

	~String();

	String&		operator=( const String& other );
	String&		operator=( const char* str );

	/** Text becomes bytes pos .. pos+n of s; s may be this string. */
	String&		assign( const String& s, int pos = 0, unsigned int n = NPOS );

	/**
	 * Text becomes the n bytes at p; p may point into this string.
	 * n is taken as unsigned; it is declared int so that a call with any
	 * integer count picks this overload over the String one.
	 */
	String&		assign( const char* p, int count );

	/** Appends bytes pos .. pos+n of s; s may be this string. */
	String&		append( const String& s, int pos = 0, unsigned int n = NPOS );

	String&		operator+=( const String& s );
	String&		operator+=( const char* str );
	String&		operator+=( char c );

	int			length() const						{return m_len;}
	int			capacity() const					{return m_cap;}
	const char*	c_str() const						{return data();}
	char		charAt( int index ) const			{return data()[index];}
	char		operator[]( int index ) const		{return data()[index];}

	/** First position at or after from where s occurs, or -1. */
	int			indexOf( const String& s, int from = 0 ) const;

	/** Last position at or before from where s occurs, or -1. */
	int			lastIndexOf( const String& s, int from ) const;
	int			lastIndexOf( const String& s ) const;

	/** Copies bytes begin .. end-1 to dst, without terminator. */
	void		getChars( int begin, int end, char* dst ) const;

	/** Copies the text cut to size-1 bytes into buf, zero-terminated. size >= 1. */
	void		get( char* buf, int size ) const;

	/** Pieces between the occurrences of sep, left to right; the last piece is always included. */
	Array<String> split( const String& sep ) const;

	/** Copy with bytes below 0x80 in upper case. */
	String		toUpperCase() const;

	/** Copy without leading and trailing white space. */
	String		trim() const;

	/** Writes the text re-encoded by enc into buf as far as it fits; returns the byte count of the whole re-encoded text. */
	int			getBytes( void* buf, int size, Converter& enc ) const;

	/** Writes the text as zero-terminated little-endian UTF-16 into buf of n units; returns the units written before the terminator. */
	int			getUTF16( short* buf, int n ) const;

	bool		operator==( const String& other ) const;
	bool		operator!=( const String& other ) const		{return !(*this == other);}
	bool		operator<( const String& other ) const		{return compareTo(other) < 0;}
	bool		operator>( const String& other ) const		{return compareTo(other) > 0;}
	bool		operator<=( const String& other ) const		{return compareTo(other) <= 0;}
	bool		operator>=( const String& other ) const		{return compareTo(other) >= 0;}

	/** Byte-wise comparison (bytes unsigned); a prefix sorts first. */
	int			compareTo( const String& other ) const;

	/** String from zero-terminated little-endian UTF-16 units. */
	static String	fromUTF16( const short* text );

	/** Copies the first white-space-separated word of text into dst (cut to size-1 bytes); returns the bytes copied. */
	static int		scanString( const char* text, char* dst, int size, const char** end );

	/** Decimal scanner independent of the locale. Error codes: 0 ok, 623 lone point, 648 exponent without digits. */
	static double	scanDouble( const char* text, const char** end, int* err );

private:
	enum { INSIDE_CAPACITY = 15 };

	union Storage
	{
		char	buf[INSIDE_CAPACITY+1];
		char*	heap;
	};

	Storage		m_text;
	int			m_len;
	int			m_cap;

	char*		data()				{return m_cap > INSIDE_CAPACITY ? m_text.heap : m_text.buf;}
	const char*	data() const		{return m_cap > INSIDE_CAPACITY ? m_text.heap : m_text.buf;}
	void		reserve( int n );
	void		setLength( int n );
	bool		pointsInside( const char* p ) const;
};


String	operator+( const String& a, const String& b );
String	operator+( const String& a, const char* b );
String	operator+( const char* a, const String& b );


} // lang


#endif // _LANG_STRING_H
