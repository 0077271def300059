// Every generated image file, read as the rendering context reads it: header values,
// then each level compared with the bytes the generator computed for it.
#include <gr/ogles/ImageFileLevels.h>
#include <img/ImageReader.h>
#include <io/IOException.h>
#include <io/std/FileInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <fnmatch.h>
#include <sstream>
#include <string>
#include <vector>
#include <ErrorText.h>
#include <ImageFixtures.h>


using gr::SurfaceFormat;
using img::ImageReader;


namespace
{


// One readable fixture with the header values the reader must report; paletteFormat is NONE except
// where format is P4 or P8, and levels counts mip levels.
struct GoodFile
{
	const char*							name;
	int									width;
	int									height;
	SurfaceFormat::SurfaceFormatType	format;
	SurfaceFormat::SurfaceFormatType	paletteFormat;
	int									levels;
};

// Stands for "no palette" in the table below.
const SurfaceFormat::SurfaceFormatType NONE = SurfaceFormat::SURFACE_UNKNOWN;

// Includes zero-width files, which are read successfully. A 256 x 128 PVR halves down to 1 x 1 in
// 9 steps (256, 128, 64, 32, 16, 8, 4, 2, 1), hence 9 levels. Four-bit PNG palettes are delivered
// expanded (B8G8R8, or A8B8G8R8 with transparency), not as P8.
const GoodFile GOOD_FILES[] =
{
	{"bmp4.bmp",					9, 3,		SurfaceFormat::SURFACE_P4,			SurfaceFormat::SURFACE_X8B8G8R8, 1},
	{"bmp8.bmp",					5, 4,		SurfaceFormat::SURFACE_P8,			SurfaceFormat::SURFACE_X8B8G8R8, 1},
	{"bmp8_os2.bmp",				3, 2,		SurfaceFormat::SURFACE_P8,			SurfaceFormat::SURFACE_X8B8G8R8, 1},
	{"bmp16.bmp",					3, 2,		SurfaceFormat::SURFACE_R5G5B5,		NONE, 1},
	{"bmp24.bmp",					3, 2,		SurfaceFormat::SURFACE_R8G8B8,		NONE, 1},
	{"bmp24_os2.bmp",				3, 2,		SurfaceFormat::SURFACE_R8G8B8,		NONE, 1},
	{"bmp24_topdown.bmp",			3, 2,		SurfaceFormat::SURFACE_R8G8B8,		NONE, 1},
	{"bmp24_wide.bmp",				30000, 2,	SurfaceFormat::SURFACE_R8G8B8,		NONE, 1},
	{"bmp32_no_columns.bmp",		0, 64,		SurfaceFormat::SURFACE_X8R8G8B8,	NONE, 1},
	{"bmp32.bmp",					2, 2,		SurfaceFormat::SURFACE_X8R8G8B8,	NONE, 1},
	{"tga8_cmap.tga",				4, 3,		SurfaceFormat::SURFACE_P8,			SurfaceFormat::SURFACE_X8B8G8R8, 1},
	{"tga16.tga",					3, 2,		SurfaceFormat::SURFACE_R5G5B5,		NONE, 1},
	{"tga16_top.tga",				3, 2,		SurfaceFormat::SURFACE_R5G5B5,		NONE, 1},
	{"tga24.tga",					3, 2,		SurfaceFormat::SURFACE_R8G8B8,		NONE, 1},
	{"tga24_top.tga",				3, 2,		SurfaceFormat::SURFACE_R8G8B8,		NONE, 1},
	{"tga32.tga",					3, 2,		SurfaceFormat::SURFACE_A8R8G8B8,	NONE, 1},
	{"tga32_top.tga",				3, 2,		SurfaceFormat::SURFACE_A8R8G8B8,	NONE, 1},
	{"tga24_rle.tga",				64, 2,		SurfaceFormat::SURFACE_R8G8B8,		NONE, 1},
	{"tga16_no_columns.tga",		0, 2,		SurfaceFormat::SURFACE_R5G5B5,		NONE, 1},
	{"tga32_rle_top.tga",			5, 2,		SurfaceFormat::SURFACE_A8R8G8B8,	NONE, 1},
	{"png_grey8.png",				5, 3,		SurfaceFormat::SURFACE_L8,			NONE, 1},
	{"png_greyalpha8.png",			5, 3,		SurfaceFormat::SURFACE_A8L8,		NONE, 1},
	{"png_rgb8.png",				5, 3,		SurfaceFormat::SURFACE_B8G8R8,		NONE, 1},
	{"png_rgb8_trnskey.png",		5, 3,		SurfaceFormat::SURFACE_B8G8R8,		NONE, 1},
	{"png_rgb8_interlaced.png",		5, 3,		SurfaceFormat::SURFACE_B8G8R8,		NONE, 1},
	{"png_rgb8_interlaced_11x9.png",	11, 9,	SurfaceFormat::SURFACE_B8G8R8,		NONE, 1},
	{"png_rgba8.png",				5, 3,		SurfaceFormat::SURFACE_A8B8G8R8,	NONE, 1},
	{"png_rgba16.png",				5, 3,		SurfaceFormat::SURFACE_A8B8G8R8,	NONE, 1},
	{"png_pal8.png",				5, 3,		SurfaceFormat::SURFACE_P8,			SurfaceFormat::SURFACE_A8R8G8B8, 1},
	{"png_pal8_trns.png",			5, 3,		SurfaceFormat::SURFACE_P8,			SurfaceFormat::SURFACE_A8R8G8B8, 1},
	{"png_pal4.png",				5, 3,		SurfaceFormat::SURFACE_B8G8R8,		NONE, 1},
	{"png_pal4_trns.png",			5, 3,		SurfaceFormat::SURFACE_A8B8G8R8,	NONE, 1},
	{"png_grey1.png",				5, 3,		SurfaceFormat::SURFACE_L8,			NONE, 1},
	{"pvr_pvrtc4_alpha.pvr",		256, 128,	SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP,	NONE, 9},
	{"pvr_pvrtc4.pvr",				256, 128,	SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP,	NONE, 9},
	{"pvr_pvrtc2.pvr",				32, 16,		SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP,	NONE, 1},
	{"pvr_etc1.pvr",				8, 4,		SurfaceFormat::SURFACE_ETC1_RGB_4BPP,	NONE, 2},
	{"pvr_etc1_8x10.pvr",			8, 10,		SurfaceFormat::SURFACE_ETC1_RGB_4BPP,	NONE, 1},
	{"pvr_etc1_no_columns.pvr",		1, 4,		SurfaceFormat::SURFACE_ETC1_RGB_4BPP,	NONE, 1},
	{"pvr_rgba8888.pvr",			4, 4,		SurfaceFormat::SURFACE_A8B8G8R8,	NONE, 3},
	{"pvr_rgb565.pvr",				3, 2,		SurfaceFormat::SURFACE_R5G6B5,		NONE, 1},
	{"pvr_cube.pvr",				2, 2,		SurfaceFormat::SURFACE_A8B8G8R8,	NONE, 2},
	{"ntx_argb.ntx",				4, 2,		SurfaceFormat::SURFACE_A8R8G8B8,	NONE, 1},
	{"ntx_argb_v260_flag0.ntx",		4, 2,		SurfaceFormat::SURFACE_A8R8G8B8,	NONE, 1},
	{"ntx_rgb565.ntx",				3, 2,		SurfaceFormat::SURFACE_R5G6B5,		NONE, 1},
	{"ntx_pal16.ntx",				5, 3,		SurfaceFormat::SURFACE_P8,			SurfaceFormat::SURFACE_A8R8G8B8, 1},
	{"ntx_pal_rgb.ntx",				4, 2,		SurfaceFormat::SURFACE_P8,			SurfaceFormat::SURFACE_R8G8B8, 1},
	{"ntx_packed.ntx",				4, 5,		SurfaceFormat::SURFACE_A8R8G8B8,	NONE, 1},
	{"ntx_packed_pal.ntx",			5, 3,		SurfaceFormat::SURFACE_P8,			SurfaceFormat::SURFACE_A8R8G8B8, 1},
};

// The decoder is picked by guessFileFormat from the name alone, not from the bytes; the reader
// keeps &in, so the stream must outlive the returned reader, which is why callers declare it
// first.
lang::Ptr<ImageReader> openImage( io::InputStream& in, const std::string& name, ImageReader::SizeCheck* check = nullptr )
{
	return new ImageReader( &in, io::guessFileFormat(name.c_str()), check );
}

/** Keeps what the reader showed it, and how often. */
class SeenSize :
	public ImageReader::SizeCheck
{
public:
	// Counts checkSize calls so a test can require exactly one.
	int					calls = 0;
	// -1 marks a field the reader never reported.
	int					width = -1;
	int					height = -1;
	int					levels = -1;
	SurfaceFormat		format;
	SurfaceFormat		paletteFormat;

	// Records the header as seen during construction, which can be compared with what the reader
	// reports afterwards.
	void checkSize( const ImageReader& reader ) override
	{
		++calls;
		width = reader.surfaceWidth();
		height = reader.surfaceHeight();
		levels = reader.mipLevels();
		format = reader.format();
		paletteFormat = reader.paletteFormat();
	}
};

TEST( ImageFiles, ReadEveryKindAndLayout )
{
	const ImageFixtures& files = ImageFixtures::get();
	ASSERT_TRUE( files.ok() );
	for ( const GoodFile& f : GOOD_FILES )
	{
		SCOPED_TRACE( f.name );
		io::FileInputStream in( files.path(f.name).c_str() );
		SeenSize seen;
		lang::Ptr<ImageReader> reader = openImage( in, f.name, &seen );
		// a caller's check sees the header as the reader delivers it, once
		EXPECT_EQ( 1, seen.calls );
		EXPECT_EQ( f.width, seen.width );
		EXPECT_EQ( f.height, seen.height );
		EXPECT_EQ( f.levels, seen.levels );
		EXPECT_EQ( f.format, seen.format.type() );
		EXPECT_EQ( f.paletteFormat, seen.paletteFormat.type() );
		// After construction the reader still reports the same header the check saw.
		EXPECT_EQ( f.width, reader->surfaceWidth() );
		EXPECT_EQ( f.height, reader->surfaceHeight() );
		EXPECT_EQ( f.format, reader->format().type() );
		EXPECT_EQ( f.paletteFormat, reader->paletteFormat().type() );
		EXPECT_EQ( f.levels, reader->mipLevels() );

		const std::string want = files.expected( f.name );
		// deliveryFormat and readLevels decode every level in turn; want holds the generator's
		// bytes for the same levels.
		const std::string got = readLevels( *reader, deliveryFormat(*reader) );
		EXPECT_EQ( want.size(), got.size() );
		// Comparing with == keeps gtest from printing both byte strings, which can be large
		// (bmp24_wide is 30000 pixels wide); the size check above reports the lengths.
		EXPECT_TRUE( want == got ) << "decoded pixels differ";
	}
}

// One fixture the reader must refuse, with a pattern for its exception message.
struct BadFile
{
	const char*	name;
	// "io: " for io::IOException, "lang: " for another lang::Exception; then the message,
	// %s standing for the file's name and * for any text
	const char*	error;
};

// Messages must match exactly apart from %s and *; * covers sizes that depend on the generated
// file. The huge_ entries declare sizes their data cannot hold and are refused before any pixel is
// decoded.
const BadFile BAD_FILES[] =
{
	{"bad_bmp_id.bmp",				"io: BMP %s header corrupted, id invalid"},
	{"bad_bmp_short.bmp",			"io: Failed to read 14 bytes from %s"},
	{"bad_bmp_header52.bmp",		"io: BMP %s header corrupted, header wrong size"},
	{"bad_bmp_header8.bmp",			"io: BMP %s header corrupted, header wrong size"},
	{"bad_bmp_1bit.bmp",			"io: BMP %s header corrupted, invalid bits per pixel (1)"},
	{"bad_bmp_os2_16bit.bmp",		"io: BMP %s header corrupted, invalid bits per pixel (16)"},
	{"bad_bmp_planes.bmp",			"io: BMP %s header corrupted, invalid planes (2)"},
	{"bad_bmp_rle.bmp",				"io: BMP %s header corrupted, invalid compression (1)"},
	{"bad_bmp_colors.bmp",			"io: BMP %s header corrupted, invalid no of used colors (300)"},
	{"bad_bmp_gap.bmp",				"io: BMP %s header corrupted, pixel data offset (58) lies inside the headers"},
	{"bad_bmp_rows.bmp",			"io: Image %s declares 4 x 4 pixels, more than its 12 bytes of data hold"},
	{"bad_tga_4bit.tga",			"io: Invalid bits per pixel in %s"},
	{"bad_tga_cmaptype.tga",		"io: Invalid bits per pixel in %s"},
	{"bad_tga_descriptor.tga",		"io: Invalid bits per pixel in %s"},
	{"bad_tga_rle0.tga",			"io: RLE Targa (%s) not supported with 4-bit images"},
	{"bad_tga_depth0.tga",			"io: Invalid bits per pixel in %s"},
	{"bad_tga_depth40.tga",			"io: Invalid bits per pixel in %s"},
	{"bad_tga_cmapfirst.tga",		"io: Invalid color map length in %s"},
	{"bad_tga_cmaplen.tga",			"io: Invalid color map length in %s"},
	{"bad_tga_cmapnolen.tga",		"io: Invalid color map type in %s"},
	{"bad_tga_cmapbits.tga",		"io: Invalid color map entry size (64 bits) in %s"},
	{"bad_tga_rows.tga",			"io: Failed to read 1 bytes from %s"},
	{"bad_png_signature.png",		"io: png_check_sig failed while loading \"%s\". File is not png?"},
	{"bad_png_short.png",			"io: png_check_sig failed while loading \"%s\". File is not png?"},
	{"bad_png_truncated.png",		"io: Failed to read * bytes from %s"},
	{"bad_png_crc.png",				"io: IHDR: CRC error"},
	{"bad_png_huge.png",			"io: Invalid IHDR data"},
	{"bad_png_wide.png",			"io: PNG \"%s\" declares 1073758208 bytes of rows, more than its * bytes of data can hold"},
	{"bad_pvr_code20.pvr",			"lang: Unsupported surface format 20 while reading PVR texture: %s"},
	{"bad_pvr_truncated.pvr",		"io: Failed to read 4 bytes from %s"},
	{"bad_pvr_header44.pvr",		"io: PVR texture %s has a header of 44 bytes, expected 52"},
	{"bad_pvr_header60.pvr",		"io: PVR texture %s has a header of 60 bytes, expected 52"},
	{"bad_pvr_mipwrap.pvr",			"io: PVR texture %s has an invalid mip-map count (4294967295)"},
	{"bad_pvr_mips40.pvr",			"io: PVR texture %s has an invalid mip-map count (39)"},
	{"bad_pvr_faces0.pvr",			"io: PVR texture %s has an invalid face count (0)"},
	{"bad_pvr_huge.pvr",			"io: PVR texture %s is 1073741824 x 1073741824 pixels, larger than supported"},
	{"bad_pvr_manyfaces.pvr",		"io: PVR texture %s is shorter than its 2147483647 surfaces"},
	{"bad_ntx_v258.ntx",			"io: NTX file %s has incorrect version (258, expected to be from 259 to 260"},
	{"bad_ntx_v261.ntx",			"io: NTX file %s has incorrect version (261, expected to be from 259 to 260"},
	{"bad_ntx_short.ntx",			"io: Failed to read 14 bytes from %s"},
	{"bad_ntx_rows.ntx",			"io: Image %s declares 4 x 4 pixels, more than its 20 bytes of data hold"},
	{"bad_ntx_palette.ntx",			"io: NTX file %s has a palette of 1200 bytes, more than 1024"},
	{"bad_ntx_palette_wide.ntx",	"io: NTX file %s has unsupported surface format (39)"},
	{"bad_ntx_format.ntx",			"io: NTX file %s has unsupported surface format (99)"},
	{"bad_ntx_p4.ntx",				"io: NTX file %s has unsupported surface format (10)"},
	{"bad_ntx_wordcount.ntx",		"io: NTX file %s is corrupted, * packed bytes cannot hold 4294967295 values"},
	{"bad_ntx_fewer.ntx",			"io: NTX file %s is corrupted, its packed body holds 39 of 40 values"},
	{"bad_ntx_packed_cut.ntx",		"io: NTX file %s is corrupted: Huffman16 stream of * bytes ends inside its * packed bits"},
	{"huge_tga_header_only.tga",	"io: Image %s declares 8192 x 8192 pixels, more than its 0 bytes of data hold"},
	{"huge_tga_one_row.tga",		"io: Image %s declares 16384 x 16384 pixels, more than its 65536 bytes of data hold"},
	{"huge_bmp_header_only.bmp",	"io: Image %s declares 16384 x 16384 pixels, more than its 0 bytes of data hold"},
	{"huge_png_65_bytes.png",		"io: PNG \"%s\" declares 268419072 bytes of rows, more than its * bytes of data can hold"},
	// small depths are weighed by their packed rows too
	{"huge_png_1bit_8_bytes.png",	"io: PNG \"%s\" declares 33568767 bytes of rows, more than its * bytes of data can hold"},
	{"huge_ntx_packed_words.ntx",	"io: NTX file %s packs 131072 values, more than its palette and 1 x 1 pixels take"},
	{"bad_ntx_packed_empty.ntx",	"io: NTX file %s is corrupted, 0 packed bytes cannot hold 40 values"},
};

/** Refuses every file once it has seen its header: the reader's own checks are behind it, no pixel read. */
class HeaderReached :
	public ImageReader::SizeCheck
{
public:
	// Carries the header size out of checkSize; it is not a lang::Exception, so it cannot be
	// confused with the reader's own errors.
	struct Reached {int width; int height;};

	void checkSize( const ImageReader& reader ) override
	{
		// Throwing here stops construction right after the reader's own header checks have passed.
		throw Reached{reader.surfaceWidth(), reader.surfaceHeight()};
	}
};

// Valid files whose packed rows come near deflate's ratio and whose surfaces, once palette and
// small depths are expanded, come near MAX_SURFACE_BYTES: the reader's checks pass them (a
// caller's limits bound them), and only the caller's check stops them before the decode.
TEST( ImageFiles, ValidFilesAtTheLimitsPassTheReadersChecks )
{
	const ImageFixtures& files = ImageFixtures::get();
	ASSERT_TRUE( files.ok() );
	struct Case {const char* name; int width; int height;};
	const Case cases[] =
	{
		{"huge_png_palette_8192.png",				8192, 8192},
		{"huge_png_1bit_palette.png",				8192, 8191},
		{"huge_png_1bit_palette_trns.png",			8192, 8191},
		{"huge_png_1bit_grey.png",					16384, 16383},
		{"huge_png_2bit_grey_trns_interlaced.png",	16384, 8191},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.name );
		io::FileInputStream in( files.path(c.name).c_str() );
		HeaderReached check;
		try
		{
			// Returning normally means the check was never reached; a lang::Exception means the
			// reader refused a valid file.
			openImage( in, c.name, &check );
			ADD_FAILURE() << "the caller's check was not called";
		}
		catch ( const HeaderReached::Reached& reached )
		{
			// The header sizes must pass through unchanged up to the caller's check.
			EXPECT_EQ( c.width, reached.width );
			EXPECT_EQ( c.height, reached.height );
		}
		catch ( lang::Exception& e )
		{
			ADD_FAILURE() << "refused: " << messageOf( e );
		}
	}
}

