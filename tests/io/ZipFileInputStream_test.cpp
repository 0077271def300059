// Archives are made at test time by the 7z command, by tools/zipfixture.py and, for
// 7z headers that lie, by tools/make_hostile_7z.py.
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <io/ZipEntryInputStream.h>
#include <io/ZipFileInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <ErrorText.h>
#include <TempFolder.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>


namespace
{


namespace fs = std::filesystem;

using Contents = std::map<std::string, std::string>;

const int SEVEN_ZIP_KIND = 0;
const int ZIP_KIND = 1;

std::string pseudoRandomBytes( size_t size, unsigned seed )
{
	std::string bytes( size, '\0' );
	for ( char& c : bytes )
	{
		seed = seed * 1103515245u + 12345u;
		c = (char)( seed >> 16 );
	}
	return bytes;
}

std::string textLines( int count )
{
	std::string text;
	for ( int i = 0 ; i < count ; ++i )
		text += "level line " + std::to_string( i ) + " with words that repeat\n";
	return text;
}

// Several files of one solid block, a zero-byte file and a file inside a folder.
Contents sampleFiles()
{
	return {
		{ "a.lua", "return { answer = 42 }\n" },
		{ "empty.txt", "" },
		{ "noise.bin", pseudoRandomBytes( 70000, 7 ) },
		{ "sub/level.txt", textLines( 3000 ) },
		{ "z\xc3\xa4hler.txt", "umlaut in the name\n" },
	};
}

std::string readFile( const fs::path& path )
{
	std::ifstream in( path, std::ios::binary );
	return std::string( std::istreambuf_iterator<char>( in ), {} );
}

void writeFiles( const fs::path& folder, const Contents& files )
{
	fs::create_directories( folder );
	for ( const auto& [name, bytes] : files )
	{
		fs::create_directories( ( folder / name ).parent_path() );
		std::ofstream( folder / name, std::ios::binary ) << bytes;
	}
}

/**
 * Bytes of an archive of files made by a shell command; {in} and {out} in the
 * command stand for the input folder and the archive. The folder comes from
 * mkdtemp and the commands from this file: no outside text reaches the shell.
 */
std::string makeArchive( const Contents& files, const std::string& command )
{
	TempFolder temp;
	const fs::path in = fs::path( temp.path() ) / "in";
	const fs::path out = fs::path( temp.path() ) / "archive.bin";
	writeFiles( in, files );
	std::string line = command;
	for ( const auto& [key, value] : { std::pair<std::string, std::string>( "{in}", in.string() ), { "{out}", out.string() } } )
		for ( size_t at ; ( at = line.find( key ) ) != std::string::npos ; )
			line.replace( at, key.size(), "'" + value + "'" );
	line += " >/dev/null 2>&1";
	EXPECT_EQ( 0, std::system( line.c_str() ) ) << line;
	return readFile( out );
}

std::string make7z( const Contents& files, const std::string& options )
{
	return makeArchive( files, "cd {in} && 7z a -t7z -bd -y " + options + " {out} ." );
}

std::string makeZip( const Contents& files, const std::string& method )
{
	return makeArchive( files, "python3 " QO_TEST_TOOLS_DIR "/zipfixture.py {out} " + method + " {in}" );
}

std::string readAll( io::InputStream& in )
{
	std::string bytes;
	char buf[1000];
	int got;
	while ( ( got = in.read( buf, sizeof(buf) ) ) > 0 )
		bytes.append( buf, got );
	return bytes;
}

std::string entryBytes( io::ZipFileInputStream& zip, int index )
{
	lang::Ptr<io::ZipEntryInputStream> entry = zip.getEntryStream( index );
	EXPECT_EQ( zip.getEntryName( index ).c_str(), std::string( entry->toString().c_str() ) );
	const int size = entry->available();
	const std::string bytes = readAll( *entry );
	EXPECT_EQ( (int)bytes.size(), size );
	return bytes;
}

/** Every entry by name, read last to first so that the solid-block cache is crossed. */
Contents readEntries( io::ZipFileInputStream& zip )
{
	Contents read;
	for ( int i = zip.entries() - 1 ; i >= 0 ; --i )
		read[zip.getEntryName( i ).c_str()] = entryBytes( zip, i );
	return read;
}

struct ArchiveCase
{
	const char*	label;
	int			kind;
	const char*	options;
};

class ArchiveReadBack : public ::testing::TestWithParam<ArchiveCase>
{
protected:
	std::string make( const Contents& files ) const
	{
		const ArchiveCase& c = GetParam();
		return c.kind == SEVEN_ZIP_KIND ? make7z( files, c.options ) : makeZip( files, c.options );
	}

