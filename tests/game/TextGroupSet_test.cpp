/*
 * Checks game::TextGroupSet against text tables in two forms: the chunked container form and the
 * headerless form. The fixture either runs the content tool on two small source tables or writes
 * hand-built bytes to a temporary file, assembling them with the chunk helpers below. Every test
 * first calls loadLocaleCodes and then loads, gets or releases text groups by locale code. The set
 * keeps only the file name and reads the file again on each load, which the tests that rewrite the
 * file between calls rely on.
 */
#include <game/TextGroupSet.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <ContainerBytes.h>
#include <ErrorText.h>
#include <Qo3dTool.h>
#include <StringText.h>
#include <TempFolder.h>
#include <gtest/gtest.h>

using namespace bytes;

namespace
{
	/** A table of three ids in en_EN and de_DE, made by the content tool. */
	class TextTables : public ::testing::Test
	{
	protected:
		// Holds the table and its source files; each write under a name used before replaces that
		// file.
		TempFolder	folder;

		// Writes an English and a German source table with the same three ids and runs the content
		// tool on them, listing the locales as en_EN then de_DE. An empty options string gives the
		// chunked form and "--headerless" the other form. The literal backslash-n in the sources
		// is expected back as a real newline.
		std::string makeTable( const std::string& name, const std::string& options )
		{
			folder.write( "en.txt", "# English\nHELLO = Hello\nBYE = Good bye\nMULTI = one\\ntwo\n" );
			folder.write( "de.txt", "HELLO = Hallo\nBYE = Tsch\xc3\xbcss\nMULTI = eins\\nzwei\n" );
			// A non-zero exit only marks the test failed; the path is still returned, so the
			// caller goes on with whatever file the tool left.
			EXPECT_EQ( 0, runQo3d("text " + quoted(folder.file(name)) + " en_EN=" + quoted(folder.file("en.txt"))
				+ " de_DE=" + quoted(folder.file("de.txt")) + " " + options) );
			return folder.file( name );
		}

		// Writes hand-built bytes as the table file and returns its path; a later call overwrites
		// the same file.
		std::string writeFile( const std::string& bytes )
		{
			folder.write( "t.qo3d", bytes );
			return folder.file( "t.qo3d" );
		}
	};

	// Reads an id from a group that may be null, since loadTextGroup returns null for a locale
	// whose texts are missing; the "(no group)" marker lets table cases expect that outcome as
	// text.
	std::string text( game::TextGroup* group, const char* id )
	{
		return group ? textOf( group->get(id) ) : "(no group)";
	}

	// LDAT carries the locale codes and LIDS the ids, each as one strings() block.
	std::string ldat( const std::vector<std::string>& codes )		{return chunk( "LDAT", strings(codes) );}
	std::string lids( const std::vector<std::string>& ids )			{return chunk( "LIDS", strings(ids) );}

	// A TXGP body is the texts back to back with no count of its own; the reader pairs them with
	// the ids of the most recent LIDS, as SubChunkRules shows.
	std::string txgp( const std::vector<std::string>& texts )
	{
		std::string body;
		for ( const std::string& t : texts )
			body += utf( t );
		return chunk( "TXGP", body );
	}

	// The TEXT body opens with a 16-bit version; version 1 is read and a version 2 chunk is
	// skipped.
	std::string textChunk( const std::string& subchunks, int version = 1 )
	{
		return chunk( "TEXT", int16(version) + subchunks );
	}
}

TEST_F( TextTables, BothFormsLoadEveryLocale )
{
	// Runs the same checks on both the chunked and the headerless output of the tool.
	for ( const char* options : {"", "--headerless"} )
	{
		game::TextGroupSet set( makeTable("t.qo3d", options).c_str() );
		// Locale codes keep the order the tool was given, so en_EN comes before de_DE even though
		// it sorts after it.
		set.loadLocaleCodes();
		ASSERT_EQ( 2, set.localeCodes().size() ) << options;
		EXPECT_EQ( "en_EN", textOf(set.localeCodes()[0]) );
		EXPECT_EQ( "de_DE", textOf(set.localeCodes()[1]) );

		EXPECT_EQ( "Tsch\xc3\xbcss", text(set.loadTextGroup("de_DE"), "BYE") ) << options;
		// getTextGroup returns the group just loaded without reading again; the escaped newline
		// from the source comes back as a real one.
		EXPECT_EQ( "eins\nzwei", text(set.getTextGroup("de_DE"), "MULTI") ) << options;

		// ALL loads every listed locale and returns the group of the first one listed, here en_EN,
		// after which getTextGroup works for de_DE too.
		game::TextGroup* first = set.loadTextGroup( "ALL" );
		EXPECT_EQ( set.getTextGroup("en_EN"), first ) << options;
		EXPECT_EQ( "Hello", text(first, "HELLO") ) << options;
		EXPECT_EQ( "Hallo", text(set.getTextGroup("de_DE"), "HELLO") ) << options;
	}
}

