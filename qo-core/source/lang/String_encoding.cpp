#include <lang/String.h>
#include <lang/UTFConverter.h>
#include <string.h>


namespace lang
{


// Room for the longest form of one code point in any supported encoding.
static const int MAX_ENCODED_BYTES = 8;


/** Calls visit with each code point dec finds in [begin, end); an undecodable byte is skipped. */
template <class Visit> static void forEachCodePoint( const char* begin, const char* end, const Converter& dec, Visit visit )
{
	for ( const char* p = begin ; p < end ; )
	{
		int bytesRead = 1;
		int cp = 0;
		if ( dec.decode(p, end, &bytesRead, &cp) )
		{
			visit( cp );
			p += bytesRead;
		}
		else
		{
			++p;
		}
	}
}


String::String( const void* data, int size, const Converter& dec ) :
	String()
{
	const UTFConverter utf8( UTFConverter::ENCODING_UTF8 );
	const char* begin = static_cast<const char*>( data );
	const char* end = begin + size;

	// Measure first, so the text is allocated once at its final size.
	int total = 0;
	forEachCodePoint( begin, end, dec, [&]( int cp )
	{
		char scratch[MAX_ENCODED_BYTES];
		int bytesWritten = 0;
		if ( utf8.encode(scratch, scratch+sizeof(scratch), &bytesWritten, cp) )
			total += bytesWritten;
	} );

	reserve( total );
	forEachCodePoint( begin, end, dec, [&]( int cp )
	{
		char* out = this->data() + m_len;
		int bytesWritten = 0;
		if ( utf8.encode(out, out+(total-m_len), &bytesWritten, cp) )
			m_len += bytesWritten;
	} );
	setLength( m_len );
}

int String::getBytes( void* buf, int size, Converter& enc ) const
{
	const UTFConverter utf8( UTFConverter::ENCODING_UTF8 );
	char* dst = static_cast<char*>( buf );

	int out = 0;
	forEachCodePoint( data(), data()+m_len, utf8, [&]( int cp )
	{
		char scratch[MAX_ENCODED_BYTES];
		int bytesWritten = 0;
		if ( !enc.encode(scratch, scratch+sizeof(scratch), &bytesWritten, cp) )
			return;
		// The last code point may be cut; the count still grows by its full size.
		for ( int i = 0 ; i < bytesWritten && out+i < size ; ++i )
			dst[out+i] = scratch[i];
		out += bytesWritten;
	} );
	return out;
}

int String::getUTF16( short* buf, int n ) const
{
	if ( n < 1 )
		return 0;

	UTFConverter utf16( UTFConverter::ENCODING_UTF16LE );
	int units = getBytes( buf, n*2, utf16 ) / 2;
	if ( units > n-1 )
		units = n-1;
	buf[units] = 0;
	return units;
}

String String::fromUTF16( const short* text )
{
	int units = 0;
	while ( text[units] != 0 )
		++units;
	return String( text, units*2, UTFConverter(UTFConverter::ENCODING_UTF16LE) );
}


} // lang