	/** What the archive lists: 7z leaves folders out, zip lists them as empty entries. */
	Contents expected( const Contents& files ) const
	{
		Contents listed = files;
		if ( GetParam().kind == ZIP_KIND )
			listed["sub/"] = "";
		return listed;
	}
};

TEST_P( ArchiveReadBack, EveryEntryByNameAndBytes )
{
	const std::string archive = make( sampleFiles() );
	io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
	io::ZipFileInputStream zip( in, GetParam().kind );

	// the content of each index is the content of the file its name names: names and data stay in step
	EXPECT_EQ( expected( sampleFiles() ), readEntries( zip ) );
	EXPECT_EQ( (int)expected( sampleFiles() ).size(), zip.entries() );
}

TEST_P( ArchiveReadBack, TwoStreamsOfOneEntryAreIndependent )
{
	const std::string archive = make( { { "only.txt", textLines( 10 ) } } );
	io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
	io::ZipFileInputStream zip( in, GetParam().kind );
	lang::Ptr<io::InputStream> first = zip.getEntryStream( 0 );
	lang::Ptr<io::InputStream> second = zip.getEntryStream( 0 );
	char skipped[5];
	first->read( skipped, sizeof(skipped) );
	EXPECT_EQ( textLines( 10 ), readAll( *second ) );
	EXPECT_EQ( textLines( 10 ).substr( 5 ), readAll( *first ) );
}

TEST_P( ArchiveReadBack, ArchivesOnTwoThreadsAtOnce )
{
	const std::string archive = make( sampleFiles() );
	Contents results[2];
	auto readOne = [&]( Contents* out )
	{
		for ( int round = 0 ; round < 3 ; ++round )
		{
			io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
			io::ZipFileInputStream zip( in, GetParam().kind );
			*out = readEntries( zip );
		}
	};
	std::thread one( readOne, &results[0] );
	std::thread two( readOne, &results[1] );
	one.join();
	two.join();
	EXPECT_EQ( expected( sampleFiles() ), results[0] );
	EXPECT_EQ( expected( sampleFiles() ), results[1] );
}

TEST_P( ArchiveReadBack, IndexOutsideTheListIsRefused )
{
	const std::string archive = make( { { "one.txt", "1" } } );
	io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
	io::ZipFileInputStream zip( in, GetParam().kind );
	EXPECT_EQ( "Entry index out of bounds! (index: -1, size: 1)",
		thrownMessage<lang::Exception>( [&]{ zip.getEntryName( -1 ); } ) );
	EXPECT_EQ( "Entry index out of bounds! (index: 1, size: 1)",
		thrownMessage<lang::Exception>( [&]{ lang::Ptr<io::InputStream> s = zip.getEntryStream( 1 ); } ) );
}

TEST_P( ArchiveReadBack, AnEntryThatDecodesTooMuchIsRefusedBeforeDecoding )
{
	const std::string text = textLines( 3000 );
	const std::string archive = make( { { "big.txt", text } } );
	io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
	io::ZipFileInputStream zip( in, GetParam().kind );
	const long long size = (long long)text.size();
	EXPECT_EQ( "Archive entry big.txt decodes to more than " + std::to_string( size - 1 ) + " bytes",
		thrownMessage<io::IOException>( [&]{ lang::Ptr<io::InputStream> s = zip.getEntryStream( 0, size - 1 ); } ) );
	lang::Ptr<io::InputStream> entry = zip.getEntryStream( 0, size );
	EXPECT_EQ( text, readAll( *entry ) );
}

// The stop check is asked as an entry decodes, at least once a megabyte, and ends the
// decoding at the question it answers true.
TEST_P( ArchiveReadBack, AStopCheckIsAskedEveryMegabyteAndEndsTheDecoding )
{
	const std::string text = textLines( 80000 );
	const int megabytes = (int)( text.size() >> 20 );
	ASSERT_GE( megabytes, 3 );
	const std::string archive = make( { { "big.txt", text } } );

	int asked = 0;
	io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
	io::ZipFileInputStream zip( in, GetParam().kind, [&asked]() { ++asked; return false; } );
	const int askedToOpen = asked;
	lang::Ptr<io::InputStream> entry = zip.getEntryStream( 0 );
	EXPECT_EQ( text, readAll( *entry ) );
	EXPECT_GE( asked - askedToOpen, megabytes );

	int questions = 0;
	io::ByteArrayInputStream again( archive.data(), (int)archive.size() );
	io::ZipFileInputStream stopping( again, GetParam().kind, [&questions, askedToOpen]() { return ++questions > askedToOpen + 2; } );
	EXPECT_EQ( "Reading archive entry big.txt was stopped",
		thrownMessage<io::IOException>( [&]{ lang::Ptr<io::InputStream> s = stopping.getEntryStream( 0 ); } ) );
	// the entry's third question stops it; the archive object asks once more, to tell a stop from damage
	EXPECT_EQ( askedToOpen + 4, questions );
}

INSTANTIATE_TEST_SUITE_P( Kinds, ArchiveReadBack, ::testing::Values(
	ArchiveCase{ "SolidLzma2", SEVEN_ZIP_KIND, "" },
	ArchiveCase{ "SolidLzma", SEVEN_ZIP_KIND, "-m0=LZMA" },
	ArchiveCase{ "OneBlockPerFileLzma2", SEVEN_ZIP_KIND, "-ms=off -m0=LZMA2" },
	ArchiveCase{ "Stored7z", SEVEN_ZIP_KIND, "-mx=0" },
	ArchiveCase{ "ZipStored", ZIP_KIND, "stored" },
	ArchiveCase{ "ZipDeflated", ZIP_KIND, "deflated" } ),
	[]( const ::testing::TestParamInfo<ArchiveCase>& info ) { return std::string( info.param.label ); } );

TEST( ZipFileInputStream, AnEntryOfASolidBlockCountsTheWholeBlock )
{
	const std::string archive = make7z( sampleFiles(), "-m0=LZMA" );
	io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
	io::ZipFileInputStream zip( in, SEVEN_ZIP_KIND );
	int small = 0;
	while ( zip.getEntryName( small ) != "a.lua" )
		++small;
	EXPECT_NE( "(no exception)", thrownMessage<io::IOException>( [&]{ lang::Ptr<io::InputStream> s = zip.getEntryStream( small, 1000 ); } ) );
	lang::Ptr<io::InputStream> entry = zip.getEntryStream( small, 1 << 20 );
	EXPECT_EQ( sampleFiles()["a.lua"], readAll( *entry ) );
}

// A packed 7z header is decoded under the stop check too: one stopped at once does not open.
TEST( ZipFileInputStream, AStopCheckEndsTheDecodingOfAPackedHeader )
{
	const std::string archive = make7z( sampleFiles(), "-m0=LZMA -mhc=on" );
	int asked = 0;
	io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
	EXPECT_EQ( "Error opening 7zip file. Error 10",
		thrownMessage<lang::Exception>( [&]{ io::ZipFileInputStream z( in, SEVEN_ZIP_KIND, [&asked]() { ++asked; return true; } ); } ) );
	EXPECT_EQ( 1, asked );
}

TEST( ZipFileInputStream, EmptySevenZipArchiveListsNothing )
{
	const std::string archive = makeArchive( {}, "cd {in} && 7z a -t7z -bd -y -x'!*' {out} ." );
	ASSERT_EQ( 32u, archive.size() );
	io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
	io::ZipFileInputStream zip( in, SEVEN_ZIP_KIND );
	EXPECT_EQ( 0, zip.entries() );
	EXPECT_EQ( "Entry index out of bounds! (index: 0, size: 0)",
		thrownMessage<lang::Exception>( [&]{ lang::Ptr<io::InputStream> s = zip.getEntryStream( 0 ); } ) );
}

TEST( ZipFileInputStream, BytesThatAreNoArchiveGiveTheOpeningError )
{
	struct Case { int kind; std::string bytes; const char* message; };
	const Case cases[] = {
		{ SEVEN_ZIP_KIND, std::string( 100, 'x' ), "Error opening 7zip file. Error 17" },
		{ SEVEN_ZIP_KIND, "7z", "Error opening 7zip file. Error 17" },
		{ ZIP_KIND, std::string( 100, 'x' ), "Error opening 7zip file. Error 1" },
		{ ZIP_KIND, "", "Error opening 7zip file. Error 1" },
	};
	for ( const Case& c : cases )
	{
		io::ByteArrayInputStream in( c.bytes.data(), (int)c.bytes.size() );
		EXPECT_EQ( c.message, thrownMessage<lang::Exception>( [&]{ io::ZipFileInputStream zip( in, c.kind ); } ) )
			<< c.bytes.size() << " bytes, kind " << c.kind;
	}
}

/** Position of the first occurrence of needle in the archive. */
size_t find( const std::string& archive, const std::string& needle )
{
	const size_t at = archive.find( needle );
	EXPECT_NE( std::string::npos, at );
	return at;
}

TEST( ZipFileInputStream, DamagedEntryDataThrowsEveryTime )
{
	// stored data, so that the damaged byte is known to lie inside the entry
	const std::string text = textLines( 50 );
	struct Case { int kind; std::string archive; };
	Case cases[] = {
		{ SEVEN_ZIP_KIND, make7z( { { "t.txt", text } }, "-mx=0" ) },
		{ SEVEN_ZIP_KIND, make7z( { { "t.txt", text } }, "-m0=LZMA" ) },
		{ ZIP_KIND, makeZip( { { "t.txt", text } }, "stored" ) },
		{ ZIP_KIND, makeZip( { { "t.txt", text } }, "deflated" ) },
	};
	for ( Case& c : cases )
	{
		// the packed data sits right after the 32-byte start header of a 7z archive and
		// after the local header and name of a zip entry
		const size_t at = c.kind == SEVEN_ZIP_KIND ? 32 + 100 : find( c.archive, "t.txt" ) + 5 + 100;
		c.archive[at] ^= 0x55;
		io::ByteArrayInputStream in( c.archive.data(), (int)c.archive.size() );
		io::ZipFileInputStream zip( in, c.kind );
		ASSERT_EQ( 1, zip.entries() );
		for ( int attempt = 0 ; attempt < 2 ; ++attempt )
		{
			const std::string message = thrownMessage<io::IOException>( [&]{ lang::Ptr<io::InputStream> s = zip.getEntryStream( 0 ); } );
			EXPECT_EQ( 0u, message.find( "Archive entry t.txt is damaged or does not decipher (error " ) )
				<< message << " (kind " << c.kind << ", attempt " << attempt << ")";
		}
	}
}

TEST( ZipFileInputStream, TruncatedArchivesThrow )
{
	const Contents files = { { "a.txt", textLines( 200 ) }, { "b.txt", textLines( 300 ) } };
	const std::string sevenZip = make7z( files, "-m0=LZMA" );
	const std::string zip = makeZip( files, "deflated" );
	for ( size_t keep : { size_t(40), sevenZip.size() / 2, sevenZip.size() - 1 } )
	{
		io::ByteArrayInputStream in( sevenZip.data(), (int)keep );
		EXPECT_EQ( 0u, thrownMessage<lang::Exception>( [&]{ io::ZipFileInputStream z( in, SEVEN_ZIP_KIND ); } )
			.find( "Error opening 7zip file. Error " ) ) << keep;
	}
	for ( size_t keep : { size_t(40), zip.size() / 2, zip.size() - 1 } )
	{
		io::ByteArrayInputStream in( zip.data(), (int)keep );
		EXPECT_NE( "(no exception)", thrownMessage<lang::Exception>( [&]{ io::ZipFileInputStream z( in, ZIP_KIND ); } ) ) << keep;
	}
}

/** An archive stream that fails once its first bytes are read. */
class FailingStream : public io::ByteArrayInputStream
{
public:
	FailingStream( const std::string& bytes, int failAt ) :
		io::ByteArrayInputStream( bytes.data(), (int)bytes.size() ), m_left( failAt ) {}