TEST_F( TextTables, MissingIdReadsAsItselfAndStays )
{
	game::TextGroupSet set( makeTable("t.qo3d", "").c_str() );
	set.loadLocaleCodes();
	game::TextGroup* group = set.loadTextGroup( "en_EN" );
	// A missing id reads as the id itself, and the next call returns the same object, so the group
	// keeps the fallback it made.
	const lang::String& first = group->get( "NOT_THERE" );
	EXPECT_EQ( "NOT_THERE", textOf(first) );
	EXPECT_EQ( &first, &group->get("NOT_THERE") );
}

TEST_F( TextTables, MisuseMessages )
{
	game::TextGroupSet set( makeTable("t.qo3d", "").c_str() );
	set.loadLocaleCodes();
	set.loadTextGroup( "en_EN" );

	// The code is matched exactly: lowercase all is neither the ALL keyword nor a listed locale.
	EXPECT_EQ( "Trying to load TextGroup for language not present in data file. Language: \"all\"",
		thrownMessage<lang::Exception>([&]{set.loadTextGroup("all");}) );
	EXPECT_EQ( "Trying to release TextGroup for language not present in data file. Language: \"fr_FR\"",
		thrownMessage<lang::Exception>([&]{set.releaseTextGroup("fr_FR");}) );
	EXPECT_EQ( "Trying to get TextGroup for language not present in data file. Language: \"fr_FR\"",
		thrownMessage<lang::Exception>([&]{set.getTextGroup("fr_FR");}) );
	// A listed locale that was never loaded gives a different message from an unlisted one.
	EXPECT_EQ( "Trying to get TextGroup for language which is not loaded. Language: \"de_DE\"",
		thrownMessage<lang::Exception>([&]{set.getTextGroup("de_DE");}) );

	set.releaseTextGroup( "de_DE" );	// listed, not loaded: nothing happens
	// After release, getTextGroup fails as it does for a locale never loaded.
	set.releaseTextGroup( "en_EN" );
	EXPECT_EQ( "Trying to get TextGroup for language which is not loaded. Language: \"en_EN\"",
		thrownMessage<lang::Exception>([&]{set.getTextGroup("en_EN");}) );
}

// Here the file itself lists a locale named ALL; loading ALL still returns the first listed group,
// which is that locale's, and loads de_DE as well.
TEST_F( TextTables, ALocaleNamedAllInTheFileIsLoadedOnceAsALocale )
{
	game::TextGroupSet set( writeFile(container(textChunk(ldat({"ALL", "de_DE"}) + lids({"A"})
		+ txgp({"all"}) + txgp({"de"})))).c_str() );
	set.loadLocaleCodes();
	EXPECT_EQ( "all", text(set.loadTextGroup("ALL"), "A") ) << "the first listed locale's group";
	EXPECT_EQ( "de", text(set.getTextGroup("de_DE"), "A") );
}

TEST_F( TextTables, SubChunkRules )
{
	struct Case
	{
		const char*		what;
		std::string		file;
		const char*		locale;
		const char*		id;
		const char*		expected;
	};
	const std::string codes = ldat( {"en_EN", "de_DE"} );
	// Each case builds one container and reads one id from one locale. TXGP chunks go to the
	// listed locales in order, so in the first case the second TXGP belongs to de_DE and uses the
	// id C from the LIDS right before it. A TEXT whose size field says 2 is still read through all
	// its sub-chunks, and a container length of -5 is not rejected.
	const Case cases[] =
	{
		{"second TXGP after another LIDS uses its ids",
			container(textChunk(codes + lids({"A", "B"}) + txgp({"a", "b"}) + lids({"C"}) + txgp({"c"}))), "de_DE", "C", "c"},
		{"repeated id keeps its last text",
			container(textChunk(codes + lids({"A", "A"}) + txgp({"first", "last"}))), "en_EN", "A", "last"},
		{"text chunk size does not bound its sub-chunks",
			container(chunkWithSize("TEXT", 2, int16(1) + codes + lids({"A"}) + txgp({"a"}))), "en_EN", "A", "a"},
		{"a chunk after TEXT is a skipped sub-chunk",
			container(textChunk(codes + lids({"A"})) + chunk("SPRT", int16(1)) + txgp({"a"})), "en_EN", "A", "a"},
		{"version 2 is skipped, the next TEXT is read",
			container(textChunk(ldat({"xx"}) + lids({"A"}) + txgp({"old"}), 2) + textChunk(codes + lids({"A"}) + txgp({"new"}))), "en_EN", "A", "new"},
		{"locale without its TXGP loads nothing",
			container(textChunk(codes + lids({"A"}) + txgp({"a"}))), "de_DE", "A", "(no group)"},
		{"negative header length passes for text tables",
			containerWithLength(-5, textChunk(codes + lids({"A"}) + txgp({"a"}))), "en_EN", "A", "a"},
	};
	// A fresh set is made for each case, since every case writes the same file name.
	for ( const Case& c : cases )
	{
		game::TextGroupSet set( writeFile(c.file).c_str() );
		set.loadLocaleCodes();
		EXPECT_EQ( c.expected, text(set.loadTextGroup(c.locale), c.id) ) << c.what;
	}
}