/** What reading the whole file throws, as "io: message" or "lang: message". */
std::string failureOf( const std::string& path, const std::string& name )
{
	try
	{
		// Opening, constructing and decoding all happen inside the try, so a failure at any stage
		// is caught.
		io::FileInputStream in( path.c_str() );
		lang::Ptr<ImageReader> reader = openImage( in, name );
		readLevels( *reader, deliveryFormat(*reader) );
	}
	catch ( io::IOException& e )
	{
		return "io: " + messageOf( e );
	}
	catch ( lang::Exception& e )
	{
		return "lang: " + messageOf( e );
	}
	// Compared against the pattern, this gives a readable failure when a bad file decodes without
	// error.
	return "(no exception)";
}

TEST( ImageFiles, RefuseMalformedFilesWithTheirErrorTexts )
{
	const ImageFixtures& files = ImageFixtures::get();
	ASSERT_TRUE( files.ok() );
	for ( const BadFile& f : BAD_FILES )
	{
		SCOPED_TRACE( f.name );
		const std::string path = files.path( f.name );
		std::string pattern = f.error;
		// Only the first %s is replaced, with the full path, because the messages name the file as
		// it was opened.
		const size_t at = pattern.find( "%s" );
		if ( at != std::string::npos )
			pattern.replace( at, 2, path );
		const std::string got = failureOf( path, f.name );
		// FNM_NOESCAPE keeps backslashes literal, and without FNM_PATHNAME a * also matches '/'. A
		// '?' in a pattern, as in "File is not png?", matches any single character, including the
		// literal one.
		EXPECT_EQ( 0, fnmatch(pattern.c_str(), got.c_str(), FNM_NOESCAPE) ) << "expected: " << pattern << "\n     got: " << got;
	}
}


