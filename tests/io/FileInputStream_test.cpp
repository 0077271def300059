/*
 * Tests FileInputStream over plain files, over ranges of a FileBundle published through the static
 * sm_fileBundle, and over named pipes, along with FileOutputStream's writing and its error
 * messages. The BundleTest fixture writes a 300-byte file and registers three ranges of it under
 * names in a temp folder. Opening one of those names reads only its range, so read, seek, skip and
 * available all count inside the entry. TearDown clears sm_fileBundle so that later tests open
 * plain files. Errors are compared by their full message text through thrownMessage.
 */
#include <io/std/FileInputStream.h>
#include <io/std/FileOutputStream.h>
#include <io/FileBundle.h>
#include <io/FileNotFoundException.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ErrorText.h>
#include <TempFolder.h>


using io::FileInputStream;
using io::InputStream;


namespace
{


/** Byte i of the test bundle file, distinct within any 251 bytes. */
int bundleByte( int i )
{
	// Values repeat every 251 bytes, so within the 300-byte file any two positions less than 251
	// apart hold different bytes, and a byte read back shows where it came from.
	return (signed char)( i % 251 );
}

int nextByte( InputStream& in )
{
	char c;
	// 1000 is outside the range of any char, so it marks the end of the stream apart from every
	// real byte.
	return in.read( &c, 1 ) == 1 ? c : 1000;
}


/** A 300-byte bundle file published as the process's bundle with some entries. */
class BundleTest :
	public ::testing::Test
{
protected:
	TempFolder			dir;
	lang::Ptr<io::FileBundle>	bundle;

	void SetUp() override
	{
		std::string bytes;
		for ( int i = 0 ; i < 300 ; ++i )
			bytes += (char)bundleByte( i );
		dir.write( "bundle0.bin", bytes );

		bundle = new io::FileBundle;
		// The entries cover file bytes 100 to 149, 0 to 9, and 290 to 329. The last runs 30 bytes
		// past the end of the 300-byte file.
		bundle->addFile( key("entry"), dir.file("bundle0.bin").c_str(), 100, 50 );
		bundle->addFile( key("first"), dir.file("bundle0.bin").c_str(), 0, 10 );
		bundle->addFile( key("tail"), dir.file("bundle0.bin").c_str(), 290, 40 );
		// From here on, opening a key name reads that name's range of the bundle file. TearDown
		// must reset this, or later tests would still see the bundle.
		FileInputStream::sm_fileBundle = bundle;
	}

	void TearDown() override
	{
		FileInputStream::sm_fileBundle = 0;
	}

	// A key is the full path a file of that name would have in the folder, so bundle entries and
	// plain files are opened in the same way.
	lang::String key( const char* name ) const
	{
		return dir.file( name ).c_str();
	}
};

TEST_F( BundleTest, ReadsOnlyTheEntrysRange )
{
	FileInputStream in( key("entry") );
	EXPECT_EQ( 50, in.available() );

	char buf[80];
	// Asking for 80 bytes gives only the entry's 50, starting at file byte 100.
	ASSERT_EQ( 50, in.read(buf, 80) );
	for ( int i = 0 ; i < 50 ; ++i )
		ASSERT_EQ( bundleByte(100 + i), buf[i] ) << i;
	EXPECT_EQ( 0, in.read(buf, 80) );
	// toString gives the key name, not the path of the bundle file.
	EXPECT_STREQ( key("entry").c_str(), in.toString().c_str() );

	FileInputStream first( key("first") );
	EXPECT_EQ( 10, first.read(buf, 80) );
	EXPECT_EQ( bundleByte(0), buf[0] );
}

TEST_F( BundleTest, EntryPastTheFilesEndStopsAtTheFilesEnd )
{
	FileInputStream in( key("tail") );
	char buf[80];
	// "tail" asks for 40 bytes from 290, but the file holds only 300, so 10 come back and the next
	// read gives 0.
	EXPECT_EQ( 10, in.read(buf, 80) );
	EXPECT_EQ( 0, in.read(buf, 80) );
}

// One seek trial: read start bytes, then seek. ok is the expected result and position the expected
// place in the 50-byte entry; a refused seek must leave the position at start.
struct EntrySeekCase
{
	int						start;		// bytes read before the seek
	int						offset;
	InputStream::SeekMode	mode;
	bool					ok;
	int						position;	// inside the entry, afterwards
};

TEST_F( BundleTest, SeeksStayInsideTheEntry )
{
	// Targets from 0 to 50 are accepted. Every other target is refused and the position stays at
	// 20, for example 20 + 31 = 51. So are offsets whose sum would overflow int (0x7fffffff from
	// 20, INT_MIN from the end) and the unknown mode 3.
	const EntrySeekCase CASES[] =
	{
		{0,  10,  InputStream::SEEKMODE_BEGIN,   true,  10},
		{0,  0,   InputStream::SEEKMODE_END,     true,  50},
		{0,  -5,  InputStream::SEEKMODE_END,     true,  45},
		{20, 5,   InputStream::SEEKMODE_CURRENT, true,  25},
		{20, -20, InputStream::SEEKMODE_CURRENT, true,  0},
		{20, 50,  InputStream::SEEKMODE_BEGIN,   true,  50},
		{20, -1,  InputStream::SEEKMODE_BEGIN,   false, 20},
		{20, -100, InputStream::SEEKMODE_BEGIN,  false, 20},
		{20, 51,  InputStream::SEEKMODE_BEGIN,   false, 20},
		{20, 200, InputStream::SEEKMODE_BEGIN,   false, 20},
		{20, -21, InputStream::SEEKMODE_CURRENT, false, 20},
		{20, 31,  InputStream::SEEKMODE_CURRENT, false, 20},
		{20, 1,   InputStream::SEEKMODE_END,     false, 20},
		{20, -51, InputStream::SEEKMODE_END,     false, 20},
		{20, 0x7fffffff, InputStream::SEEKMODE_CURRENT, false, 20},
		{20, -0x7fffffff - 1, InputStream::SEEKMODE_END, false, 20},
		{20, 0,   (InputStream::SeekMode)3,      false, 20},
	};
	for ( const EntrySeekCase& c : CASES )
	{
		FileInputStream in( key("entry") );
		char buf[50];
		ASSERT_EQ( c.start, in.read(buf, c.start) );

		EXPECT_EQ( c.ok, in.seek(c.offset, c.mode) ) << c.start << " " << c.offset << " " << c.mode;
		EXPECT_EQ( 50 - c.position, in.available() ) << c.start << " " << c.offset << " " << c.mode;
		// At position 50 the entry is used up, so nextByte must return the end marker 1000 and not
		// file byte 150.
		int want = c.position < 50 ? bundleByte(100 + c.position) : 1000;
		EXPECT_EQ( want, nextByte(in) ) << c.start << " " << c.offset << " " << c.mode;

		// whatever the seeks did, reading on ends with the entry
		char rest[300];
		int got = in.read( rest, 300 );
		// nextByte has already taken one byte, so the rest starts at position + 1. For example,
		// position 10 leaves 39 bytes, and the last of them is file byte 149.
		int from = c.position + 1;
		EXPECT_EQ( from < 50 ? 50 - from : 0, got );
		if ( got > 0 )
		{
			EXPECT_EQ( bundleByte(149), rest[got-1] );
		}
	}
}

TEST_F( BundleTest, SkipStopsAtTheEntrysEnd )
{
	FileInputStream in( key("entry") );
	EXPECT_TRUE( in.seek(-5, InputStream::SEEKMODE_END) );
	EXPECT_EQ( 5, in.available() );
	// A negative skip moves nothing and returns 0. A skip of 100 with 5 bytes left returns 5.
	EXPECT_EQ( 0, in.skip(-3) );
	EXPECT_EQ( 5, in.skip(100) );
	EXPECT_EQ( 0, in.available() );
	EXPECT_EQ( 1000, nextByte(in) );
}

TEST_F( BundleTest, RefusesARangeBeforeTheFile )
{
	// addFile takes a negative offset and a negative size, but opening either name fails with a
	// seek error.
	bundle->addFile( key("negative"), dir.file("bundle0.bin").c_str(), -10, 20 );
	bundle->addFile( key("negativeSize"), dir.file("bundle0.bin").c_str(), 10, -1 );

	EXPECT_EQ( "Failed to seek " + dir.file("negative"), thrownMessage<io::IOException>([&]{FileInputStream in(key("negative"));}) );
	EXPECT_EQ( "Failed to seek " + dir.file("negativeSize"), thrownMessage<io::IOException>([&]{FileInputStream in(key("negativeSize"));}) );
}

TEST_F( BundleTest, LooksUpTheNameExactly )
{
	dir.write( "plain.txt", "plain" );
	FileInputStream plain( key("plain.txt") );
	EXPECT_EQ( 5, plain.available() );

	std::string upper = dir.file( "ENTRY" );
	// Names are matched with their case, so "ENTRY" is not the entry. With no such plain file,
	// opening fails.
	EXPECT_EQ( "Failed to open " + upper, thrownMessage<io::IOException>([&]{FileInputStream in(upper.c_str());}) );
}


TEST( FileInputStream, ReadsAndSkipsAPlainFile )
{
	TempFolder dir;
	dir.write( "data.bin", std::string(1000, 'd') );
	FileInputStream in( dir.file("data.bin").c_str() );

	EXPECT_EQ( 1000, in.available() );
	char buf[10];
	EXPECT_EQ( 10, in.read(buf, 10) );
	EXPECT_EQ( 990, in.available() );
	// A skip past the end returns only the 990 bytes that were left.
	EXPECT_EQ( 990, in.skip(2000) );
	EXPECT_EQ( 0, in.read(buf, 10) );

	EXPECT_TRUE( in.seek(-4, InputStream::SEEKMODE_END) );
	EXPECT_EQ( 4, in.available() );
	EXPECT_FALSE( in.seek(-1, InputStream::SEEKMODE_BEGIN) );
	// Unlike a bundle entry, a plain file accepts a seek past its end. available then reports 0.
	EXPECT_TRUE( in.seek(10, InputStream::SEEKMODE_END) );
	EXPECT_EQ( 0, in.available() );
	EXPECT_EQ( 0, in.skip(5) );
}

TEST( FileInputStream, ShortensLongNamesInOpenErrors )
{
	std::string folder = "/nonexistent-qo-folder/";
	// exact is 128 characters long and is shown whole. longer is 129: its message drops the first
	// five characters behind "... " and keeps the last 124.
	std::string exact = folder + std::string( 128 - folder.size(), 'a' );
	std::string longer = exact + "b";
	ASSERT_EQ( 128u, exact.size() );

	EXPECT_EQ( "Failed to open " + exact, thrownMessage<io::IOException>([&]{FileInputStream in(exact.c_str());}) );
	EXPECT_EQ( "Failed to open ... " + longer.substr(5), thrownMessage<io::IOException>([&]{FileInputStream in(longer.c_str());}) );
}

TEST( FileInputStream, ReportsAReadError )
{
	TempFolder dir;
	// a folder opens for reading but cannot be read
	FileInputStream in( dir.path().c_str() );
	char buf[12];
	// The message gives the number of bytes asked for and the path.
	EXPECT_EQ( "Failed to read 12 bytes from " + dir.path(), thrownMessage<io::IOException>([&]{in.read(buf, 12);}) );
}


/** A named pipe with a writer held open, so that opening it for reading does not wait; nothing in it can seek. */
class Pipe
{
public:
	// mkfifo makes the pipe, and opening it O_RDWR keeps a writer. m_writer is -1 if either step
	// fails, which ok() reports.
	explicit Pipe( const std::string& path ) :
		m_writer( mkfifo(path.c_str(), 0600) == 0 ? open(path.c_str(), O_RDWR | O_NONBLOCK) : -1 )
	{
	}

