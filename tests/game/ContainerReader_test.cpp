/*
 * Checks ContainerReader framing by writing byte strings to a temporary file and recording,
 * through walk, either the chunks the reader visits or the error it throws. walk swaps the
 * temporary folder path for <dir> so that the expected messages stay fixed.
 */
#include <game/ContainerReader.h>
#include <io/IOException.h>
#include <ContainerBytes.h>
#include <ErrorText.h>
#include <TempFolder.h>
#include <gtest/gtest.h>

using namespace bytes;

namespace
{
	std::string tagText( int tag )
	{
		// A tag is four bytes packed into an int, most significant byte first.
		return std::string{ char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag) };
	}

	/**
	 * The chunks a reader visits as "TAG:size" words, reading bodyBytes of
	 * each body before moving on, or "headerless", or the error's message.
	 */
	std::string walk( const std::string& file, game::ContainerReader::LengthCheck check, int bodyBytes = 0 )
	{
		TempFolder folder;
		folder.write( "c.qo3d", file );
		try
		{
			game::ContainerReader reader( folder.file("c.qo3d").c_str() );
			// A file without the container magic is reported by readHeader returning false, not by
			// an exception.
			if ( !reader.readHeader(check) )
				return "headerless";
			std::string seen;
			int tag, size;
			while ( reader.nextChunk(&tag, &size) )
			{
				seen += (seen.empty() ? "" : " ") + tagText(tag) + ":" + std::to_string(size);
				// bodyBytes must not exceed this 64-byte buffer.
				char body[64];
				if ( bodyBytes > 0 )
					reader.in().read( body, bodyBytes );
				// endChunk moves the stream to the chunk's end by its size, whatever the body
				// read, as both body-reading cases show.
				reader.endChunk();
			}
			return seen;
		}
		catch ( io::IOException& e )
		{
			std::string msg = messageOf( e );
			const size_t folderAt = msg.find( folder.path() );
			if ( folderAt != std::string::npos )
				msg.replace( folderAt, folder.path().size(), "<dir>" );
			return msg;
		}
	}

	const auto UNSIGNED = game::ContainerReader::LENGTH_UNSIGNED;
	const auto SIGNED = game::ContainerReader::LENGTH_SIGNED;

	struct FramingCase
	{
		const char*		what;
		std::string		file;
		game::ContainerReader::LengthCheck	check;
		int				bodyBytes;
		const char*		expected;
	};
}

TEST( ContainerReader, FramingTable )
{
	const std::string sprt = chunk( "SPRT", int16(1) + "ab" );
	const std::string other = chunk( "XXXX", "12345" );
	// sprt's body is an int16 and two bytes, so its size is 4. A container length smaller than the
	// rest is ignored and a larger one is malformed. With the top bit set, only the signed check
	// accepts the length. A chunk size past the end is listed and then ends the walk without
	// error, while a negative size throws.
	const FramingCase cases[] =
	{
		{"empty container", container(""), UNSIGNED, 0, ""},
		{"length larger than the rest", containerWithLength(5, "ab"), UNSIGNED, 0, "Malformed QO3D file: <dir>/c.qo3d"},
		{"smaller length still reads to the end", containerWithLength(0, sprt + sprt), UNSIGNED, 0, "SPRT:4 SPRT:4"},
		{"top bit set fails unsigned", containerWithLength(int32_t(0x80000000), sprt), UNSIGNED, 0, "Malformed QO3D file: <dir>/c.qo3d"},
		{"top bit set passes signed", containerWithLength(int32_t(0x80000000), sprt), SIGNED, 0, "SPRT:4"},
		{"-1 passes signed", containerWithLength(-1, sprt), SIGNED, 0, "SPRT:4"},
		{"other kind between two wanted ones", container(sprt + other + sprt), UNSIGNED, 0, "SPRT:4 XXXX:5 SPRT:4"},
		{"skip past the end stops quietly", container(sprt + chunkWithSize("XXXX", 1000, "abc")), UNSIGNED, 0, "SPRT:4 XXXX:1000"},
		{"largest size stops quietly", container(chunkWithSize("XXXX", 0x7fffffff, "abc")), UNSIGNED, 0, "XXXX:2147483647"},
		{"negative size is malformed", container(sprt + chunkWithSize("XXXX", -8, "") + sprt), UNSIGNED, 0, "Malformed QO3D file: <dir>/c.qo3d"},
		{"body reading fewer bytes than its size", container(other + sprt), UNSIGNED, 2, "XXXX:5 SPRT:4"},
		{"body reading more bytes than its size", container(chunk("XXXX", "") + sprt), UNSIGNED, 6, "XXXX:0 SPRT:4"},
		{"headerless", int16(3) + "img", UNSIGNED, 0, "headerless"},
		{"truncated chunk header", container("SPRT" + int16(0)), UNSIGNED, 0, "Unexpected end of file in ByteArrayInputStream."},
	};
	for ( const FramingCase& c : cases )
		EXPECT_EQ( c.expected, walk(c.file, c.check, c.bodyBytes) ) << c.what;
}

TEST( ContainerReader, MissingFileFailsToOpen )
{
	TempFolder folder;
	const std::string name = folder.file( "none.qo3d" );
	// The constructor opens the file and throws at once when it is missing.
	EXPECT_EQ( "Failed to open " + name, thrownMessage<io::IOException>([&]{game::ContainerReader reader(name.c_str());}) );
}
