/*
 * Tests SurfaceFormat, the pixel format type: its table of names, bit sizes and alpha flags, its
 * memory sizes (including block-compressed types and sizes that do not fit an int), and copyPixels
 * between packed, palette, float, half-float and block-compressed types. The helpers le, fromHex
 * and convertRow build little-endian byte buffers and convert a single row, and most tests compare
 * whole byte buffers against them. Block cases come from a fixture file that a Python script
 * writes into a temporary folder at run time. Destination buffers are pre-filled with a marker
 * byte, so any write outside the expected bytes shows up as a mismatch.
 */
#include <gr/SurfaceFormat.h>
#include <gr/HalfFloat.h>
#include <gr/GraphicsException.h>
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


namespace
{


using gr::SurfaceFormat;
typedef std::vector<unsigned char> Bytes;

// A default-constructed format, whose type is SURFACE_UNKNOWN (checked at the end of TypeTable);
// it is passed as the palette format, together with a null palette pointer, wherever a side has no
// palette.
const SurfaceFormat NONE;

// Returns the low `bytes` bytes of v, lowest first, so le(0xF800, 2) is {0x00, 0xF8}; this is how
// packed pixels lie in memory on the little-endian layout these tests expect.
Bytes le( uint32_t v, int bytes )
{
	Bytes b;
	for ( int i = 0 ; i < bytes ; ++i )
		b.push_back( (unsigned char)(v >> (8*i)) );
	return b;
}

// Reads two hex digits per byte; a trailing odd digit is dropped because the loop needs both
// digits of a pair, and a pair that is not hex parses as 0.
Bytes fromHex( const std::string& hex )
{
	Bytes b;
	for ( size_t i = 0 ; i + 1 < hex.size() ; i += 2 )
		b.push_back( (unsigned char)std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16) );
	return b;
}

/** Converts one row of pixels and returns the destination bytes (count * bits / 8, at least one byte). */
Bytes convertRow( SurfaceFormat::SurfaceFormatType dstType, SurfaceFormat::SurfaceFormatType srcType, const Bytes& src, int count )
{
	const SurfaceFormat dst( dstType );
	// Rounds the bit count up to whole bytes: three R5G6B5 pixels are 48 bits, 6 bytes; three P4
	// pixels are 12 bits, (12+7)/8 = 2 bytes.
	Bytes out( (count * dst.bitsPerPixel() + 7) / 8, 0 );
	// The row form of copyPixels takes the destination buffer, palette format and palette, then
	// the same three for the source, and a pixel count.
	dst.copyPixels( out.data(), NONE, nullptr, SurfaceFormat(srcType), src.data(), NONE, nullptr, count );
	return out;
}


