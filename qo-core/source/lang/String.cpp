/*
 * Keeps text in an in-object 16-byte buffer until it needs more than 15 bytes, then in a heap
 * block. m_cap above INSIDE_CAPACITY is the only mark of which one data() returns. Each change
 * goes through reserve, which may move the text, and setLength, which rewrites the terminator.
 * Sources inside this string are accepted by assign, which uses memmove in place, and by append,
 * which reads only after growing.
 */
#include <lang/String.h>
#include <lang/Character.h>
#include <lang/throwError.h>
#include <limits.h>
#include <new>
#include <string.h>


namespace lang
{


String::String() :
	m_len( 0 ),
	m_cap( INSIDE_CAPACITY )
{
	m_text.buf[0] = 0;
}

String::String( const char* str ) :
	String()
{
	*this = str;
}

String::String( const String& other ) :
	String()
{
	assign( other );
}

String::~String()
{
	if ( m_cap > INSIDE_CAPACITY )
		delete[] m_text.heap;
}

String& String::operator=( const String& other )
{
	return assign( other );
}

String& String::operator=( const char* str )
{
	// A null text reads as empty; the bytes of "" keep memcpy off a null source.
	if ( !str )
		str = "";
	return assign( str, (int)strlen(str) );
}

void String::reserve( int n )
{
	if ( n <= m_cap )
		return;

	// Grows by at least half: capacity 15 asked for 16 becomes 22. The clamp keeps newCap+1 within
	// int.
	long long grown = (long long)m_cap + m_cap/2;
	long long newCap = n > grown ? n : grown;
	if ( newCap >= INT_MAX )
		newCap = INT_MAX - 1;

	char* heap = new(std::nothrow) char[ newCap+1 ];
	if ( !heap )
		throw_OutOfMemoryException();

	// The terminator is copied too, and the old block is freed only after the copy.
	memcpy( heap, data(), m_len+1 );
	if ( m_cap > INSIDE_CAPACITY )
		delete[] m_text.heap;
	m_text.heap = heap;
	m_cap = (int)newCap;
}

void String::setLength( int n )
{
	m_len = n;
	data()[n] = 0;
}

bool String::pointsInside( const char* p ) const
{
	const char* begin = data();
	// The terminator position counts as inside, so an empty count at the end still takes the
	// in-place path.
	return p >= begin && p <= begin + m_len;
}

String& String::assign( const String& s, int pos, unsigned int n )
{
	// Clamps n to what s holds after pos: NPOS with length 10 and pos 4 gives 6.
	if ( n > (unsigned)(s.m_len - pos) )
		n = s.m_len - pos;

	if ( &s == this )
	{
		// Substring of itself: move the kept bytes to the front, no memory taken.
		char* d = data();
		// memmove is needed because the kept bytes and the front may overlap.
		memmove( d, d+pos, n );
		setLength( n );
		return *this;
	}

	reserve( n );
	memcpy( data(), s.data()+pos, n );
	setLength( n );
	return *this;
}

String& String::assign( const char* p, int count )
{
	// A negative count becomes a huge unsigned n, and the check below refuses it with
	// OutOfMemoryException.
	unsigned int n = (unsigned)count;
	if ( pointsInside(p) )
		return assign( *this, (int)(p - data()), n );

	if ( n > (unsigned)INT_MAX - 1 )
		throw_OutOfMemoryException();
	reserve( n );
	memcpy( data(), p, n );
	setLength( n );
	return *this;
}

String& String::append( const String& s, int pos, unsigned int n )
{
	if ( n > (unsigned)(s.m_len - pos) )
		n = s.m_len - pos;
	if ( n == 0 )
		return *this;
	// Keeps oldLen+n, plus its terminator, within int.
	if ( n > (unsigned)(INT_MAX - 1 - m_len) )
		throw_OutOfMemoryException();

	int oldLen = m_len;
	reserve( oldLen + n );
	// Read the source only after growing: it may be this string.
	memmove( data()+oldLen, s.data()+pos, n );
	setLength( oldLen + n );
	return *this;
}

String& String::operator+=( const String& s )
{
	return append( s );
}

String& String::operator+=( const char* str )
{
	return append( String(str) );
}

String& String::operator+=( char c )
{
	String s;
	// &c lies outside s, so assign copies the byte and does not take the self path.
	return append( s.assign(&c, 1) );
}

int String::indexOf( const String& s, int from ) const
{
	// An empty pattern or empty text gives -1. A pattern longer than the text skips the loop.
	if ( s.m_len == 0 || m_len == 0 )
		return -1;

	const char* d = data();
	for ( int p = from ; p <= m_len - s.m_len ; ++p )
		if ( memcmp(d+p, s.data(), s.m_len) == 0 )
			return p;
	return -1;
}

int String::lastIndexOf( const String& s, int from ) const
{
	if ( from < 0 )
		return -1;

	int start = from;
	// Clamps start so the compared window ends at the end of the text. An empty pattern then
	// matches at start itself, and a longer pattern makes start negative and gives -1.
	if ( (long long)from + s.m_len > m_len )
		start = m_len - s.m_len;

	const char* d = data();
	for ( int p = start ; p >= 0 ; --p )
		if ( memcmp(d+p, s.data(), s.m_len) == 0 )
			return p;
	return -1;
}

int String::lastIndexOf( const String& s ) const
{
	return lastIndexOf( s, m_len );
}

void String::getChars( int begin, int end, char* dst ) const
{
	if ( begin < end )
		memcpy( dst, data()+begin, end-begin );
}

void String::get( char* buf, int size ) const
{
	// A size of 1 writes only the terminator.
	int n = m_len < size-1 ? m_len : size-1;
	memcpy( buf, data(), n );
	buf[n] = 0;
}

Array<String> String::split( const String& sep ) const
{
	Array<String> pieces;
	if ( m_len == 0 || sep.m_len == 0 )
	{
		pieces.add( *this );
		return pieces;
	}

	int begin = 0;
	// Each search starts after the last separator found: "a,,b" split at "," gives "a", "" and
	// "b". A trailing separator gives an empty last piece.
	for ( int found = indexOf(sep, 0) ; found >= 0 ; found = indexOf(sep, begin) )
	{
		String piece;
		pieces.add( piece.assign(*this, begin, found-begin) );
		begin = found + sep.m_len;
	}
	String last;
	pieces.add( last.assign(*this, begin) );
	return pieces;
}

String String::toUpperCase() const
{
	String s( *this );
	char* d = s.data();
	for ( int i = 0 ; i < s.m_len ; ++i )
		if ( d[i] >= 'a' && d[i] <= 'z' )
			d[i] = (char)(d[i] - 'a' + 'A');
	return s;
}

String String::trim() const
{
	// The bytes are read as unsigned so that bytes from 0x80 up reach isWhitespace as non-negative
	// values.
	const unsigned char* d = (const unsigned char*)data();
	int begin = 0;
	int end = m_len;
	while ( begin < end && Character::isWhitespace(d[begin]) )
		++begin;
	while ( end > begin && Character::isWhitespace(d[end-1]) )
		--end;

	String s;
	s.assign( *this, begin, end-begin );
	return s;
}

int String::compareTo( const String& other ) const
{
	int n = m_len < other.m_len ? m_len : other.m_len;
	// memcmp compares bytes as unsigned; on a tie, the shorter text sorts first.
	int c = memcmp( data(), other.data(), n );
	if ( c != 0 )
		return c;
	return m_len - other.m_len;
}

bool String::operator==( const String& other ) const
{
	return m_len == other.m_len && memcmp( data(), other.data(), m_len ) == 0;
}

int String::scanString( const char* text, char* dst, int size, const char** end )
{
	const char* s = text;
	while ( *s && Character::isWhitespace((unsigned char)*s) )
		++s;
	const char* word = s;
	while ( *s && !Character::isWhitespace((unsigned char)*s) )
		++s;

	int n = (int)(s - word);
	if ( n > size-1 )
		n = size-1;
	memcpy( dst, word, n );
	dst[n] = 0;
	// end lands right after the word, before any white space that follows. For text of only white
	// space, it is the terminator.
	if ( end )
		*end = s;
	return n;
}

String operator+( const String& a, const String& b )
{
	String s( a );
	return s.append( b );
}

String operator+( const String& a, const char* b )
{
	String s( a );
	return s += b;
}

String operator+( const char* a, const String& b )
{
	String s( a );
	return s.append( b );
}


} // lang
