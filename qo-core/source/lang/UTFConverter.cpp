/*
 * Decodes and encodes single code points for ASCII, UTF-8, UTF-16 and UTF-32 in either byte order.
 * The public decode and encode turn their pointer pair into a byte count and pick a static helper
 * by the stored type. Every helper reports through bytesRead or bytesWritten and returns false
 * when it cannot finish. The unmarked UTF-16 and UTF-32 types are mapped to little-endian once, in
 * the constructor, so the switches never see them.
 */
#include <lang/UTFConverter.h>


namespace lang
{


// Example: the bytes E2 82 AC have lead bits 1110, so two bytes follow and the result is 0x2 << 12
// | 0x02 << 6 | 0x2C, which is 0x20AC.
static bool decodeUTF8( const unsigned char* src, int avail, int* bytesRead, int* codePoint )
{
	int lead = src[0];
	if ( lead < 0x80 )
	{
		*codePoint = lead;
		*bytesRead = 1;
		return true;
	}

	int more;
	int bits;
	if ( (lead & 0xE0) == 0xC0 )
		more = 1, bits = lead & 0x1F;
	else if ( (lead & 0xF0) == 0xE0 )
		more = 2, bits = lead & 0x0F;
	else if ( (lead & 0xF8) == 0xF0 )
		more = 3, bits = lead & 0x07;
	else
		more = 0, bits = 0;

	// A stray continuation byte, a too long lead byte and a cut sequence all skip one byte.
	*bytesRead = 1;
	if ( more == 0 || avail < 1+more )
		return false;

	// Continuation bytes are taken as they come; overlong forms and surrogates pass.
	for ( int i = 1 ; i <= more ; ++i )
		bits = (bits << 6) | (src[i] & 0x3F);
	*codePoint = bits;
	*bytesRead = 1+more;
	return true;
}

static int readUnit16( const unsigned char* src, bool bigEndian )
{
	return bigEndian ? (src[0] << 8) | src[1] : src[0] | (src[1] << 8);
}

static bool decodeUTF16( const unsigned char* src, int avail, bool bigEndian, int* bytesRead, int* codePoint )
{
	// Fewer than two bytes gives a read count of 0, so nothing is consumed.
	if ( avail < 2 )
	{
		*bytesRead = 0;
		return false;
	}

	int first = readUnit16( src, bigEndian );
	// Any unit outside the high-surrogate range is the code point itself, including a lone low
	// surrogate.
	if ( first < 0xD800 || first > 0xDBFF )
	{
		*codePoint = first;
		*bytesRead = 2;
		return true;
	}

	// A high surrogate with no room for its partner consumes only its own two bytes.
	if ( avail < 4 )
	{
		*bytesRead = 2;
		return false;
	}
	// The second unit is used whatever its value.
	int second = readUnit16( src+2, bigEndian );
	*codePoint = 0x10000 + (first - 0xD800) * 0x400 + (second - 0xDC00);
	*bytesRead = 4;
	return true;
}

static bool decodeUTF32( const unsigned char* src, int avail, bool bigEndian, int* bytesRead, int* codePoint )
{
	if ( avail < 4 )
	{
		*bytesRead = 0;
		return false;
	}

	unsigned int v;
	if ( bigEndian )
		v = (unsigned)src[0] << 24 | (unsigned)src[1] << 16 | (unsigned)src[2] << 8 | src[3];
	else
		v = (unsigned)src[3] << 24 | (unsigned)src[2] << 16 | (unsigned)src[1] << 8 | src[0];
	*codePoint = (int)v;
	*bytesRead = 4;
	return true;
}

static bool encodeUTF8( unsigned char* dst, int room, int* bytesWritten, unsigned int cp )
{
	int n;
	// The length follows from the size of the value: below 0x80 one byte, below 0x800 two, below
	// 0x10000 three, below 0x200000 four.
	if ( cp < 0x80 )
		n = 1;
	else if ( cp < 0x800 )
		n = 2;
	else if ( cp < 0x10000 )
		n = 3;
	else if ( cp < 0x200000 )
		n = 4;
	else
		n = 0;

	*bytesWritten = 0;
	if ( n == 0 || room < n )
		return false;

	// Indexed by the length; for one byte the mark is 0, so the value is written as it is.
	static const unsigned char LEAD_MARK[] = {0, 0, 0xC0, 0xE0, 0xF0};
	// Example: 0x20AC fills the last byte with 0xAC, then the middle byte with 0x82, and leaves 2
	// for a lead byte of 0xE2.
	for ( int i = n-1 ; i > 0 ; --i )
	{
		dst[i] = (unsigned char)(0x80 | (cp & 0x3F));
		cp >>= 6;
	}
	dst[0] = (unsigned char)(LEAD_MARK[n] | cp);
	*bytesWritten = n;
	return true;
}

static void writeUnit16( unsigned char* dst, unsigned int unit, bool bigEndian )
{
	unsigned char hi = (unsigned char)(unit >> 8);
	unsigned char lo = (unsigned char)unit;
	dst[0] = bigEndian ? hi : lo;
	dst[1] = bigEndian ? lo : hi;
}

static bool encodeUTF16( unsigned char* dst, int room, bool bigEndian, int* bytesWritten, unsigned int cp )
{
	// Example: 0x1F600 becomes 0xD83D and 0xDE00; masking cp itself gives the same low ten bits as
	// masking cp - 0x10000, since 0x10000 is a multiple of 0x400.
	int units = cp < 0x10000 ? 1 : 2;
	*bytesWritten = 0;
	if ( room < units*2 )
		return false;

	if ( units == 1 )
	{
		writeUnit16( dst, cp, bigEndian );
	}
	else
	{
		writeUnit16( dst, 0xD800 + ((cp - 0x10000) >> 10), bigEndian );
		writeUnit16( dst+2, 0xDC00 + (cp & 0x3FF), bigEndian );
	}
	*bytesWritten = units*2;
	return true;
}

static bool encodeUTF32( unsigned char* dst, int room, bool bigEndian, int* bytesWritten, unsigned int cp )
{
	*bytesWritten = 0;
	if ( room < 4 )
		return false;

	for ( int i = 0 ; i < 4 ; ++i )
	{
		// Byte i holds bits 8i to 8i+7; little-endian stores it at i, big-endian at 3-i.
		unsigned char b = (unsigned char)(cp >> (8*i));
		dst[bigEndian ? 3-i : i] = b;
	}
	*bytesWritten = 4;
	return true;
}

static UTFConverter::EncodingType deviceOrder( UTFConverter::EncodingType type )
{
	if ( type == UTFConverter::ENCODING_UTF16 )
		return UTFConverter::ENCODING_UTF16LE;
	if ( type == UTFConverter::ENCODING_UTF32 )
		return UTFConverter::ENCODING_UTF32LE;
	return type;
}


UTFConverter::UTFConverter( EncodingType type ) :
	m_type( deviceOrder(type) )
{
}

bool UTFConverter::decode( const void* begin, const void* end, int* bytesRead, int* codePoint ) const
{
	const unsigned char* src = static_cast<const unsigned char*>( begin );
	// The space is the byte distance between the pointers; an empty range gives 0.
	int avail = (int)( static_cast<const unsigned char*>(end) - src );

	switch ( m_type )
	{
	case ENCODING_ASCII:
	case ENCODING_UTF8:
		if ( avail < 1 )
		{
			*bytesRead = 0;
			return false;
		}
		if ( m_type == ENCODING_UTF8 )
			return decodeUTF8( src, avail, bytesRead, codePoint );
		*codePoint = src[0];
		*bytesRead = 1;
		return true;

	case ENCODING_UTF16BE:
	case ENCODING_UTF16LE:
		return decodeUTF16( src, avail, m_type == ENCODING_UTF16BE, bytesRead, codePoint );

	case ENCODING_UTF32BE:
	case ENCODING_UTF32LE:
		return decodeUTF32( src, avail, m_type == ENCODING_UTF32BE, bytesRead, codePoint );

	// ENCODING_UNKNOWN, and any stored value outside the named types, fails and leaves bytesRead
	// untouched.
	default:
		return false;
	}
}

bool UTFConverter::encode( void* begin, void* end, int* bytesWritten, int codePoint ) const
{
	unsigned char* dst = static_cast<unsigned char*>( begin );
	int room = (int)( static_cast<unsigned char*>(end) - dst );
	// As unsigned, a negative code point falls outside every UTF-8 length range, so UTF-8 rejects
	// it.
	unsigned int cp = (unsigned int)codePoint;

	switch ( m_type )
	{
	case ENCODING_ASCII:
		*bytesWritten = 0;
		// ASCII refuses any code point above 127.
		if ( cp > 127 || room < 1 )
			return false;
		dst[0] = (unsigned char)cp;
		*bytesWritten = 1;
		return true;

	case ENCODING_UTF8:
		return encodeUTF8( dst, room, bytesWritten, cp );

	case ENCODING_UTF16BE:
	case ENCODING_UTF16LE:
		return encodeUTF16( dst, room, m_type == ENCODING_UTF16BE, bytesWritten, cp );

	case ENCODING_UTF32BE:
	case ENCODING_UTF32LE:
		return encodeUTF32( dst, room, m_type == ENCODING_UTF32BE, bytesWritten, cp );

	default:
		return false;
	}
}


} // lang