// Block types DXT1 and DXT5 report 0 bits per pixel, while the PVRTC and ETC1 types report their 2
// or 4 bits.
TEST( SurfaceFormat, TypeTable )
{
	struct Case { SurfaceFormat::SurfaceFormatType type; const char* name; int bits; bool alpha; };
	const Case cases[] = {
		{ SurfaceFormat::SURFACE_UNKNOWN, "UNKNOWN", 0, false },
		{ SurfaceFormat::SURFACE_R8G8B8, "R8G8B8", 24, false },
		{ SurfaceFormat::SURFACE_A8R8G8B8, "A8R8G8B8", 32, true },
		{ SurfaceFormat::SURFACE_X8B8G8R8, "X8B8G8R8", 32, false },
		{ SurfaceFormat::SURFACE_R5G6B5, "R5G6B5", 16, false },
		{ SurfaceFormat::SURFACE_R6G6B6, "R6G6B6", 32, false },
		{ SurfaceFormat::SURFACE_P4, "P4", 4, false },
		{ SurfaceFormat::SURFACE_A8L8, "A8L8", 16, true },
		{ SurfaceFormat::SURFACE_R5G5B5A1, "R5G5B5A1", 16, true },
		{ SurfaceFormat::SURFACE_A8, "A8", 8, true },
		{ SurfaceFormat::SURFACE_A8R3G2B3, "A8R3G2B3", 16, true },
		{ SurfaceFormat::SURFACE_DXT1, "DXT1", 0, true },
		{ SurfaceFormat::SURFACE_DXT5, "DXT5", 0, true },
		{ SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, "RGB_PVRTC_GL_2BPP", 2, false },
		{ SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, "RGBA_PVRTC_GL_2BPP", 2, true },
		{ SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, "RGBA_PVRTC_GL_4BPP", 4, true },
		{ SurfaceFormat::SURFACE_ETC1_RGB_4BPP, "ETC1_RGB_4BPP", 4, false },
		{ SurfaceFormat::SURFACE_A16B16G16R16F, "A16B16G16R16F", 64, false },
		{ SurfaceFormat::SURFACE_A32B32G32R32F, "A32B32G32R32F", 128, false },
		{ SurfaceFormat::SURFACE_D24, "D24", 24, false },
		{ SurfaceFormat::SURFACE_D24S8, "D24S8", 32, false },
	};
	for ( const Case& c : cases )
	{
		const SurfaceFormat f( c.type );
		EXPECT_STREQ( c.name, f.toString() );
		EXPECT_EQ( c.bits, f.bitsPerPixel() ) << c.name;
		EXPECT_EQ( c.alpha, f.hasAlpha() ) << c.name;
	}
	// FORMATDESC must have one row per type, in enum order, with the row's first value equal to
	// its type; adding a type means updating this count and that table together.
	EXPECT_EQ( 44, int(SurfaceFormat::SURFACE_LAST) );
	for ( int t = 0 ; t < SurfaceFormat::SURFACE_LAST ; ++t )
		EXPECT_EQ( unsigned(t), gr::FORMATDESC[t][0] );
	EXPECT_EQ( SurfaceFormat::SURFACE_UNKNOWN, SurfaceFormat().type() );
}

TEST( SurfaceFormat, MemoryUsage )
{
	struct Case { SurfaceFormat::SurfaceFormatType type; int w, h, bytes; };
	// Block types round up to whole 4x4 blocks: DXT1 5x5 is 2x2 blocks of 8 bytes, 32; ETC1 8x10
	// is 2x3 blocks of 8 bytes, 48. PVRTC has a larger minimum, since 4x4 at 2 bits would be 4
	// bytes but counts as 32. P4 3x3 is 36 bits, giving 4 bytes, so rows are not padded to whole
	// bytes, and R8G8B8 5x1 is 15 bytes with no row alignment.
	const Case cases[] = {
		{ SurfaceFormat::SURFACE_DXT1, 5, 5, 32 },
		{ SurfaceFormat::SURFACE_DXT1, 4, 4, 8 },
		{ SurfaceFormat::SURFACE_DXT3, 5, 5, 64 },
		{ SurfaceFormat::SURFACE_DXT5, 8, 1, 32 },
		{ SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, 4, 4, 32 },
		{ SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, 32, 16, 128 },
		{ SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP, 4, 4, 32 },
		{ SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 2, 2, 8 },
		{ SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 8, 4, 16 },
		{ SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 8, 10, 48 },
		{ SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 5, 1, 16 },
		{ SurfaceFormat::SURFACE_P4, 3, 3, 4 },
		{ SurfaceFormat::SURFACE_R8G8B8, 5, 1, 15 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 3, 2, 24 },
		{ SurfaceFormat::SURFACE_A32B32G32R32F, 2, 2, 64 },
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.bytes, SurfaceFormat(c.type).getMemoryUsage(c.w, c.h) ) << SurfaceFormat(c.type).toString() << " " << c.w << "x" << c.h;
}

