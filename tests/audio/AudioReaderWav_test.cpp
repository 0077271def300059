/*
 * Runs the WAV and raw PCM paths of AudioReader on byte strings that the WavBytes helpers build in
 * memory. `headerOf` reads a file into a `Header`, and `expectHeader` compares it field by field
 * with a case label. The tests cover how the reader walks RIFF chunks to find `fmt ` and `data`,
 * which inputs it refuses and with what message, how a raw stream takes its format from a
 * configuration, and how reads are clipped to the data chunk.
 */
#include <audio/AudioReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <ErrorText.h>
#include <WavBytes.h>
#include <gtest/gtest.h>
#include <string>


namespace
{


using namespace wavbytes;

// A PCM fmt chunk of 2 channels, 22050 Hz and 16 bits, which is 24 bytes with its chunk header.
const std::string FMT16 = chunk( "fmt ", fmtBody(1, 2, 22050, 16) );


struct Header
{
	int		channels;
	int		rate;
	int		bits;
	int		align;
	int		dataOffset;
	int		dataSize;
};

// `want.dataOffset` is the byte offset of the data samples within the whole file.
struct HeaderCase
{
	const char*		what;
	std::string		file;
	Header			want;
};

/** Reads the header of the bytes as a WAV file. */
Header headerOf( const std::string& file )
{
	io::ByteArrayInputStream in( file.data(), int(file.size()) );
	audio::AudioReader reader( &in, io::FILEFORMAT_WAV );
	return Header{ reader.channels(), reader.sampleRate(), reader.bitsPerSample(), reader.blockAlign(),
		reader.dataOffset(), reader.dataSize() };
}

void expectHeader( const Header& want, const Header& got, const char* what )
{
	EXPECT_EQ( want.channels, got.channels ) << what;
	EXPECT_EQ( want.rate, got.rate ) << what;
	EXPECT_EQ( want.bits, got.bits ) << what;
	EXPECT_EQ( want.align, got.align ) << what;
	EXPECT_EQ( want.dataOffset, got.dataOffset ) << what;
	EXPECT_EQ( want.dataSize, got.dataSize ) << what;
}


TEST( AudioReaderWav, FindsFormatAndDataThroughTheChunks )
{
	const std::string data = rampBytes( 100 );
	const std::string list = chunk( "LIST", std::string(26, 'x') );
	const std::string odd = chunk( "note", "abc" );
	const HeaderCase CASES[] =
	{
		{"minimal", pcmWav(2, 22050, 16, data), {2, 22050, 16, 4, 44, 100}},
		{"LIST chunk of 26 bytes before the data",
			riff(FMT16 + list + chunk("data", data)), {2, 22050, 16, 4, 78, 100}},
		{"odd chunk with its pad byte",
			riff(FMT16 + odd + std::string(1, '\0') + chunk("data", data)), {2, 22050, 16, 4, 56, 100}},
		{"odd chunk written without a pad byte",
			riff(FMT16 + odd + chunk("data", data)), {2, 22050, 16, 4, 55, 100}},
		{"fmt of 18 bytes",
			riff(chunk("fmt ", fmtBody(1, 1, 11025, 8, le16(0))) + chunk("data", data)), {1, 11025, 8, 1, 46, 100}},
		{"fmt of 300 bytes",
			riff(chunk("fmt ", fmtBody(1, 1, 8000, 16, std::string(284, '\x7f'))) + chunk("data", data)),
			{1, 8000, 16, 2, 328, 100}},
		{"data longer than the file", riff(FMT16 + chunk("data", data, 5000)), {2, 22050, 16, 4, 44, 100}},
		{"a later fmt overwrites the first",
			riff(FMT16 + chunk("fmt ", fmtBody(1, 1, 44100, 8)) + chunk("data", data)), {1, 44100, 8, 1, 68, 100}},
		{"no data chunk", riff(FMT16), {2, 22050, 16, 4, 0, 0}},
	};
	for ( const HeaderCase& c : CASES )
		expectHeader( c.want, headerOf(c.file), c.what );
}

TEST( AudioReaderWav, RefusesWhatItCannotPlay )
{
	struct Case
	{
		const char*		what;
		std::string		file;
		std::string		message;
	};
	const std::string data = chunk( "data", rampBytes(8) );
	const Case CASES[] =
	{
		{"float", riff(chunk("fmt ", fmtBody(3, 1, 8000, 32)) + data), "WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x3"},
		{"MPEG layer 3", riff(chunk("fmt ", fmtBody(85, 1, 8000, 0)) + data), "WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x55"},
		{"extensible", riff(chunk("fmt ", fmtBody(0xfffe, 2, 8000, 16, std::string(24, '\0'))) + data),
			"WAV was not PCM! RIFF AudioEncoding TwoCC value: 0xfffe"},
		{"fmt missing", riff(data), "Missing fmt chunk before data chunk in wav file"},
		{"not RIFF", "RIFX" + pcmWav(1, 8000, 8, "").substr(4), "Only RIFF/WAVE sounds are currently supported"},
		{"not WAVE", "RIFF" + le32(4) + "AVI " + FMT16 + data, "Only RIFF/WAVE sounds are currently supported"},
		{"fmt of 12 bytes", riff(chunk("fmt ", fmtBody(1, 1, 8000, 8).substr(0, 12)) + data),
			"Too short fmt chunk (12 bytes) while reading ByteArrayInputStream"},
		{"fmt cut by the end of the file", riff(chunk("fmt ", fmtBody(1, 1, 8000, 8))).substr(0, 30),
			"Too short fmt chunk (10 bytes) while reading ByteArrayInputStream"},
		{"header shorter than 12 bytes", "RIFF" + le32(0), "Failed to read 12 bytes from ByteArrayInputStream"},
		{"chunk header cut short", riff(FMT16 + "dat"), "Failed to read 8 bytes from ByteArrayInputStream"},
		{"data size above 2^31", riff(FMT16 + chunk("data", "", 0x80000000u)),
			"Invalid size of chunk \"data\" while reading ByteArrayInputStream"},
		{"other chunk size above 2^31", riff(FMT16 + chunk("LIST", "", 0xfffffff0u) + data),
			"Invalid size of chunk \"LIST\" while reading ByteArrayInputStream"},
	};
	for ( const Case& c : CASES )
		EXPECT_EQ( c.message, thrownMessage<lang::Exception>([&]{headerOf(c.file);}) ) << c.what;
}

TEST( AudioReaderWav, RawStreamTakesItsFormatFromTheConfiguration )
{
	// These bytes have no header, so all 1000 of them are sample data starting at offset 0.
	const std::string bytes = rampBytes( 1000 );
	io::ByteArrayInputStream in( bytes.data(), int(bytes.size()) );
	const audio::AudioConfiguration config = {2, 16, 22050};
	audio::AudioReader reader( &in, config );
	EXPECT_EQ( 1, reader.audioFormat() );
	EXPECT_EQ( 4, reader.blockAlign() );
	// 22050 frames × 4 bytes (2 channels × 16 bits / 8) = 88200 bytes a second.
	EXPECT_EQ( 88200, reader.byteRate() );
	EXPECT_EQ( 1000, reader.dataSize() );
	EXPECT_EQ( 0, reader.dataOffset() );
}

TEST( AudioReaderWav, ReadsDataAtAnyPositionUpToItsEnd )
{
	// The trailing LIST chunk must not be read as samples.
	const std::string file = riff( FMT16 + chunk("data", rampBytes(1000)) + chunk("LIST", "trailer") );
	io::ByteArrayInputStream in( file.data(), int(file.size()) );
	audio::AudioReader reader( &in, io::FILEFORMAT_WAV );

	struct Case
	{
		int		position;
		int		n;
		int		want;
	};
	// A read is clipped at the end of the 1000-byte data chunk: 990 + 100 gives 10 bytes.
	// Positions at or past the end, and negative positions, give 0.
	const Case CASES[] = { {0, 10, 10}, {500, 100, 100}, {990, 100, 10}, {1000, 100, 0}, {1200, 10, 0}, {-5, 10, 0} };
	for ( const Case& c : CASES )
	{
		unsigned char buf[128] = {0};
		EXPECT_EQ( c.want, reader.readData(buf, c.position, c.n) ) << c.position;
		if ( c.want > 0 )
		{
			// The ramp's byte at index i is i & 0xff, so the first byte shows where the read
			// started.
			EXPECT_EQ( c.position & 0xff, buf[0] ) << c.position;
		}
	}
}

TEST( AudioReaderWav, ImageNamesAreNoSound )
{
	// Choosing an image format is refused before any bytes are read as audio.
	io::ByteArrayInputStream in( "abc", 3 );
	EXPECT_EQ( "Unsupported audio file format while reading ByteArrayInputStream",
		thrownMessage<io::IOException>([&]{audio::AudioReader reader( &in, io::FILEFORMAT_PNG );}) );
}

TEST( AudioReaderWav, ReadFullyRefusesAShortRead )
{
	io::ByteArrayInputStream in( "0123456789", 10 );
	char buf[12];
	EXPECT_EQ( "Failed to read 12 bytes from ByteArrayInputStream",
		thrownMessage<io::IOException>([&]{audio::AudioReader::readFully( &in, buf, 12 );}) );
}


} // namespace
