/*
 * Table-driven checks of UTFConverter, which decodes one code point from a byte range and encodes
 * one into a bounded buffer for ASCII, UTF-8, UTF-16 and UTF-32 in either byte order, and of the
 * String operations built on it: building from encoded bytes, getBytes and the UTF-16 round trip.
 * Each case names its input and the exact result, byte count and output expected, including which
 * malformed input is accepted, skipped or refused. Sentinels of -7 and -1 show whether a failing
 * call wrote its outputs at all.
 */
#include <lang/UTFConverter.h>
#include <lang/String.h>
#include <StringText.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>


namespace
{


using lang::String;
using lang::UTFConverter;
typedef std::vector<unsigned char> Bytes;


TEST( UTFConverter, Decode )
{
	struct Case
	{
		const char*		name;
		UTFConverter::EncodingType type;
		Bytes			bytes;
		bool			ok;
		// Bytes the call reports consumed; -7 where the call must leave it unwritten.
		int				bytesRead;
		int				codePoint;
	};
	// Worked examples: C3 A4 gives (0x03 << 6) | 0x24 = 0xE4, and the bad continuation C3 41 is
	// still taken as 0xC0 | (0x41 & 0x3F) = 0xC1. UTF16 and UTF32 without a byte order read
	// little-endian, so AC 20 is 0x20AC. A high surrogate followed by a plain unit still pairs,
	// giving 0x10000 + (0x41 - 0xDC00). Failures report 1 byte for a bad UTF-8 lead, 2 for a
	// UTF-16 pair cut after its first unit, and 0 when a unit is incomplete or the input is empty.
	const Case cases[] =
	{
		{"ascii high byte", UTFConverter::ENCODING_ASCII, {0xE9}, true, 1, 0xE9},
		{"utf8 one byte", UTFConverter::ENCODING_UTF8, {0x41, 0x42}, true, 1, 0x41},
		{"utf8 two bytes", UTFConverter::ENCODING_UTF8, {0xC3, 0xA4}, true, 2, 0xE4},
		{"utf8 three bytes", UTFConverter::ENCODING_UTF8, {0xE2, 0x82, 0xAC}, true, 3, 0x20AC},
		{"utf8 four bytes", UTFConverter::ENCODING_UTF8, {0xF0, 0x9F, 0x98, 0x80}, true, 4, 0x1F600},
		{"utf8 overlong accepted", UTFConverter::ENCODING_UTF8, {0xC0, 0x80}, true, 2, 0},
		{"utf8 bad continuation taken", UTFConverter::ENCODING_UTF8, {0xC3, 0x41}, true, 2, 0xC1},
		{"utf8 lone continuation", UTFConverter::ENCODING_UTF8, {0x80}, false, 1, -1},
		{"utf8 cut sequence", UTFConverter::ENCODING_UTF8, {0xE2, 0x82}, false, 1, -1},
		{"utf8 five-byte lead", UTFConverter::ENCODING_UTF8, {0xF8, 0x80, 0x80, 0x80, 0x80}, false, 1, -1},
		{"utf8 empty", UTFConverter::ENCODING_UTF8, {}, false, 0, -1},
		{"utf16le unit", UTFConverter::ENCODING_UTF16LE, {0x41, 0x00}, true, 2, 0x41},
		{"utf16be unit", UTFConverter::ENCODING_UTF16BE, {0x20, 0xAC}, true, 2, 0x20AC},
		{"utf16 device order", UTFConverter::ENCODING_UTF16, {0xAC, 0x20}, true, 2, 0x20AC},
		{"utf16le pair", UTFConverter::ENCODING_UTF16LE, {0x3D, 0xD8, 0x00, 0xDE}, true, 4, 0x1F600},
		{"utf16le high surrogate then letter", UTFConverter::ENCODING_UTF16LE, {0x00, 0xD8, 0x41, 0x00}, true, 4, 0x10000 + (0x41 - 0xDC00)},
		{"utf16le cut pair", UTFConverter::ENCODING_UTF16LE, {0x00, 0xD8, 0x41}, false, 2, -1},
		{"utf16le one byte", UTFConverter::ENCODING_UTF16LE, {0x41}, false, 0, -1},
		{"utf32be", UTFConverter::ENCODING_UTF32BE, {0x00, 0x01, 0xF6, 0x00}, true, 4, 0x1F600},
		{"utf32 device order", UTFConverter::ENCODING_UTF32, {0x00, 0xF6, 0x01, 0x00}, true, 4, 0x1F600},
		{"utf32le short", UTFConverter::ENCODING_UTF32LE, {0x41, 0, 0}, false, 0, -1},
		{"unknown type", UTFConverter::EncodingType(42), {0x41}, false, -7, -1},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.name );
		UTFConverter conv( c.type );
		// Starts at a sentinel, so the unknown-type case shows bytesRead left untouched at -7.
		int bytesRead = -7;
		int cp = -1;
		bool ok = conv.decode( c.bytes.data(), c.bytes.data() + c.bytes.size(), &bytesRead, &cp );
		EXPECT_EQ( c.ok, ok );
		EXPECT_EQ( c.bytesRead, bytesRead );
		// The code point is compared only on success; failing cases make no promise about it.
		if ( c.ok )
		{
			EXPECT_EQ( c.codePoint, cp );
		}
	}
}