// Sizes come from file headers: counted in 64 bits, where the bit count of an 8192-square
// 32-bit surface once wrapped; a byte count that does not fit an int is refused.
TEST( SurfaceFormat, MemoryUsageOfHugeSurfaces )
{
	// 8192x8192 at 32 bits is 2^31 bits, which does not fit a signed 32-bit int, yet the result,
	// 2^28 bytes, is exact.
	EXPECT_EQ( 268435456, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8).getMemoryUsage(8192, 8192) );
	EXPECT_EQ( 1073741824, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8).getMemoryUsage(16384, 16384) );

	struct Case { SurfaceFormat::SurfaceFormatType type; int w, h; };
	// Each of these throws: 65535 squared times 16 bytes is about 6.9e10, 32768 squared times 4 is
	// 2^32, and 2^20 squared in DXT5 blocks is 2^40 bytes; a negative width is refused as well.
	const Case refused[] = {
		{ SurfaceFormat::SURFACE_A32B32G32R32F, 65535, 65535 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 32768, 32768 },
		{ SurfaceFormat::SURFACE_DXT5, 1 << 20, 1 << 20 },
		{ SurfaceFormat::SURFACE_R8G8B8, -1, 4 },
	};
	for ( const Case& c : refused )
		EXPECT_THROW( SurfaceFormat(c.type).getMemoryUsage(c.w, c.h), gr::GraphicsException ) << SurfaceFormat(c.type).toString() << " " << c.w << "x" << c.h;
}

TEST( SurfaceFormat, PackedRowConversions )
{
	// expected values worked out by hand from the channel masks
	struct Case { SurfaceFormat::SurfaceFormatType src; uint32_t in; SurfaceFormat::SurfaceFormatType dst; uint32_t out; };
	// Narrowing keeps the top bits of each channel and widening shifts them up without repeating
	// them. For example, 0x80FF8040 to R5G6B5 is red 0xFF>>3 = 0x1F, green 0x80>>2 = 0x20 and blue
	// 0x40>>3 = 8, so 0xF800|0x0400|0x0008 = 0xFC08. R5G5B5A1 puts alpha in the lowest bit:
	// 0xF800|0x400|0x10|1 = 0xFC11.
	const Case cases[] = {
		{ SurfaceFormat::SURFACE_R5G6B5, 0xF800, SurfaceFormat::SURFACE_A8R8G8B8, 0xFFF80000 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_R5G6B5, 0xFC08 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_A8B8G8R8, 0x804080FF },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_X8R8G8B8, 0xFFFF8040 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_R8G8B8, 0xFF8040 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_B8G8R8, 0x4080FF },
		{ SurfaceFormat::SURFACE_R8G8B8, 0x332211, SurfaceFormat::SURFACE_A8R8G8B8, 0xFF332211 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_A4R4G4B4, 0x8F84 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_R4G4B4A4, 0xF848 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_R5G5B5A1, 0xFC11 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_R3G3B2, 0xF1 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_A8, 0x80 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, 0x80FF8040, SurfaceFormat::SURFACE_R6G6B6, 0xFFFFF810 },	// bits outside the masks are set
		// a 1-bit alpha widens to 128, not 255
		{ SurfaceFormat::SURFACE_A1R5G5B5, 0xFFFF, SurfaceFormat::SURFACE_A8R8G8B8, 0x80F8F8F8 },
		// channels the source lacks come out saturated
		{ SurfaceFormat::SURFACE_L8, 0x7F, SurfaceFormat::SURFACE_A8R8G8B8, 0xFF7F7F7F },
		{ SurfaceFormat::SURFACE_A8, 0x40, SurfaceFormat::SURFACE_A8R8G8B8, 0x40FFFFFF },
		{ SurfaceFormat::SURFACE_R5G6B5, 0x001F, SurfaceFormat::SURFACE_A4R4G4B4, 0xF00F },
	};
	for ( const Case& c : cases )
	{
		// Every type in this list has a whole number of bytes per pixel, so dividing by 8 gives
		// its byte size.
		const int sb = SurfaceFormat(c.src).bitsPerPixel() / 8;
		const int db = SurfaceFormat(c.dst).bitsPerPixel() / 8;
		// Values are compared as little-endian bytes, so an R8G8B8 result of 0xFF8040 means the
		// bytes 40 80 FF.
		EXPECT_EQ( le(c.out, db), convertRow(c.dst, c.src, le(c.in, sb), 1) )
			<< SurfaceFormat(c.src).toString() << " -> " << SurfaceFormat(c.dst).toString();
	}
}

