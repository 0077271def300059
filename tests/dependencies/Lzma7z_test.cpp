// The 7z decoder reads archives that the 7z command makes with the usual methods.
#include <7z.h>
#include <7zAlloc.h>
#include <7zCrc.h>
#include <7zFile.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <TempFolder.h>
#include <unistd.h>


namespace
{


namespace fs = std::filesystem;

// The archive tool is run from this fixed path; the test stops with a setup hint if it is missing.
const char* const SEVEN_ZIP = "/usr/bin/7z";

using Contents = std::map<std::string, std::string>;

// Deterministic, poorly compressible bytes, so the same input reaches the decoder on every run.
std::string pseudoRandomBytes( size_t size )
{
	std::string bytes( size, '\0' );
	unsigned state = 12345;
	for ( char& c : bytes )
	{
		state = state * 1103515245u + 12345u;
		c = (char)( state >> 16 );
	}
	return bytes;
}

// The sample mixes highly compressible text, noise, an empty file and a file in a subfolder.
Contents sampleFiles()
{
	std::string text;
	for ( int i = 0; i < 2000; ++i )
		text += "line " + std::to_string( i ) + " of a text that compresses well\n";
	return {
		{ "text.txt", text },
		{ "noise.bin", pseudoRandomBytes( 150000 ) },
		{ "empty.txt", "" },
		{ "folder/inner.lua", "return { answer = 42 }\n" },
	};
}

void writeFiles( const fs::path& folder, const Contents& files )
{
	for ( const auto& [name, bytes] : files )
	{
		fs::create_directories( ( folder / name ).parent_path() );
		// Writes every file in binary mode, so the archive stores exactly these bytes.
		std::ofstream( folder / name, std::ios::binary ) << bytes;
	}
}

std::string nameOf( const CSzArEx& db, UInt32 index )
{
	// The first call with a null buffer returns the name's length in UTF-16 units. The second call
	// fills a string of that size.
	std::u16string utf16( SzArEx_GetFileNameUtf16( &db, index, nullptr ), u'\0' );
	SzArEx_GetFileNameUtf16( &db, index, reinterpret_cast<UInt16*>( utf16.data() ) );
	std::string name;
	// Zero units are skipped, which drops the terminator that the size includes.
	for ( char16_t unit : utf16 )
		if ( unit != 0 )
			name += (char)unit; // the test's names are ASCII
	return name;
}

// Opens an archive file and extracts every file entry; returns the decoder's result code.
SRes decodeArchive( const fs::path& archive, Contents& out )
{
	ISzAlloc allocMain = { SzAlloc, SzFree };
	ISzAlloc allocTemp = { SzAllocTemp, SzFreeTemp };
	CFileInStream file;
	if ( InFile_Open( &file.file, archive.c_str() ) != 0 )
		return SZ_ERROR_READ;
	FileInStream_CreateVTable( &file );
	CLookToRead look;
	LookToRead_CreateVTable( &look, False );
	look.realStream = &file.s;
	LookToRead_Init( &look );

	// The CRC table must be built before the archive is opened, because opening checks CRCs.
	CrcGenerateTable();
	CSzArEx db;
	SzArEx_Init( &db );
	SRes result = SzArEx_Open( &db, &look.s, &allocMain, &allocTemp );

	// `blockIndex`, `buffer` and `bufferSize` persist across `SzArEx_Extract` calls. Files in the
	// same block then reuse one decoded buffer, which is freed once after the loop.
	UInt32 blockIndex = 0xFFFFFFFF;
	Byte* buffer = nullptr;
	size_t bufferSize = 0;
	// Stops at the first error, so the result code returned is that error, and files that were
	// already extracted stay in `out`.
	for ( UInt32 i = 0; result == SZ_OK && i < db.db.NumFiles; ++i )
	{
		// Folder entries have no data, and only files are compared.
		if ( db.db.Files[i].IsDir )
			continue;
		size_t offset = 0;
		size_t size = 0;
		result = SzArEx_Extract( &db, &look.s, i, &blockIndex, &buffer, &bufferSize,
			&offset, &size, &allocMain, &allocTemp );
		if ( result == SZ_OK )
			out[nameOf( db, i )] = std::string( (const char*)buffer + offset, size );
	}
	IAlloc_Free( &allocMain, buffer );
	SzArEx_Free( &db, &allocMain );
	File_Close( &file.file );
	return result;
}

class Lzma7zTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P( Lzma7zTest, DecodesArchiveMadeBy7zCommand )
{
	ASSERT_EQ( 0, access( SEVEN_ZIP, X_OK ) ) << SEVEN_ZIP << " is missing: run tools/setup.sh";
	TempFolder temp;
	ASSERT_FALSE( temp.path().empty() );
	const fs::path input = fs::path( temp.path() ) / "in";
	const Contents files = sampleFiles();
	writeFiles( input, files );

	// The folder name comes from mkdtemp and the options from the table below: no
	// outside text reaches the shell.
	const fs::path archive = fs::path( temp.path() ) / "test.7z";
	const std::string command = std::string( "cd '" ) + input.string() + "' && "
		+ SEVEN_ZIP + " a -bd -y " + GetParam() + " '" + archive.string() + "' . >/dev/null";
	ASSERT_EQ( 0, std::system( command.c_str() ) ) << command;

	Contents decoded;
	ASSERT_EQ( SZ_OK, decodeArchive( archive, decoded ) );
	// Folder entries were skipped, so the counts match only when every file, including the empty
	// one, came back.
	EXPECT_EQ( files.size(), decoded.size() );
	for ( const auto& [name, bytes] : files )
	{
		ASSERT_EQ( 1u, decoded.count( name ) ) << name;
		EXPECT_TRUE( decoded[name] == bytes ) << name << " differs after decoding";
	}
}

INSTANTIATE_TEST_SUITE_P( Methods, Lzma7zTest, ::testing::Values(
	"",                       // the command's default: solid LZMA2
	"-m0=LZMA",
	"-m0=BCJ -m1=LZMA",
	"-mx=0",                  // stored
	"-ms=off -m0=LZMA2" ) );

TEST( Lzma7zErrors, RefusesFileThatIsNotAnArchive )
{
	TempFolder temp;
	ASSERT_FALSE( temp.path().empty() );
	temp.write( "plain.7z", std::string(100, 'x') );
	const fs::path notArchive = temp.file( "plain.7z" );
	Contents decoded;
	// A file of plain bytes must fail to open with a no-archive error and yield no entries.
	EXPECT_EQ( SZ_ERROR_NO_ARCHIVE, decodeArchive( notArchive, decoded ) );
	EXPECT_TRUE( decoded.empty() );
}


} // namespace