TEST_F( TextTables, FileFaults )
{
	struct Case
	{
		const char*		what;
		std::string		file;
		const char*		expected;
	};
	const std::string codes = ldat( {"en_EN"} );
	const Case cases[] =
	{
		{"TXGP before any ids", container(textChunk(codes + lids({}) + txgp({"a"}))),
			"Missing LIDS chunk before TXGP chunk in file <file>"},
		{"negative sub-chunk size", container(textChunk(codes + chunkWithSize("LIDS", -20, "") + txgp({"a"}))),
			"Malformed QO3D file: <file>"},
		{"text running past the end", container(textChunk(codes + lids({"A"}) + "TXGP" + int32(9) + int16(40) + "abc")),
			"Unexpected end of file in ByteArrayInputStream."},
		{"headerless with a negative locale block size", int8(0) + int32(-4) + int8(1) + utf("en_EN") + strings({"A"}) + int32(0) + utf("a"),
			"Malformed QO3D file: <file>"},
	};
	for ( const Case& c : cases )
	{
		// The name is kept for the expected message; the faulty bytes are written again once the
		// codes are loaded.
		const std::string name = writeFile( c.file );
		game::TextGroupSet set( name.c_str() );
		// the codes come first, so every case reaches the text reading
		folder.write( "t.qo3d", container(textChunk(codes)) );
		set.loadLocaleCodes();
		folder.write( "t.qo3d", c.file );

		std::string expected = c.expected;
		const size_t at = expected.find( "<file>" );
		if ( at != std::string::npos )
			expected.replace( at, 6, name );
		EXPECT_EQ( expected, thrownMessage<io::IOException>([&]{set.loadTextGroup("en_EN");}) ) << c.what;
	}
}

// A load that throws must not drop the group from the earlier successful load.
TEST_F( TextTables, FailedReloadKeepsTheLoadedGroup )
{
	const std::string good = container( textChunk(ldat({"en_EN"}) + lids({"A"}) + txgp({"kept"})) );
	game::TextGroupSet set( writeFile(good).c_str() );
	set.loadLocaleCodes();
	set.loadTextGroup( "en_EN" );

	// Cutting the last two bytes leaves the final text incomplete, so the reload throws.
	writeFile( good.substr(0, good.size() - 2) );
	EXPECT_THROW( set.loadTextGroup("en_EN"), io::IOException );
	EXPECT_EQ( "kept", text(set.getTextGroup("en_EN"), "A") );
}

TEST_F( TextTables, HeaderlessJumpTablePointsPastEachEntry )
{
	// locale 1's texts start d bytes after the end of its entry; the gap holds junk
	const std::string codes = int8(2) + utf("en_EN") + utf("de_DE");
	// The first locale's texts; the jump table entry for de_DE must skip them and the three junk
	// bytes after them.
	const std::string en = utf("a1") + utf("a2") + utf("a3");
	const std::string file = int8(0x7f) + int32((int)codes.size()) + codes + strings({"X", "Y", "Z"})
		+ int32(4) + int32((int)en.size() + 3) + en + "???" + utf("b1") + utf("b2") + utf("b3");
	game::TextGroupSet set( writeFile(file).c_str() );
	set.loadLocaleCodes();
	// de_DE is loaded before en_EN, so the reader has to seek through the table rather than read
	// the locales in order.
	EXPECT_EQ( "b3", text(set.loadTextGroup("de_DE"), "Z") );
	EXPECT_EQ( "a2", text(set.loadTextGroup("en_EN"), "Y") );
}