TEST( SurfaceFormat, RowStepsThroughEveryPixel )
{
	Bytes src;
	for ( uint32_t v : {0xFF102030u, 0x00405060u, 0x80708090u} )
	{
		Bytes p = le( v, 4 );
		src.insert( src.end(), p.begin(), p.end() );
	}
	// Dropping alpha takes the low three bytes of each pixel: 0xFF102030 is 30 20 10 FF in memory
	// and becomes 30 20 10, and each source pixel advances by 4 bytes while each destination pixel
	// advances by 3.
	EXPECT_EQ( fromHex("302010605040908070"), convertRow(SurfaceFormat::SURFACE_R8G8B8, SurfaceFormat::SURFACE_A8R8G8B8, src, 3) );
	EXPECT_EQ( fromHex("102030ff405060007080908000"), [&] {
		// One byte larger than three 32-bit pixels; that last byte must stay 0, so the copy writes
		// exactly 12 bytes. 0xFF102030 swizzled to A8B8G8R8 is 0xFF302010, which is 10 20 30 FF in
		// memory.
		Bytes out( 13, 0 );
		SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8).copyPixels( out.data(), NONE, nullptr,
			SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), src.data(), NONE, nullptr, 3 );
		return out;
	}() );
}

TEST( SurfaceFormat, LongRowsAndRectanglesMatchPixelByPixel )
{
	// longer rows and rectangles take a faster path than single pixels; both must agree for every pair
	const int width = 100, height = 3;
	// Three rows of 100 pixels at 4 bytes each, filled by a fixed linear congruential sequence so
	// every run sees the same bytes; each conversion reads only the first sb bytes of each pixel
	// slot.
	Bytes src( width * height * 4 );
	uint32_t seed = 12345;
	for ( unsigned char& b : src )
	{
		seed = seed * 1103515245u + 12345u;
		b = (unsigned char)( seed >> 16 );
	}
	std::vector<SurfaceFormat::SurfaceFormatType> packed;
	// Relies on the enum order from R8G8B8 to A8R3G2B3. The palette types are left out because
	// they need a palette, and P4 also has no whole byte per pixel.
	for ( int t = SurfaceFormat::SURFACE_R8G8B8 ; t <= SurfaceFormat::SURFACE_A8R3G2B3 ; ++t )
		if ( t != SurfaceFormat::SURFACE_P4 && t != SurfaceFormat::SURFACE_P8 )
			packed.push_back( SurfaceFormat::SurfaceFormatType(t) );

	for ( SurfaceFormat::SurfaceFormatType s : packed )
		for ( SurfaceFormat::SurfaceFormatType d : packed )
		{
			const int sb = SurfaceFormat(s).bitsPerPixel() / 8;
			const int db = SurfaceFormat(d).bitsPerPixel() / 8;
			Bytes rect( width * height * db, 0 );
			// The rectangle form takes pitches; here they equal width times pixel size, so the
			// rectangle output must be exactly the single-pixel results laid end to end.
			SurfaceFormat(d).copyPixels( rect.data(), width * db, NONE, nullptr, SurfaceFormat(s), src.data(), width * sb, NONE, nullptr, width, height );
			Bytes row( width * db, 0 );
			SurfaceFormat(d).copyPixels( row.data(), NONE, nullptr, SurfaceFormat(s), src.data(), NONE, nullptr, width );
			Bytes single;
			for ( int i = 0 ; i < width * height ; ++i )
			{
				// The reference result: each pixel converted on its own through the one-pixel row
				// path.
				const Bytes one = convertRow( d, s, Bytes(src.begin() + i*sb, src.begin() + (i+1)*sb), 1 );
				single.insert( single.end(), one.begin(), one.end() );
			}
			ASSERT_EQ( single, rect ) << SurfaceFormat(s).toString() << " -> " << SurfaceFormat(d).toString();
			// The row form converts only the first row, so it must match the first width*db bytes
			// of the reference.
			ASSERT_EQ( Bytes(single.begin(), single.begin() + width * db), row ) << SurfaceFormat(s).toString() << " -> " << SurfaceFormat(d).toString();
		}
}