	~Pipe()						{if ( m_writer >= 0 ) close( m_writer );}
	bool	ok() const			{return m_writer >= 0;}

private:
	int		m_writer;
};

TEST_F( BundleTest, FilesThatCannotSeekReportIt )
{
	// a plain file's size, and moving inside an entry
	Pipe plain( dir.file("plain.pipe") );
	Pipe entry( dir.file("entry.pipe") );
	ASSERT_TRUE( plain.ok() && entry.ok() );
	bundle->addFile( key("piped"), dir.file("entry.pipe").c_str(), 0, 100 );

	FileInputStream in( key("plain.pipe") );
	// available on a plain file asks for its size by seeking. A pipe cannot seek, so the call
	// throws "Failed to seek".
	EXPECT_EQ( "Failed to seek " + dir.file("plain.pipe"), thrownMessage<io::IOException>([&]{in.available();}) );
	FileInputStream piped( key("piped") );
	// An entry's available comes from its recorded size, so it needs no seek. skip must move in
	// the pipe, so it fails and leaves available at 100.
	EXPECT_EQ( 100, piped.available() );
	EXPECT_EQ( "Failed to skip 10 bytes from " + dir.file("piped"), thrownMessage<io::IOException>([&]{piped.skip(10);}) );
	EXPECT_EQ( 100, piped.available() ) << "a failed skip moves nothing";
}

TEST( FileOutputStream, WritesAndReplacesAFile )
{
	TempFolder dir;
	dir.write( "level.lua", "old contents" );
	{
		io::FileOutputStream out( dir.file("level.lua").c_str() );
		out.write( "new", 3 );
		EXPECT_STREQ( dir.file("level.lua").c_str(), out.toString().c_str() );
	}
	// Opening replaced the old contents instead of writing over their start: "new contents" would
	// show an overwrite.
	EXPECT_EQ( "new", dir.read("level.lua") );
}

TEST( FileOutputStream, ReportsAWriteError )
{
	// a device that is always full refuses every byte that reaches it
	io::FileOutputStream out( "/dev/full" );
	const std::string bytes( 20000, 'x' );
	// Unlike the short write in the other test file, which /dev/full accepts until close, this
	// write throws at once with the full count of 20000.
	EXPECT_EQ( "Failed to write 20000 bytes to /dev/full", thrownMessage<io::IOException>([&]{out.write(bytes.data(), 20000);}) );
}

TEST( FileOutputStream, CannotCreateAFileInAMissingFolder )
{
	TempFolder dir;
	std::string name = dir.file( "missing/level.lua" );
	// A missing folder gives FileNotFoundException, and the message adds " for writing" after the
	// name.
	EXPECT_EQ( "Failed to open " + name + " for writing", thrownMessage<io::FileNotFoundException>([&]{io::FileOutputStream out(name.c_str());}) );
}


} // namespace
