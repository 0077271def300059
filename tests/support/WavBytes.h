#ifndef _TESTS_SUPPORT_WAVBYTES_H
#define _TESTS_SUPPORT_WAVBYTES_H


#include <stdint.h>
#include <string>


/** Builds RIFF/WAVE files byte by byte, so a test shows exactly what a reader gets. */
namespace wavbytes
{

inline std::string le16( int v )
{
	return std::string{ char(v & 0xff), char((v >> 8) & 0xff) };
}

inline std::string le32( uint32_t v )
{
	return le16( v & 0xffff ) + le16( v >> 16 );
}

/** A chunk with the given id and body; the stored size is the body's unless given. */
inline std::string chunk( const std::string& id, const std::string& body, int64_t storedSize = -1 )
{
	return id + le32( uint32_t(storedSize < 0 ? body.size() : storedSize) ) + body;
}

/** The 16 bytes of a "fmt " body, followed by extra bytes. */
inline std::string fmtBody( int format, int channels, int rate, int bits, const std::string& extra = "" )
{
	const int align = channels * bits / 8;
	return le16( format ) + le16( channels ) + le32( rate ) + le32( rate * align ) + le16( align ) + le16( bits ) + extra;
}

/** "RIFF", a size and "WAVE" before the chunks. */
inline std::string riff( const std::string& chunks )
{
	return "RIFF" + le32( uint32_t(4 + chunks.size()) ) + "WAVE" + chunks;
}

/** A minimal PCM file: "fmt " of 16 bytes, then "data" holding the bytes. */
inline std::string pcmWav( int channels, int rate, int bits, const std::string& data )
{
	return riff( chunk("fmt ", fmtBody(1, channels, rate, bits)) + chunk("data", data) );
}

/** n bytes counting up from 0, so any offset tells where the bytes came from. */
inline std::string rampBytes( int n )
{
	std::string bytes( n, '\0' );
	for ( int i = 0 ; i < n ; ++i )
		bytes[i] = char( i & 0xff );
	return bytes;
}

} // wavbytes


#endif // _TESTS_SUPPORT_WAVBYTES_H