TEST( SurfaceFormat, SameTypeCopiesBytesUnchanged )
{
	const Bytes src = fromHex( "0123456789abcdef" );
	const Bytes pal = fromHex( "ffffffff" );
	Bytes out( 8, 0 );
	const SurfaceFormat p8( SurfaceFormat::SURFACE_P8 );
	// Both sides are P8, with different palette formats and a real palette, and the index bytes
	// must still come through verbatim, with no palette lookup or remapping.
	p8.copyPixels( out.data(), SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), pal.data(),
		p8, src.data(), SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5), pal.data(), 8 );
	EXPECT_EQ( src, out );
}

TEST( SurfaceFormat, PaletteSources )
{
	const SurfaceFormat argb( SurfaceFormat::SURFACE_A8R8G8B8 );
	Bytes pal;
	for ( uint32_t i = 0 ; i < 256 ; ++i )
	{
		// Entry i is opaque, with red i, green 255-i and blue i, so an index can be read back from
		// the red channel.
		Bytes e = le( 0xFF000000u | (i << 16) | ((255 - i) << 8) | i, 4 );
		pal.insert( pal.end(), e.begin(), e.end() );
	}
	// P8: one index a byte
	Bytes out( 4, 0 );
	const Bytes p8 = { 0xF8, 0x08 };
	SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5).copyPixels( out.data(), NONE, nullptr,
		SurfaceFormat(SurfaceFormat::SURFACE_P8), p8.data(), argb, pal.data(), 2 );
	// 0xF8: r 248, g 7, b 248 -> F800 | 0020 | 1F; 0x08: r 8, g 247, b 8 -> 0800 | 07A0 | 01
	EXPECT_EQ( fromHex("3ff8a10f"), out );

	// P4: the high nibble is the first pixel of a byte
	Bytes out4( 12, 0 );
	const Bytes p4 = { 0x1F, 0x20 };
	// Three P4 pixels: 0x1F gives indices 1 and 15, and the high nibble of 0x20 gives index 2; the
	// low nibble of 0x20 is never read.
	argb.copyPixels( out4.data(), NONE, nullptr, SurfaceFormat(SurfaceFormat::SURFACE_P4), p4.data(), argb, pal.data(), 3 );
	EXPECT_EQ( fromHex("01fe01ff" "0ff00fff" "02fd02ff"), out4 );
}

TEST( SurfaceFormat, PaletteDestinationsPickNearestEntry )
{
	const SurfaceFormat argb( SurfaceFormat::SURFACE_A8R8G8B8 );
	// All 256 entries start as 0, so every entry not set below is transparent black and competes
	// in the search.
	Bytes pal( 256*4, 0 );
	auto setEntry = [&]( int i, uint32_t v ) {Bytes e = le(v, 4); std::copy( e.begin(), e.end(), pal.begin() + 4*i );};
	setEntry( 3, 0xFF112233 );
	setEntry( 7, 0xFF112233 );
	setEntry( 9, 0xFFF0F0F0 );
	setEntry( 12, 0x80000000 );

	struct Case { uint32_t in; int index; };
	// A white input is nearer to 0xF0F0F0 than to black or to 0x112233. 0x70000000 differs from
	// entry 12 by 0x10 in alpha and from black by 0x70, so entry 12 wins. A transparent black
	// input matches many zero entries, and the lowest index wins.
	const Case cases[] = {
		{ 0xFF112233, 3 },		// exact twice: the first wins
		{ 0xFFFFFFFF, 9 },		// nearest, not exact
		{ 0x70000000, 12 },		// alpha counts in the distance
		{ 0x00000000, 0 },		// entry 0 is transparent black
	};
	for ( const Case& c : cases )
	{
		// The byte starts as 0xAA, so the result 0 proves the index was written rather than left
		// over.
		Bytes out( 1, 0xAA );
		SurfaceFormat(SurfaceFormat::SURFACE_P8).copyPixels( out.data(), argb, pal.data(), argb, le(c.in, 4).data(), NONE, nullptr, 1 );
		EXPECT_EQ( c.index, out[0] ) << std::hex << c.in;
	}

	// P4 writes the low nibble first and keeps the other one; an odd count stops inside its byte
	Bytes src;
	for ( uint32_t v : {0xFFF0F0F0u, 0xFF112233u, 0xFFF0F0F0u} )
	{
		Bytes p = le( v, 4 );
		src.insert( src.end(), p.begin(), p.end() );
	}
	Bytes out4 = { 0xAA, 0xAA, 0xAA };
	SurfaceFormat(SurfaceFormat::SURFACE_P4).copyPixels( out4.data(), argb, pal.data(), argb, src.data(), NONE, nullptr, 3 );
	// The indices are 9, 3, 9. Byte 0 gets 9 in its low nibble and then 3 in its high nibble,
	// giving 0x39. Byte 1 gets 9 in its low nibble and keeps its high 0xA, giving 0xA9. Byte 2 is
	// not touched.
	EXPECT_EQ( fromHex("39a9aa"), out4 );
}

