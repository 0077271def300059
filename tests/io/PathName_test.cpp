/*
 * Tests how PathName folds paths and splits them into drive, directory, basename and suffix. It
 * also tests joining a folder with a name, filename and parent, the length limits, and copying.
 * Table rows give an input and the five expected texts, which expectParts compares as C strings.
 */
#include <io/PathName.h>
#include <io/IOException.h>
#include <lang/String.h>
#include <lang/Format.h>
#include <gtest/gtest.h>
#include <string>
#include <ErrorText.h>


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


struct OneTextCase
{
	const char*	input;
	Parts		want;
};

// Backslashes become slashes, and "./" and "x/.." are folded away in the middle of a path. An
// unmatched ".." stays, and a path that starts with "../" is left as given. A trailing "." or ".."
// is kept, so "a/b/.." has basename "." and suffix ".". The suffix starts at the last dot of the
// last component: ".hidden" is all suffix, and "a.b/c" has none.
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

// With a non-empty folder, exactly one slash joins folder and name: one leading slash of the name
// is dropped, and one is added after a folder that lacks it. So "a" + "//b" gives "a//b". An empty
// folder leaves the name as it is. A ".." in the name folds into the folder: "/docs" + "../etc/pw"
// gives "/etc/pw".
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
	// filename is basename followed by suffix, so it is empty for a path ending in a slash.
	EXPECT_STREQ( "c.txt", PathName(lang::String("a\\b\\c.txt")).filename().c_str() );
	EXPECT_STREQ( ".hidden", PathName(lang::String("x/.hidden")).filename().c_str() );
	EXPECT_STREQ( "", PathName(lang::String("x/")).filename().c_str() );
}

TEST( PathName, ParentDropsLastComponent )
{
	// parent drops the last component and the slash before it. "a/b/" gives "a", and "/a" gives ""
	// rather than "/".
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


// joined picks the two-text constructor; otherwise folder alone is the path and name is not used.
struct LimitCase
{
	std::string	folder;		// the one text when joined is false
	std::string	name;
	bool		joined;
	std::string	message;	// start of the error, or "" when the path is made
};

std::string limitError( const LimitCase& c )
{
	// Returns the message of the IOException thrown while the path is built, or "(no exception)".
	// A path that is made must read back as folder/name or as folder.
	return thrownMessage<io::IOException>( [&]
	{
		PathName p = c.joined ? PathName( c.folder.c_str(), c.name.c_str() ) : PathName( lang::String(c.folder.c_str()) );
		EXPECT_EQ( c.joined ? c.folder + "/" + c.name : c.folder, p.toString() );
	} );
}

TEST( PathName, LengthLimits )
{
	const std::string x249( 249, 'x' ), x250( 250, 'x' );
	// with a directory, base name and suffix present the parts cost one byte more each
	const std::string parts247 = "d/" + std::string(243, 'x') + ".s", parts248 = "d/" + std::string(244, 'x') + ".s";
	const std::string overflow502 = "Path name buffer overflow, 502 bytes. Initial path name was \"";
	// A single text of 250 characters is refused as too long. 249 gets past that check, but its
	// split parts need a 502-byte buffer and overflow, while 248 fits. When directory, base and
	// suffix are all present, 247 characters fit and 248 overflow. In joins, a folder of 250 or a
	// name of 251 is too long; folder 249 with an empty name, or "ab" with 250, overflow.
	const LimitCase CASES[] =
	{
		{x250,						"",							false,	"Too long path name: \"" + x250 + "\""},
		{x249,						"",							false,	overflow502 + x249 + "\"."},
		{std::string(248, 'x'),		"",							false,	""},
		{parts247,					"",							false,	""},
		{parts248,					"",							false,	overflow502 + parts248 + "\"."},
		{std::string(250, 'f'),		"n",						true,	"Too long path name: \"" + std::string(250, 'f') + "\" and \"n\""},
		{std::string(249, 'f'),		"",							true,	"Path name buffer overflow, "},
		{"ab",						std::string(251, 'n'),		true,	"Too long path name: \"ab\" and \"" + std::string(251, 'n') + "\""},
		{"ab",						std::string(250, 'n'),		true,	"Path name buffer overflow, "},
		{"ab",						std::string(100, 'n'),		true,	""},
	};
	for ( const LimitCase& c : CASES )
	{
		SCOPED_TRACE( std::to_string(c.folder.size()) + " and " + std::to_string(c.name.size()) + " bytes" );
		const std::string m = limitError( c );
		// An empty message means the path must be made. Otherwise the error must start with that
		// message, since overflow texts go on to quote the whole input.
		if ( c.message.empty() )
			EXPECT_EQ( "(no exception)", m );
		else
			EXPECT_EQ( 0u, m.find(c.message) ) << m;
	}
}

// Copies made by the constructor and by assignment must keep all parts after the source is
// overwritten and deleted. Self-assignment must keep the parts too.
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

	const PathName& itself = assigned;
	assigned = itself;
	expectParts( assigned, want );
}


} // namespace
