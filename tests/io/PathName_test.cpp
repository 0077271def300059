#include <io/PathName.h>
#include <io/IOException.h>
#include <lang/String.h>
#include <lang/Format.h>
#include <gtest/gtest.h>
#include <string>


using io::PathName;


namespace
{


struct Parts
{
	const char* path;
	const char* drive;
	const char* directory;
	const char* basename;
	const char* suffix;
};

void expectParts( const PathName& p, const Parts& want )
{
	EXPECT_STREQ( want.path, p.toString() );
	EXPECT_STREQ( want.drive, p.drive() );
	EXPECT_STREQ( want.directory, p.directory() );
	EXPECT_STREQ( want.basename, p.basename() );
	EXPECT_STREQ( want.suffix, p.suffix() );
}

std::string messageOf( const lang::Throwable& e )
{
	return e.getMessage().format().c_str();
}

std::string ioErrorOf( void (*make)() )
{
	try
	{
		make();
	}
	catch ( io::IOException& e )
	{
		return messageOf( e );
	}
	return "(no exception)";
}


struct OneTextCase
{
	const char*	input;
	Parts		want;
};

const OneTextCase ONE_TEXT_CASES[] =
{
	{"a\\b\\c.txt",			{"a/b/c.txt", "", "a/b/", "c", ".txt"}},
	{"./a",					{"a", "", "", "a", ""}},
	{"a/./b",				{"a/b", "", "a/", "b", ""}},
	{"a/././b",				{"a/b", "", "a/", "b", ""}},
	{"a/./",				{"a/", "", "a/", "", ""}},
	{"a/b/../c",			{"a/c", "", "a/", "c", ""}},
	{"a/b/../../c",			{"c", "", "", "c", ""}},
	{"a/../../b",			{"../b", "", "../", "b", ""}},
	{"a/b/../",				{"a/", "", "a/", "", ""}},
	{"../a/./b",			{"../a/./b", "", "../a/./", "b", ""}},
	{"a/b/..",				{"a/b/..", "", "a/b/", ".", "."}},
	{"a/.",					{"a/.", "", "a/", "", "."}},
	{"x/abc./def",			{"x/def", "", "x/", "def", ""}},
	{"c:dir/file.tar.gz",	{"c:dir/file.tar.gz", "c:", "dir/", "file.tar", ".gz"}},
	{"a.b/c",				{"a.b/c", "", "a.b/", "c", ""}},
	{".hidden",				{".hidden", "", "", "", ".hidden"}},
	{"",					{"", "", "", "", ""}},
	{"/",					{"/", "", "/", "", ""}},
	{"a//b",				{"a//b", "", "a//", "b", ""}},
};

TEST( PathName, FoldsAndSplitsOneText )
{
	for ( const OneTextCase& c : ONE_TEXT_CASES )
	{
		SCOPED_TRACE( c.input );
		expectParts( PathName(lang::String(c.input)), c.want );
	}
}


struct JoinCase
{
	const char*	folder;
	const char*	name;
	Parts		want;
};

const JoinCase JOIN_CASES[] =
{
	{"data",	"/x.png",		{"data/x.png", "", "data/", "x", ".png"}},
	{"data/",	"x.png",		{"data/x.png", "", "data/", "x", ".png"}},
	{"data\\",	"\\x.png",		{"data/x.png", "", "data/", "x", ".png"}},
	{"",		"/x",			{"/x", "", "/", "x", ""}},
	{"a",		"//b",			{"a//b", "", "a//", "b", ""}},
	{"x",		"",				{"x/", "", "x/", "", ""}},
	{"",		"",				{"", "", "", "", ""}},
	{"/docs",	"../etc/pw",	{"/etc/pw", "", "/etc/", "pw", ""}},
	{"data",	"../../up",		{"../up", "", "../", "up", ""}},
};

TEST( PathName, JoinsFolderAndName )
{
	for ( const JoinCase& c : JOIN_CASES )
	{
		SCOPED_TRACE( std::string(c.folder) + " + " + c.name );
		expectParts( PathName(lang::String(c.folder), lang::String(c.name)), c.want );
	}
}

TEST( PathName, FilenameIsBasenameAndSuffix )
{
	EXPECT_STREQ( "c.txt", PathName(lang::String("a\\b\\c.txt")).filename().c_str() );
	EXPECT_STREQ( ".hidden", PathName(lang::String("x/.hidden")).filename().c_str() );
	EXPECT_STREQ( "", PathName(lang::String("x/")).filename().c_str() );
}

TEST( PathName, ParentDropsLastComponent )
{
	const struct { const char* path; const char* parent; } cases[] =
	{
		{"a/b/c.txt",	"a/b"},
		{"a/b/",		"a"},
		{"a",			""},
		{"/a",			""},
		{"",			""},
		{"c:dir/x",		"c:dir"},
	};
	for ( auto& c : cases )
	{
		SCOPED_TRACE( c.path );
		EXPECT_STREQ( c.parent, PathName(lang::String(c.path)).parent().toString() );
	}
}


TEST( PathName, OneTextLengthLimits )
{
	std::string m = ioErrorOf( [] { PathName p( lang::String(std::string(250,'x').c_str()) ); } );
	EXPECT_EQ( "Too long path name: \"" + std::string(250,'x') + "\"", m );

	m = ioErrorOf( [] { PathName p( lang::String(std::string(249,'x').c_str()) ); } );
	EXPECT_EQ( "Path name buffer overflow, 502 bytes. Initial path name was \"" + std::string(249,'x') + "\".", m );

	const std::string full( 248, 'x' );
	PathName p( lang::String(full.c_str()) );
	EXPECT_EQ( full, p.toString() );
	EXPECT_EQ( full, p.basename() );

	// With a directory, base name and suffix the three parts cost one byte more each.
	const std::string dirAndSuffix = "d/" + std::string(243,'x') + ".s";
	EXPECT_EQ( 247u, dirAndSuffix.size() );
	PathName q( lang::String(dirAndSuffix.c_str()) );
	EXPECT_EQ( dirAndSuffix, q.toString() );
	m = ioErrorOf( [] { PathName r( lang::String(("d/" + std::string(244,'x') + ".s").c_str()) ); } );
	EXPECT_EQ( 0u, m.find("Path name buffer overflow, 502 bytes. Initial path name was \"d/xxx") ) << m;
}

TEST( PathName, JoinedLengthLimits )
{
	std::string m = ioErrorOf( [] { PathName p( lang::String(std::string(250,'f').c_str()), lang::String("n") ); } );
	EXPECT_EQ( "Too long path name: \"" + std::string(250,'f') + "\" and \"n\"", m );

	// A folder of 2 bytes leaves 250 bytes for the name.
	m = ioErrorOf( [] { PathName p( lang::String("ab"), lang::String(std::string(251,'n').c_str()) ); } );
	EXPECT_EQ( 0u, m.find("Too long path name: \"ab\" and \"nnn") ) << m;

	m = ioErrorOf( [] { PathName p( lang::String("ab"), lang::String(std::string(250,'n').c_str()) ); } );
	EXPECT_EQ( 0u, m.find("Path name buffer overflow, ") ) << m;

	PathName ok( lang::String("ab"), lang::String(std::string(100,'n').c_str()) );
	EXPECT_EQ( "ab/" + std::string(100,'n'), ok.toString() );
}

TEST( PathName, CopyAndAssignmentOwnTheirTexts )
{
	PathName copy;
	PathName assigned;
	{
		PathName* source = new PathName( lang::String("c:dir\\sub/../file.tar.gz") );
		PathName constructed( *source );
		copy = constructed;
		assigned = *source;
		// Overwrite the source's storage before deleting it, so stale pointers would show.
		*source = PathName( lang::String("zzzzzzzzzzzzzzzzzzzzzzzzzzzz") );
		delete source;
	}
	const Parts want = {"c:dir/file.tar.gz", "c:", "dir/", "file.tar", ".gz"};
	expectParts( copy, want );
	expectParts( assigned, want );

	assigned = assigned;
	expectParts( assigned, want );
}


} // namespace