TEST( SurfaceFormat, FloatConversions )
{
	const Bytes argb = le( 0x80FF3300, 4 );
	Bytes out( 16, 0 );
	SurfaceFormat(SurfaceFormat::SURFACE_A32B32G32R32F).copyPixels( out.data(), NONE, nullptr,
		SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), argb.data(), NONE, nullptr, 1 );
	float f[4];
	std::memcpy( f, out.data(), 16 );
	// The four floats lie in memory as red, green, blue, alpha: 0xFF is 1.0, 0x33 is 51/255 = 0.2,
	// and alpha 0x80 is 128/255.
	EXPECT_FLOAT_EQ( 1.f, f[0] );
	EXPECT_FLOAT_EQ( 0.2f, f[1] );
	EXPECT_FLOAT_EQ( 0.f, f[2] );
	EXPECT_NEAR( 128.f/255.f, f[3], 1e-6f );

	// half precision: 1.0 is 0x3C00, 0.2 rounds to 0x3266 and 128/255 to 0x3804
	Bytes half( 8, 0 );
	SurfaceFormat(SurfaceFormat::SURFACE_A16B16G16R16F).copyPixels( half.data(), NONE, nullptr,
		SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), argb.data(), NONE, nullptr, 1 );
	// Halves are stored little-endian: 0x3C00, 0x3266, 0x0000 and 0x3804, in the same red, green,
	// blue, alpha order.
	EXPECT_EQ( fromHex("003c663200000438"), half );

	// a float source without alpha reads as opaque, missing colours as 0
	float quarter = .25f;
	Bytes r32( 4 );
	std::memcpy( r32.data(), &quarter, 4 );
	Bytes wide( 8, 0xAA );
	SurfaceFormat(SurfaceFormat::SURFACE_A16B16G16R16F).copyPixels( wide.data(), NONE, nullptr,
		SurfaceFormat(SurfaceFormat::SURFACE_R32F), r32.data(), NONE, nullptr, 1 );
	// R32F 0.25 becomes half 0x3400 for red, green and blue become 0, and alpha becomes 1.0
	// (0x3C00); all 8 bytes of the 0xAA fill are overwritten.
	EXPECT_EQ( fromHex("00340000000000" "3c"), wide );
}