TEST( UTFConverter, Encode )
{
	struct Case
	{
		const char*		name;
		UTFConverter::EncodingType type;
		int				codePoint;
		// Bytes of buffer the call may use: the end pointer passed is buf + room.
		int				room;
		bool			ok;
		Bytes			bytes;
	};
	// UTF-8 here takes at most four bytes with 21 payload bits, so 0x1FFFFF gives F7 BF BF BF and
	// 0x200000 fails. A UTF-16 pair or a UTF-32 unit with less room than it needs fails, and every
	// failure reports 0 bytes written.
	const Case cases[] =
	{
		{"ascii", UTFConverter::ENCODING_ASCII, 0x41, 1, true, {0x41}},
		{"ascii high", UTFConverter::ENCODING_ASCII, 0xE9, 1, false, {}},
		{"ascii no room", UTFConverter::ENCODING_ASCII, 0x41, 0, false, {}},
		{"utf8 two", UTFConverter::ENCODING_UTF8, 0xE4, 8, true, {0xC3, 0xA4}},
		{"utf8 three", UTFConverter::ENCODING_UTF8, 0x20AC, 8, true, {0xE2, 0x82, 0xAC}},
		{"utf8 four", UTFConverter::ENCODING_UTF8, 0x1F600, 8, true, {0xF0, 0x9F, 0x98, 0x80}},
		{"utf8 largest", UTFConverter::ENCODING_UTF8, 0x1FFFFF, 8, true, {0xF7, 0xBF, 0xBF, 0xBF}},
		{"utf8 too large", UTFConverter::ENCODING_UTF8, 0x200000, 8, false, {}},
		{"utf8 negative", UTFConverter::ENCODING_UTF8, -1, 8, false, {}},
		{"utf8 no room", UTFConverter::ENCODING_UTF8, 0x20AC, 2, false, {}},
		{"utf16 device order", UTFConverter::ENCODING_UTF16, 0x41, 8, true, {0x41, 0x00}},
		{"utf16be", UTFConverter::ENCODING_UTF16BE, 0x20AC, 8, true, {0x20, 0xAC}},
		{"utf16le pair", UTFConverter::ENCODING_UTF16LE, 0x1F600, 8, true, {0x3D, 0xD8, 0x00, 0xDE}},
		{"utf16be pair", UTFConverter::ENCODING_UTF16BE, 0x1F600, 8, true, {0xD8, 0x3D, 0xDE, 0x00}},
		{"utf16 pair no room", UTFConverter::ENCODING_UTF16LE, 0x1F600, 3, false, {}},
		{"utf32be", UTFConverter::ENCODING_UTF32BE, 0x1F600, 8, true, {0x00, 0x01, 0xF6, 0x00}},
		{"utf32 device order", UTFConverter::ENCODING_UTF32, 0x1F600, 4, true, {0x00, 0xF6, 0x01, 0x00}},
		{"utf32 no room", UTFConverter::ENCODING_UTF32LE, 0x41, 3, false, {}},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.name );
		UTFConverter conv( c.type );
		// Zeroed and wide enough for any case; room, not its size, limits what the call may use.
		unsigned char buf[8] = {};
		int written = -7;
		bool ok = conv.encode( buf, buf + c.room, &written, c.codePoint );
		EXPECT_EQ( c.ok, ok );
		EXPECT_EQ( (int)c.bytes.size(), written );
		// Only the expected bytes are compared, so a failing case checks nothing beyond the count.
		EXPECT_EQ( c.bytes, Bytes(buf, buf + c.bytes.size()) );
	}

	int untouched = -7;
	unsigned char buf[4];
	// A type value of 0 must fail to encode and leave written as it was.
	EXPECT_FALSE( UTFConverter(UTFConverter::EncodingType(0)).encode(buf, buf+4, &untouched, 0x41) );
	EXPECT_EQ( -7, untouched );
}

TEST( UTFConverter, DeviceOrderTypesAreStoredAsLittleEndian )
{
	// Device order is stored as the little-endian type, matching the cases that read AC 20 as
	// 0x20AC; an explicit big-endian type is kept as given.
	EXPECT_EQ( UTFConverter::ENCODING_UTF16LE, UTFConverter(UTFConverter::ENCODING_UTF16).type() );
	EXPECT_EQ( UTFConverter::ENCODING_UTF32LE, UTFConverter(UTFConverter::ENCODING_UTF32).type() );
	EXPECT_EQ( UTFConverter::ENCODING_UTF16BE, UTFConverter(UTFConverter::ENCODING_UTF16BE).type() );
}

