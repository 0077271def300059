/*
 * Tests FileBundle, which maps file paths to a bundle file, an offset and a size. Entries come
 * either from a text index through parseIndex or one at a time through addFile. The fixture writes
 * two bundle files into a TempFolder, and parse writes an index there and parses it with that
 * folder as base, turning any exception into a labelled message so that table cases can compare
 * outcomes. Names in the index are folded and joined to the base to form keys, while lookups
 * compare keys exactly. Setting FileInputStream::sm_fileBundle routes FileInputStream opens
 * through a bundle, and TearDown clears it again after each test.
 */
#include <io/FileBundle.h>
#include <io/DataCorruptedException.h>
#include <io/IOException.h>
#include <io/std/FileInputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <ErrorText.h>
#include <TempFolder.h>


using io::FileBundle;


namespace
{


// Expected record; name and bundle are relative and are joined to the temporary folder before
// comparing.
struct Entry
{
	const char*	name;
	const char*	bundle;
	int			offset;
	int			size;
};

/** A temporary data folder holding two bundle files: "b" of 100 bytes and "bundle0.bin" of 2000. */
class FileBundleTest :
	public ::testing::Test
{
protected:
	TempFolder		m_dir;

	void SetUp() override
	{
		ASSERT_FALSE( m_dir.path().empty() );
		m_dir.write( "b", std::string(100, 'b') );
		// bundle0.bin holds i % 251 at each index i, so a byte read through the bundle shows the
		// offset it came from.
		std::string bundle0( 2000, 0 );
		for ( int i = 0 ; i < 2000 ; ++i )
			bundle0[i] = (char)(i % 251);
		m_dir.write( "bundle0.bin", bundle0 );
	}

	void TearDown() override
	{
		// Clears the global pointer, which may still point at a bundle local to the finished test.
		io::FileInputStream::sm_fileBundle = 0;
	}

	/** Writes the index and parses it with the data folder as base; returns the error message, or "" on success. */
	std::string parse( FileBundle& bundle, const std::string& index )
	{
		m_dir.write( "bundleIndex.idx", index );
		try
		{
			bundle.parseIndex( m_dir.file("bundleIndex.idx").c_str(), m_dir.path().c_str() );
		}
		catch ( io::DataCorruptedException& e )
		{
			// DataCorruptedException is caught before IOException, so the label tells the two
			// apart.
			return "corrupted: " + messageOf( e );
		}
		catch ( io::IOException& e )
		{
			return "io: " + messageOf( e );
		}
		return "";
	}

	// Keys are full joined paths as lang::String. ASSERT_TRUE returns from the whole helper at the
	// first missing entry.
	void expectEntries( const FileBundle& bundle, const std::vector<Entry>& entries )
	{
		for ( const Entry& e : entries )
		{
			SCOPED_TRACE( e.name );
			const lang::String key = m_dir.file( e.name ).c_str();
			ASSERT_TRUE( bundle.containsFile(key) );
			EXPECT_EQ( m_dir.file(e.bundle), bundle.getBundle(key).c_str() );
			EXPECT_EQ( e.offset, bundle.getOffset(key) );
			EXPECT_EQ( e.size, bundle.getSize(key) );
		}
	}
};


// error is the expected parse result. entries must be present even when parsing fails, which shows
// that records before the fault are kept. absent lists names that must not become keys.
struct IndexCase
{
	const char*			label;
	std::string			index;
	std::string			error;
	std::vector<Entry>	entries;
	std::vector<const char*> absent;
};

TEST_F( FileBundleTest, IndexTextToEntries )
{
	const std::string corrupted = "corrupted: FileBundle corrupted";
	// Commas, newlines and carriage returns all separate tokens, and empty tokens are skipped, so
	// every four nonempty tokens make one record; spaces are kept. Numbers parse like atoi: 0x10
	// gives 0, "  12abc" gives 12 and x gives 0. No record at all, or one to three leftover
	// tokens, is corrupted, but the records before it are kept. A zero byte ends the text, cutting
	// the last record to c,b.
	const IndexCase cases[] =
	{
		{"one line",			"images/a.png,bundle0.bin,1024,77",				"",	{{"images/a.png","bundle0.bin",1024,77}}, {}},
		{"crlf",				"a,bundle0.bin,1,2\r\nb,bundle0.bin,3,4\r\n",	"",	{{"a","bundle0.bin",1,2},{"b","bundle0.bin",3,4}}, {"a\r"}},
		{"empty field",			"a,,b,1,2",										"",	{{"a","b",1,2}}, {}},
		{"four lines",			"a\nb\n1\n2\n",									"",	{{"a","b",1,2}}, {}},
		{"blank lines",			"\n\na,b,1,2\n\n\n,c,b,3,4,\n",					"",	{{"a","b",1,2},{"c","b",3,4}}, {}},
		{"blanks kept",			" a ,b,1,2",									"",	{{" a ","b",1,2}}, {"a"}},
		{"numbers",				"h,b,0x10,1\nt,b,  12abc,3\nn,b,x,0",			"",	{{"h","b",0,1},{"t","b",12,3},{"n","b",0,0}}, {}},
		{"later record wins",	"a,b,1,2\na,bundle0.bin,5,6",					"",	{{"a","bundle0.bin",5,6}}, {}},
		{"folded names",		"x/../images/./a.png,sub/../b,1,2",				"",	{{"images/a.png","b",1,2}}, {}},
		{"whole file",			"w,b,0,100\ne,b,100,0",							"",	{{"w","b",0,100},{"e","b",100,0}}, {}},
		{"empty index",			"",												corrupted,	{}, {}},
		{"separators only",		",\n,,\n",										corrupted,	{}, {}},
		{"five tokens",			"a,b,1,2,c",									corrupted,	{{"a","b",1,2}}, {"c"}},
		{"six tokens",			"a,b,1,2,c,b",									corrupted,	{{"a","b",1,2}}, {"c"}},
		{"seven tokens",		"a,b,1,2,c,b,3",								corrupted,	{{"a","b",1,2}}, {"c"}},
		{"zero byte ends text",	std::string("a,b,1,2\n\0c,b,3,4",16),			"",	{{"a","b",1,2}}, {"c"}},
		{"zero byte cuts record",	std::string("a,b,1,2\nc,b\0,3,4",16),		corrupted,	{{"a","b",1,2}}, {"c"}},
	};
	for ( const IndexCase& c : cases )
	{
		SCOPED_TRACE( c.label );
		// A fresh bundle for each case, so no entries carry over between cases.
		FileBundle bundle;
		EXPECT_EQ( c.error, parse(bundle, c.index) );
		expectEntries( bundle, c.entries );
		for ( const char* name : c.absent )
			EXPECT_FALSE( bundle.containsFile(m_dir.file(name).c_str()) ) << name;
	}
}

TEST_F( FileBundleTest, RangeOutsideBundleFileIsCorrupted )
{
	const std::string dir = m_dir.path();
	// Each bad record follows the good record ok, which must survive. A negative offset or size is
	// reported as lying outside the bundle, even for a missing bundle file. A range past the end
	// of the 100-byte b names the bytes it needs, offset plus size: 100 + 1 = 101, and 2147483647
	// twice gives 4294967294 with no overflow.
	const struct { const char* index; std::string error; } cases[] =
	{
		{"a,b,-5,1",			"FileBundle corrupted, entry \"" + dir + "/a\" (offset -5, size 1) lies outside bundle file \"" + dir + "/b\""},
		{"a,b,0,-1",			"FileBundle corrupted, entry \"" + dir + "/a\" (offset 0, size -1) lies outside bundle file \"" + dir + "/b\""},
		{"a,b,100,1",			"FileBundle corrupted, bundle file \"" + dir + "/b\" is truncated: holds 100 of 101 bytes (entry \"" + dir + "/a\")"},
		{"a,b,1,100",			"FileBundle corrupted, bundle file \"" + dir + "/b\" is truncated: holds 100 of 101 bytes (entry \"" + dir + "/a\")"},
		{"a,b,2147483647,2147483647",	"FileBundle corrupted, bundle file \"" + dir + "/b\" is truncated: holds 100 of 4294967294 bytes (entry \"" + dir + "/a\")"},
		{"a,missing.bin,-1,1",	"FileBundle corrupted, entry \"" + dir + "/a\" (offset -1, size 1) lies outside bundle file \"" + dir + "/missing.bin\""},
	};
	for ( auto& c : cases )
	{
		SCOPED_TRACE( c.index );
		FileBundle bundle;
		EXPECT_EQ( "corrupted: " + c.error, parse(bundle, std::string("ok,b,0,1\n") + c.index) );
		EXPECT_TRUE( bundle.containsFile(m_dir.file("ok").c_str()) );
		EXPECT_FALSE( bundle.containsFile(m_dir.file("a").c_str()) );
	}
}

TEST_F( FileBundleTest, MissingBundleFileKeepsOtherEntries )
{
	FileBundle bundle;
	// A missing bundle file is no error while parsing; the entry is kept.
	EXPECT_EQ( "", parse(bundle, "ok,b,0,1\na,missing.bin,0,1") );
	EXPECT_TRUE( bundle.containsFile(m_dir.file("ok").c_str()) );
	ASSERT_TRUE( bundle.containsFile(m_dir.file("a").c_str()) );

	io::FileInputStream::sm_fileBundle = &bundle;
	// With the bundle routed in, opening the entry fails because its bundle file does not exist.
	EXPECT_THROW( io::FileInputStream(m_dir.file("a").c_str()), io::IOException );
}

TEST_F( FileBundleTest, MissingIndexAndTooLongPathFail )
{
	FileBundle bundle;
	try
	{
		// A missing index file throws an IOException that is not a DataCorruptedException.
		bundle.parseIndex( m_dir.file("nothing.idx").c_str(), m_dir.path().c_str() );
		FAIL() << "no exception";
	}
	catch ( io::DataCorruptedException& )
	{
		FAIL() << "wrong class";
	}
	catch ( io::IOException& e )
	{
		EXPECT_EQ( "Failed to open " + m_dir.file("nothing.idx"), messageOf(e) );
	}

	const std::string longName( 300, 'n' );
	// A 300-character name joined to the base is too long, and the message quotes the base and the
	// name separately.
	EXPECT_EQ( "io: Too long path name: \"" + m_dir.path() + "\" and \"" + longName + "\"", parse(bundle, longName + ",b,1,2") );
}

TEST_F( FileBundleTest, LookupsAreExact )
{
	FileBundle bundle;
	// Before parsing, every lookup misses.
	EXPECT_FALSE( bundle.containsFile("") );
	ASSERT_EQ( "", parse(bundle, "images/a.png,b,1,2") );

	const std::string key = m_dir.file( "images/a.png" );
	EXPECT_TRUE( bundle.containsFile(key.c_str()) );
	// Differing case, a trailing space, a doubled slash, a dot step and the relative name without
	// the base all miss, and each getter throws lang::Exception for a missing key.
	const std::string misses[] = {m_dir.file("images/A.png"), key + " ", m_dir.file("images//a.png"), m_dir.file("images/./a.png"), "images/a.png"};
	for ( const std::string& miss : misses )
	{
		SCOPED_TRACE( miss );
		EXPECT_FALSE( bundle.containsFile(miss.c_str()) );
		const lang::String name = miss.c_str();
		EXPECT_EQ( "File not found in bundle", thrownMessage<lang::Exception>([&]{bundle.getBundle(name);}) );
		EXPECT_EQ( "File not found in bundle", thrownMessage<lang::Exception>([&]{bundle.getOffset(name);}) );
		EXPECT_EQ( "File not found in bundle", thrownMessage<lang::Exception>([&]{bundle.getSize(name);}) );
	}
}

TEST_F( FileBundleTest, AddFileStoresKeyAsGiven )
{
	FileBundle bundle;
	// addFile stores the key as given, without folding it or checking the range, so the negative
	// offset is accepted and a second add with the same key replaces the first.
	bundle.addFile( "x/./y", "anything", -3, 7 );
	bundle.addFile( "x/./y", "other", 4, 5 );
	EXPECT_TRUE( bundle.containsFile("x/./y") );
	EXPECT_FALSE( bundle.containsFile("x/y") );
	EXPECT_STREQ( "other", bundle.getBundle("x/./y").c_str() );
	EXPECT_EQ( 4, bundle.getOffset("x/./y") );
	EXPECT_EQ( 5, bundle.getSize("x/./y") );

	// Each of 100 distinct keys stays retrievable with its own size.
	for ( int i = 0 ; i < 100 ; ++i )
		bundle.addFile( ("f" + std::to_string(i)).c_str(), "b", i, i * 2 );
	for ( int i = 0 ; i < 100 ; ++i )
		EXPECT_EQ( i * 2, bundle.getSize(("f" + std::to_string(i)).c_str()) );
}

TEST_F( FileBundleTest, StreamReadsEntryThroughIndex )
{
	FileBundle bundle;
	ASSERT_EQ( "", parse(bundle, "images/a.png,bundle0.bin,1024,77\n") );

	io::FileInputStream::sm_fileBundle = &bundle;
	// The entry's path opens 77 bytes starting at offset 1024 of bundle0.bin, so byte i must be
	// (1024 + i) % 251, and available reports the size of the entry, not of the bundle.
	io::FileInputStream in( m_dir.file("images/a.png").c_str() );
	EXPECT_EQ( 77, in.available() );
	unsigned char bytes[100];
	ASSERT_EQ( 77, in.read(bytes, sizeof(bytes)) );
	for ( int i = 0 ; i < 77 ; ++i )
		EXPECT_EQ( (1024 + i) % 251, bytes[i] ) << i;
}


} // namespace
