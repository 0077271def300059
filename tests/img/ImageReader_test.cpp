// The reader's frame: dispatch, delivery paths, the end of the levels and the shared helpers.
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <io/std/FileInputStream.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <ErrorText.h>
#include <ImageFixtures.h>


using gr::SurfaceFormat;
using img::ImageReader;


namespace
{


class ImageReaderTest :
	public ::testing::Test
{
protected:
	// Initialized before SetUp runs, which only checks that the fixtures were generated.
	const ImageFixtures&	m_files = ImageFixtures::get();

	void SetUp() override
	{
		ASSERT_TRUE( m_files.ok() );
	}

	/** One surface of the named file in the given format, rows pitch bytes apart in a buffer first filled with fill. */
	std::string readOne( const char* name, SurfaceFormat fmt, int pitch, int bytes, char fill = 0 )
	{
		io::FileInputStream in( m_files.path(name).c_str() );
		lang::Ptr<ImageReader> reader = new ImageReader( &in, io::guessFileFormat(name) );
		std::string pixels( bytes, fill );
		// No palette buffer and no palette format are passed, so the reader has to deliver direct
		// colour into fmt.
		reader->readSurface( &pixels[0], pitch, reader->surfaceWidth(), reader->surfaceHeight(), fmt, nullptr,
			SurfaceFormat::SURFACE_UNKNOWN );
		return pixels;
	}
};

TEST_F( ImageReaderTest, RefusesKindsItDoesNotRead )
{
	TempFolder dir;
	dir.write( "photo.jpg", std::string("\xFF\xD8\xFF\xE0", 4) );
	io::FileInputStream in( dir.file("photo.jpg").c_str() );
	// The .jpg name selects no supported decoder, so the constructor itself throws, and the
	// message names the stream's path.
	EXPECT_EQ( "Unsupported image file format while reading " + dir.file("photo.jpg"),
		thrownMessage<io::IOException>([&] { ImageReader reader( &in, io::guessFileFormat("photo.jpg") ); }) );
}

TEST_F( ImageReaderTest, RefusesSurfacesPastTheLast )
{
	const struct {const char* name; const char* message;} CASES[] =
	{
		{"bmp24.bmp", "Image has no surface 1, it holds 1"},
		{"ntx_packed.ntx", "Image has no surface 1, it holds 1"},
		{"pvr_rgba8888.pvr", "Image has no surface 3, it holds 3"},
		{"png_rgb8.png", "Image has no surface 1, it holds 1"},
	};
	for ( const auto& c : CASES )
	{
		SCOPED_TRACE( c.name );
		io::FileInputStream in( m_files.path(c.name).c_str() );
		ImageReader reader( &in, io::guessFileFormat(c.name) );
		// Taken before readLevels, because after the last level the reader reports the last
		// level's size; for pvr_rgba8888 that would be 1 x 1, too small a buffer for the call
		// below.
		const int width = reader.surfaceWidth();
		const int height = reader.surfaceHeight();
		readLevels( reader, SurfaceFormat::SURFACE_A8R8G8B8 );
		std::vector<char> pixels( width * height * 4 );
		// Asking for the surface whose index equals the count fails; the PVR file holds 3 levels,
		// the others 1.
		EXPECT_EQ( c.message, thrownMessage<io::IOException>([&] {
			reader.readSurface( pixels.data(), width * 4, width, height, SurfaceFormat::SURFACE_A8R8G8B8, nullptr,
				SurfaceFormat::SURFACE_UNKNOWN );
		}) );
	}
}

TEST_F( ImageReaderTest, KeepsTheLastLevelsSizeAfterTheLastLevel )
{
	io::FileInputStream in( m_files.path("pvr_rgba8888.pvr").c_str() );
	ImageReader reader( &in, io::FILEFORMAT_PVR );
	readLevels( reader, SurfaceFormat::SURFACE_A8R8G8B8 );
	// 4 x 4 with 3 levels halves to 2 x 2 and then 1 x 1, and that last size remains after reading
	// ends.
	EXPECT_EQ( 1, reader.surfaceWidth() );
	EXPECT_EQ( 1, reader.surfaceHeight() );
}

TEST_F( ImageReaderTest, ExpandsNtxPalettesIntoThePaletteFormat )
{
	// R8G8B8 entries: every pixel takes all three bytes of its entry
	const std::string argb = m_files.expected( "ntx_pal_rgb.ntx" );
	std::string want;
	for ( size_t i = 0 ; i < argb.size() ; i += 4 )
		want += argb.substr( i, 3 );
	// 4 pixels of 3 bytes give a pitch of 12; two rows give 24 bytes.
	EXPECT_EQ( want, readOne("ntx_pal_rgb.ntx", SurfaceFormat::SURFACE_R8G8B8, 4 * 3, 4 * 2 * 3) );
}

TEST_F( ImageReaderTest, ReadsNtxRowsApartWhenThePitchIsWider )
{
	// 4 x 2 pixels of 4 bytes in rows 20 bytes apart: the last 4 bytes of each row stay as they were
	const std::string rows = m_files.expected( "ntx_argb.ntx" );
	const std::string want = rows.substr( 0, 16 ) + "\x77\x77\x77\x77" + rows.substr( 16, 16 ) + "\x77\x77\x77\x77";
	// A pitch of 20 is 16 bytes of pixels plus 4 bytes left at the fill value; two rows make 40
	// bytes.
	EXPECT_EQ( want, readOne("ntx_argb.ntx", SurfaceFormat::SURFACE_A8R8G8B8, 20, 40, 0x77) );
}

TEST_F( ImageReaderTest, CopiesPvrtcBytesWhateverFormatIsAsked )
{
	const std::string want = m_files.expected( "pvr_pvrtc2.pvr" );
	// The buffer is sized to the compressed data, and the asked-for A8R8G8B8 format does not
	// change the bytes copied.
	EXPECT_EQ( want, readOne("pvr_pvrtc2.pvr", SurfaceFormat::SURFACE_A8R8G8B8, 32 * 4, (int)want.size()) );
}

TEST( ImageReaderHelpers, ReadExactlyOrFail )
{
	io::ByteArrayInputStream in( "abcdef", 6 );
	// Zeroed and longer than 4, so after the first read it is a terminated string.
	char buf[8] = {0};
	ImageReader::readFully( &in, buf, 4 );
	EXPECT_EQ( std::string("abcd"), buf );
	// Only 2 of the 6 bytes remain, so the second 4-byte read throws, naming the stream's class.
	EXPECT_EQ( "Failed to read 4 bytes from ByteArrayInputStream",
		thrownMessage<io::IOException>([&] { ImageReader::readFully( &in, buf, 4 ); }) );
}

TEST( ImageReaderHelpers, ReadColourMapsAsRedGreenBlueAlpha )
{
	// Two entries are read into 8 bytes, 4 per entry. With 3-byte entries the first and third
	// bytes swap and the fourth is 0; with 4-byte entries the fourth byte is kept.
	const struct {int entrySize; std::string stored; std::string want;} CASES[] =
	{
		{3, "\x01\x02\x03\x04\x05\x06", std::string("\x03\x02\x01\x00\x06\x05\x04\x00", 8)},
		{4, "\x01\x02\x03\x09\x04\x05\x06\x0a", "\x03\x02\x01\x09\x06\x05\x04\x0a"},
		{2, "\x01\x02\x03\x04", std::string("\x00\x02\x01\x00\x00\x04\x03\x00", 8)},
	};
	for ( const auto& c : CASES )
	{
		io::ByteArrayInputStream in( c.stored.data(), (int)c.stored.size() );
		unsigned char colours[8];
		ImageReader::readColorMap( &in, c.entrySize, 2, colours );
		EXPECT_EQ( c.want, std::string((const char*)colours, 8) ) << "entry size " << c.entrySize;
	}
}

TEST( ImageReaderHelpers, DecodeLittleEndianNumbers )
{
	const unsigned char bytes[] = {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFE};
	// At offset 1, bytes 0x34 and 0x12 give 0x1234; at offset 3, the 32-bit read of FF FF FF FE
	// gives 0xFEFFFFFF, the last byte being the most significant.
	EXPECT_EQ( 0x1234, ImageReader::getUInt16LE(bytes, 1) );
	EXPECT_EQ( 0xFFFF, ImageReader::getUInt16LE(bytes, 4) );
	EXPECT_EQ( 0xFFFF1234u, ImageReader::getUInt32LE(bytes, 1) );
	EXPECT_EQ( 0xFEFFFFFFu, ImageReader::getUInt32LE(bytes, 3) );
}


} // namespace