TEST( SurfaceFormat, HalfFloats )
{
	struct Case { float f; uint16_t h; };
	// 65504 is the largest finite half and 1e6 saturates to infinity, 0x7C00. 5.96e-8 is the
	// smallest subnormal and 6.1e-5 the smallest normal. Each value must also survive a round trip
	// through halfToFloat.
	const Case cases[] = {
		{ 0.f, 0x0000 }, { -0.f, 0x8000 }, { 1.f, 0x3C00 }, { -2.f, 0xC000 }, { 65504.f, 0x7BFF },
		{ 1e6f, 0x7C00 }, { 5.9604645e-8f, 0x0001 }, { 6.1035156e-5f, 0x0400 }, { 0.333333343f, 0x3555 },
	};
	for ( const Case& c : cases )
	{
		EXPECT_EQ( c.h, gr::floatToHalf(c.f) ) << c.f;
		EXPECT_EQ( c.h, gr::floatToHalf(gr::halfToFloat(c.h)) );
	}
	EXPECT_TRUE( std::isinf(gr::halfToFloat(0x7C00)) );
	EXPECT_TRUE( std::isnan(gr::halfToFloat(0x7E00)) );
	// A NaN must keep the all-ones exponent; the mantissa bits are not checked.
	EXPECT_EQ( 0x7C00 & gr::floatToHalf(std::nanf("")), 0x7C00 );
}

TEST( SurfaceFormat, DxtBlockColors )
{
	// Colour 0 is 0xF800 (red) and colour 1 is 0x001F (blue). Because colour 0 is larger, the
	// block uses four colours: c2 = (2*c0+c1)/3 gives red 0xAA and blue 0x55, and c3 is the
	// reverse.
	const gr::DXTColBlock fourColours = { {0x00, 0xF8}, {0x1F, 0x00}, {0, 0, 0, 0} };
	unsigned c[4];
	gr::getBlockColorsA8R8G8B8( &fourColours, c );
	EXPECT_EQ( 0xFFFF0000u, c[0] );
	EXPECT_EQ( 0xFF0000FFu, c[1] );
	EXPECT_EQ( 0xFFAA0055u, c[2] );
	EXPECT_EQ( 0xFF5500AAu, c[3] );

	// Equal endpoints select the three-colour mode: c2 is their average and c3 is 0, fully
	// transparent. Green 1 in six bits widens by shift to 0x04.
	const gr::DXTColBlock equal = { {0x20, 0x00}, {0x20, 0x00}, {0, 0, 0, 0} };
	gr::getBlockColorsA8R8G8B8( &equal, c );
	EXPECT_EQ( 0xFF000400u, c[0] );
	EXPECT_EQ( 0xFF000400u, c[2] );
	EXPECT_EQ( 0u, c[3] );
}


/** One case of the block fixture that tools/gen_block_pixels.py writes. */
struct BlockCase
{
	std::string	name;
	std::string	format;
	int			width = 0;
	int			height = 0;
	int			pitch = 0;
	Bytes		src;
	Bytes		expected;
};

// Runs the generator script through the shell into a temporary file and parses one case per line,
// as seven whitespace-separated fields. If the script fails, the EXPECT records the failure and
// the missing file yields no cases, which the size check in the caller then reports.
std::vector<BlockCase> loadBlockCases()
{
	TempFolder folder;
	const std::string file = folder.file( "blocks.txt" );
	const std::string cmd = std::string("python3 ") + QO_TEST_TOOLS_DIR + "/gen_block_pixels.py " + file;
	EXPECT_EQ( 0, std::system(cmd.c_str()) );
	std::vector<BlockCase> cases;
	std::ifstream in( file );
	std::string line;
	while ( std::getline(in, line) )
	{
		std::istringstream fields( line );
		BlockCase c;
		std::string src, expected;
		fields >> c.name >> c.format >> c.width >> c.height >> c.pitch >> src >> expected;
		c.src = fromHex( src );
		c.expected = fromHex( expected );
		cases.push_back( c );
	}
	return cases;
}

// Any name that is not one of the DXT names maps to ETC1.
SurfaceFormat::SurfaceFormatType blockType( const std::string& name )
{
	if ( name == "DXT1" ) return SurfaceFormat::SURFACE_DXT1;
	if ( name == "DXT3" ) return SurfaceFormat::SURFACE_DXT3;
	if ( name == "DXT5" ) return SurfaceFormat::SURFACE_DXT5;
	return SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
}