/** One line of the generator's space.txt: a valid file and what its .expect holds. */
struct SpaceFile
{
	// File name inside the fixture folder.
	std::string	name;
	int			width = 0;
	int			height = 0;
	// For example, a flat 3 x 2 file with 4-byte pixels holds 4 bytes in its .expect, and the
	// decode must produce 24.
	bool		flat = false;	// the .expect holds one pixel, which every pixel repeats
};

std::vector<SpaceFile> spaceFiles( const ImageFixtures& files )
{
	std::vector<SpaceFile> list;
	// Each record is four whitespace-separated tokens: name, width, height and kind.
	std::istringstream lines( readFileBytes(files.path("space.txt")) );
	SpaceFile f;
	std::string kind;
	// Reading stops at the first record that fails to parse, so the list holds only the records
	// before it; f is reused, but every field is overwritten on each successful read.
	while ( lines >> f.name >> f.width >> f.height >> kind )
	{
		// Any kind other than "flat" means the .expect holds every pixel.
		f.flat = kind == "flat";
		list.push_back( f );
	}
	return list;
}

// The generator's table of valid files across each format's space (every bit depth, colour
// type and layout it allows, with and without transparency, interlaced, flat and noisy, one
// pixel and a side at the readers' limit): every one is read in full, through the texture
// loader's size check as the game reads it, to the pixels the generator computed.
TEST( ImageFiles, ReadEveryValidFileOfEachFormatsSpace )
{
	const ImageFixtures& files = ImageFixtures::get();
	ASSERT_TRUE( files.ok() );
	const std::vector<SpaceFile> space = spaceFiles( files );
	// An empty list would pass the loop trivially, so it is rejected first.
	ASSERT_FALSE( space.empty() );
	for ( const SpaceFile& f : space )
	{
		SCOPED_TRACE( f.name );
		try
		{
			io::FileInputStream in( files.path(f.name).c_str() );
			// The same first-level check the texture loader applies, bounded by the reader's
			// maximum dimension.
			gr::ImageFileLevels::FirstLevelCheck check( img::ImageReader::MAX_DIMENSION, f.name.c_str() );
			lang::Ptr<ImageReader> reader = openImage( in, f.name, &check );
			EXPECT_EQ( f.width, reader->surfaceWidth() );
			EXPECT_EQ( f.height, reader->surfaceHeight() );
			const std::string want = files.expected( f.name );
			const std::string got = readLevels( *reader, deliveryFormat(*reader) );
			if ( f.flat )
			{
				EXPECT_EQ( want.size() * f.width * f.height, got.size() );
				size_t at = 0;
				// Steps one pixel at a time and stops at the first mismatch, so at falls short of
				// got.size() if any pixel differs; with zero width or height, both are 0.
				while ( at < got.size() && got.compare(at, want.size(), want) == 0 )
					at += want.size();
				EXPECT_EQ( got.size(), at ) << "decoded pixels differ";
			}
			else
			{
				EXPECT_EQ( want.size(), got.size() );
				EXPECT_TRUE( want == got ) << "decoded pixels differ";
			}
		}
		catch ( lang::Exception& e )
		{
			// Every file in the table is valid, so any refusal is a failure.
			ADD_FAILURE() << "refused: " << messageOf( e );
		}
	}
}


} // namespace
