#ifndef _TESTS_SUPPORT_CONTAINERBYTES_H
#define _TESTS_SUPPORT_CONTAINERBYTES_H


#include <stdint.h>
#include <string>
#include <vector>


/**
 * Byte-exact parts of QO3D container files for tests of the framing,
 * where a test needs a length or a size that the content tool would never
 * write. Well-formed files come from tools/qo3d.py.
 */
namespace bytes
{
	inline std::string int32( int32_t v )
	{
		const uint32_t u = (uint32_t)v;
		return std::string{ char(u >> 24), char(u >> 16), char(u >> 8), char(u) };
	}

	inline std::string int16( int v )
	{
		return std::string{ char((v >> 8) & 0xff), char(v & 0xff) };
	}

	inline std::string int8( int v )
	{
		return std::string( 1, char(v & 0xff) );
	}

	/** 16-bit byte count and the bytes. */
	inline std::string utf( const std::string& s )
	{
		return int16( (int)s.size() ) + s;
	}

	/** Tag, the body's size (or the size given), body. */
	inline std::string chunk( const std::string& tag, const std::string& body )
	{
		return tag + int32( (int32_t)body.size() ) + body;
	}

	inline std::string chunkWithSize( const std::string& tag, int32_t size, const std::string& body )
	{
		return tag + int32( size ) + body;
	}

	/** Magic, the length of what follows, the chunks. */
	inline std::string container( const std::string& chunks )
	{
		return "QO3D" + int32( (int32_t)chunks.size() ) + chunks;
	}

	inline std::string containerWithLength( int32_t length, const std::string& chunks )
	{
		return "QO3D" + int32( length ) + chunks;
	}

	/** A counted list of strings. */
	inline std::string strings( const std::vector<std::string>& list )
	{
		std::string out = int16( (int)list.size() );
		for ( const std::string& s : list )
			out += utf( s );
		return out;
	}
}


#endif // _TESTS_SUPPORT_CONTAINERBYTES_H