	int read( void* data, int size ) override
	{
		if ( size > m_left )
			lang::throwError( io::IOException( lang::Format("disk gone") ) );
		m_left -= size;
		return io::ByteArrayInputStream::read( data, size );
	}

private:
	int m_left;
};

TEST( ZipFileInputStream, FailingArchiveStreamIsReportedNotSwallowed )
{
	const Contents files = { { "a.txt", textLines( 200 ) } };
	const std::string sevenZip = make7z( files, "-m0=LZMA" );
	FailingStream in7z( sevenZip, 10 );
	EXPECT_EQ( "Error opening 7zip file. Error 8",
		thrownMessage<lang::Exception>( [&]{ io::ZipFileInputStream z( in7z, SEVEN_ZIP_KIND ); } ) );

	// the zip backend passes the stream's own exception on once minizip has returned
	const std::string zip = makeZip( files, "deflated" );
	FailingStream inZip( zip, 10 );
	EXPECT_EQ( "disk gone", thrownMessage<io::IOException>( [&]{ io::ZipFileInputStream z( inZip, ZIP_KIND ); } ) );
}

/** The archives of tools/make_hostile_7z.py with the given names, by name. */
std::map<std::string, std::string> hostile7z( const std::vector<std::string>& names )
{
	TempFolder temp;
	std::string line = "python3 " QO_TEST_TOOLS_DIR "/make_hostile_7z.py '" + std::string( temp.path() ) + "'";
	for ( const std::string& name : names )
		line += " " + name;
	EXPECT_EQ( 0, std::system( line.c_str() ) ) << line;
	std::map<std::string, std::string> archives;
	for ( const std::string& name : names )
		archives[name] = readFile( fs::path( temp.path() ) / ( name + ".7z" ) );
	return archives;
}

// Each header is plain with right checksums, so its lie reaches the parser; each is
// refused as it opens, before the parser reads or allocates by what it claims.
TEST( ZipFileInputStream, SevenZipHeadersThatLieAreRefused )
{
	struct Case { const char* name; int error; };
	const Case cases[] = {
		// a file with a stream, and no sizes for any stream
		{ "stream-without-size", 16 },
		// stream counts that sum past 2^32 to 1, with more sizes listed than that
		{ "stream-count-wraps", 16 },
		// a header that claims to decode to 250 MB, or holds more entries than content needs
		{ "packed-header-claims-250mb", 4 },
		{ "entries-4m-packed", 4 },
		{ "entries-8m-packed", 4 },
		{ "entries-500k-plain", 4 },
		{ "entries-4097-plain", 4 },
		// a header packed by BCJ2, whose other coders decode (or claim) more than the
		// header bound while the header that comes out is small, or whose copied stream
		// claims more
		{ "header-bcj2-128kb", 4 },
		{ "header-bcj2-claims-270mb", 4 },
		{ "header-bcj2-stored-claims-100mb", 4 },
		// the pack streams' checksums given twice, which would allocate them twice
		{ "pack-checksums-twice", 16 },
		{ "pack-checksums-20-times", 16 },
	};
	std::vector<std::string> names;
	for ( const Case& c : cases )
		names.push_back( c.name );
	const std::map<std::string, std::string> archives = hostile7z( names );
	for ( const Case& c : cases )
	{
		const std::string& bytes = archives.at( c.name );
		io::ByteArrayInputStream in( bytes.data(), (int)bytes.size() );
		EXPECT_EQ( "Error opening 7zip file. Error " + std::to_string( c.error ),
			thrownMessage<lang::Exception>( [&]{ io::ZipFileInputStream zip( in, SEVEN_ZIP_KIND ); } ) ) << c.name;
	}
}

// The generator's honest archives read back, so the refusals above come from the lies alone;
// a header at the entry bound, and one packed by BCJ2 within the header bound, still open.
TEST( ZipFileInputStream, SevenZipPlainHeadersWithinTheBoundsOpen )
{
	const std::map<std::string, std::string> archives =
		hostile7z( { "one-file-plain", "two-files-plain", "header-bcj2-60kb", "entries-4096-plain" } );
	const Contents expected[] = {
		{ { "level.lua", "return { level = 1 }\n" } },
		{ { "a.lua", "return 1\n" }, { "b.lua", "return { 2, 3 }\n" } },
		{ { "level.lua", "return { level = 1 }\n" } },
	};
	int i = 0;
	for ( const char* name : { "one-file-plain", "two-files-plain", "header-bcj2-60kb" } )
	{
		const std::string& bytes = archives.at( name );
		io::ByteArrayInputStream in( bytes.data(), (int)bytes.size() );
		io::ZipFileInputStream zip( in, SEVEN_ZIP_KIND );
		EXPECT_EQ( expected[i++], readEntries( zip ) ) << name;
	}
	// empty entries without names: directories, which the name list leaves out
	const std::string& many = archives.at( "entries-4096-plain" );
	io::ByteArrayInputStream in( many.data(), (int)many.size() );
	io::ZipFileInputStream zip( in, SEVEN_ZIP_KIND );
	EXPECT_EQ( 0, zip.entries() );
}


} // namespace