TEST( SurfaceFormat, BlockDecodingStaysInsideTheImage )
{
	const std::vector<BlockCase> cases = loadBlockCases();
	ASSERT_EQ( 13u, cases.size() );
	const unsigned char fill = 0xCD;
	for ( const BlockCase& c : cases )
	{
		// the source buffer has exactly the blocks, the destination rows an odd padding and a guard after the last row
		const Bytes src( c.src );
		// A pitch of 4*width+3 is odd and not block-aligned, so a decoder that writes whole 4x4
		// blocks or assumes a packed pitch overwrites padding that must keep the fill byte.
		const int pitch = c.width * 4 + 3;
		Bytes dst( size_t(pitch) * c.height + 16, fill );
		SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8).copyPixels( dst.data(), pitch, NONE, nullptr,
			SurfaceFormat(blockType(c.format)), src.data(), c.pitch, NONE, nullptr, c.width, c.height );

		Bytes pixels;
		for ( int y = 0 ; y < c.height ; ++y )
		{
			pixels.insert( pixels.end(), dst.begin() + y*pitch, dst.begin() + y*pitch + c.width*4 );
			for ( int k = c.width*4 ; k < pitch ; ++k )
				EXPECT_EQ( fill, dst[y*pitch + k] ) << c.name << " row " << y;
		}
		EXPECT_EQ( c.expected, pixels ) << c.name;
		// The 16 guard bytes after the last row catch writes for block rows below the image
		// height, such as the last 2 rows of a 6-row image split into 4-row blocks.
		for ( size_t k = size_t(pitch) * c.height ; k < dst.size() ; ++k )
			EXPECT_EQ( fill, dst[k] ) << c.name;
	}
}

TEST( SurfaceFormat, BlockDecodingIntoOtherFormats )
{
	const std::vector<BlockCase> cases = loadBlockCases();
	for ( const BlockCase& c : cases )
	{
		if ( c.name != "dxt1_5x6" && c.name != "etc1_6x5" )
			continue;
		// R5G6B5 with an odd pitch: each pixel equals the row conversion of the decoded colour
		const int pitch = c.width * 2 + 1;
		Bytes dst( size_t(pitch) * c.height, 0xCD );
		SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5).copyPixels( dst.data(), pitch, NONE, nullptr,
			SurfaceFormat(blockType(c.format)), c.src.data(), c.pitch, NONE, nullptr, c.width, c.height );
		for ( int y = 0 ; y < c.height ; ++y )
		{
			const Bytes argb( c.expected.begin() + y*c.width*4, c.expected.begin() + (y+1)*c.width*4 );
			const Bytes expected = convertRow( SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_A8R8G8B8, argb, c.width );
			EXPECT_EQ( expected, Bytes(dst.begin() + y*pitch, dst.begin() + y*pitch + c.width*2) ) << c.name;
			EXPECT_EQ( 0xCD, dst[y*pitch + c.width*2] ) << c.name;
		}
	}
}

TEST( SurfaceFormat, UnsupportedConversionsWriteNothing )
{
	const Bytes src( 64, 0x55 );
	struct Case { SurfaceFormat::SurfaceFormatType dst, src; };
	// Encoding into DXT1 or ETC1 and decoding from PVRTC are not supported, so each copy must
	// return without writing any byte of the destination.
	const Case cases[] = {
		{ SurfaceFormat::SURFACE_DXT1, SurfaceFormat::SURFACE_A8R8G8B8 },
		{ SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP },
		{ SurfaceFormat::SURFACE_ETC1_RGB_4BPP, SurfaceFormat::SURFACE_R5G6B5 },
	};
	for ( const Case& c : cases )
	{
		Bytes dst( 64, 0xCD );
		SurfaceFormat(c.dst).copyPixels( dst.data(), 16, NONE, nullptr, SurfaceFormat(c.src), src.data(), 16, NONE, nullptr, 4, 4 );
		EXPECT_EQ( Bytes(64, 0xCD), dst );
	}
}


} // namespace