TEST( StringEncoding, BuildFromEncodedBytes )
{
	struct Case
	{
		const char*		name;
		UTFConverter::EncodingType type;
		Bytes			bytes;
		std::string		utf8;
	};
	// Invalid input is skipped, not replaced: in 41 80 FF C3 A4 E2 the lone 80, the FF and the cut
	// E2 drop out, leaving A and C3 A4. The ASCII converter passes E9 through as U+00E9, stored as
	// C3 A9. The middle UTF-32 unit is 0x200000, which UTF-8 cannot hold, so only A and B remain;
	// an odd trailing UTF-16 byte is dropped.
	const Case cases[] =
	{
		{"lone continuation", UTFConverter::ENCODING_UTF8, {0x80}, ""},
		{"invalid bytes skipped", UTFConverter::ENCODING_UTF8, {0x41, 0x80, 0xFF, 0xC3, 0xA4, 0xE2}, "A\xC3\xA4"},
		{"latin1", UTFConverter::ENCODING_ASCII, {0x41, 0xE9}, "A\xC3\xA9"},
		{"utf16be", UTFConverter::ENCODING_UTF16BE, {0x00, 0x41, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}, "A\xE2\x82\xAC\xF0\x9F\x98\x80"},
		{"utf16le odd tail", UTFConverter::ENCODING_UTF16LE, {0x41, 0x00, 0x42}, "A"},
		{"utf32le unencodable dropped", UTFConverter::ENCODING_UTF32LE, {0x41, 0, 0, 0, 0, 0, 0x20, 0, 0x42, 0, 0, 0}, "AB"},
		{"long text on heap", UTFConverter::ENCODING_ASCII, Bytes(20, 0xE9), [] { std::string s; for ( int i = 0 ; i < 20 ; ++i ) s += "\xC3\xA9"; return s; }()},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.name );
		// Builds the String from the bytes through the given converter; the result is compared as
		// UTF-8 text.
		String s( c.bytes.data(), (int)c.bytes.size(), UTFConverter(c.type) );
		EXPECT_EQ( c.utf8, textOf(s) );
		// The text must end with a NUL at index length(), the longest text included.
		EXPECT_EQ( 0, s.c_str()[s.length()] );
	}
}

TEST( StringEncoding, GetBytesCountsWholeTextAndCutsAtSize )
{
	// The 0x80 after A is not valid UTF-8 and is skipped, leaving A, the euro sign and one
	// four-byte character.
	String text( "A\x80\xE2\x82\xAC\xF0\x9F\x98\x80" );
	UTFConverter utf16( UTFConverter::ENCODING_UTF16LE );

	unsigned char full[16] = {};
	// A and the euro sign take 2 bytes each and the four-byte character a surrogate pair of 4: 8
	// in all.
	EXPECT_EQ( 8, text.getBytes(full, sizeof(full), utf16) );
	EXPECT_EQ( Bytes({0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}), Bytes(full, full+8) );

	unsigned char cut[4] = {0xEE, 0xEE, 0xEE, 0xEE};
	// With size 3 the count is still that of the whole text, 8, but only 3 bytes are written: the
	// euro sign's unit is cut in half and the 4th byte keeps its 0xEE.
	EXPECT_EQ( 8, text.getBytes(cut, 3, utf16) );
	EXPECT_EQ( Bytes({0x41, 0x00, 0xAC, 0xEE}), Bytes(cut, cut+4) );

	UTFConverter ascii( UTFConverter::ENCODING_ASCII );
	unsigned char plain[8] = {};
	// Only A fits ASCII; the other two characters cannot be encoded and are left out of the count.
	EXPECT_EQ( 1, text.getBytes(plain, sizeof(plain), ascii) );
	EXPECT_EQ( 0x41, plain[0] );
}

TEST( StringEncoding, UTF16RoundTrip )
{
	struct Case
	{
		const char*	text;
		// Buffer size in 16-bit units, the terminating 0 included.
		int			n;
		int			units;
		const char*	back;
	};
	// With n = 4, "hello" keeps 3 units plus the terminator, "hel"; n = 1 leaves room only for the
	// terminator. In the last case the a-umlaut and the euro sign take one unit each and the
	// four-byte character two, 4 units in all.
	const Case cases[] =
	{
		{"hello", 4, 3, "hel"},
		{"hello", 6, 5, "hello"},
		{"hello", 5, 4, "hell"},
		{"", 1, 0, ""},
		{"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", 8, 4, "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( testing::Message() << c.text << " n=" << c.n );
		short buf[8];
		// Filled with 0x7777 so a missing terminator shows up.
		for ( short& unit : buf )
			unit = 0x7777;
		EXPECT_EQ( c.units, String(c.text).getUTF16(buf, c.n) );
		// The terminator sits right after the units written, even when the text was cut.
		EXPECT_EQ( 0, buf[c.units] );
		// fromUTF16 reads up to the terminator and must give back the kept text.
		EXPECT_EQ( c.back, textOf(String::fromUTF16(buf)) );
	}
}


} // namespace
