/*
 * Tests the application-data streams. AppDataInputStream and AppDataOutputStream each join a
 * relative name to their own static root path, set through setRootPath. They refuse names that
 * fold to a place outside that root, and they open only regular files reached without links. The
 * output stream replaces its target whole, so a failed write, a failed final step, an exception or
 * a full disk leaves the old file and no extra entry behind. The fixture points both roots at a
 * docs folder inside a fresh TempFolder and resets them in TearDown, because the roots are static
 * and would carry over into later tests. FileSizeLimit and ScopedEnv change process state for one
 * scope and restore it, and userAppDataFolder is checked against XDG_DATA_HOME and HOME.
 */
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <io/std/AppDataFolder.h>
#include <io/FileNotFoundException.h>
#include <io/PathName.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <ErrorText.h>
#include <TempFolder.h>


using io::AppDataInputStream;
using io::AppDataOutputStream;


namespace
{


// Reads in 64-byte chunks until read returns zero or less, so the whole remaining content comes
// back whatever the file size.
std::string readAll( AppDataInputStream& in )
{
	std::string bytes;
	char buf[64];
	int got;
	while ( (got = in.read(buf, sizeof(buf))) > 0 )
		bytes.append( buf, got );
	return bytes;
}

// Writes the bytes and closes explicitly, so a failure while closing is thrown here to the caller.
void save( const char* name, const std::string& bytes )
{
	AppDataOutputStream out( name );
	out.write( bytes.data(), (int)bytes.size() );
	out.close();
}


/** Both roots point at the folder docs of a fresh temporary folder. */
class AppDataTest :
	public ::testing::Test
{
protected:
	// Owns the temporary folder, so each test starts from a fresh one.
	TempFolder		dir;
	// Full path of the docs subfolder of dir, which both streams use as their root.
	std::string		docs;

	// Creates docs with owner-only permissions before making it both roots, so every test starts
	// with an existing, empty root.
	void SetUp() override
	{
		docs = dir.file( "docs" );
		mkdir( docs.c_str(), 0700 );
		AppDataInputStream::setRootPath( docs.c_str() );
		AppDataOutputStream::setRootPath( docs.c_str() );
	}

	// Empties both static roots so that a later test which sets no root does not resolve names
	// against a deleted temporary path.
	void TearDown() override
	{
		AppDataInputStream::setRootPath( "" );
		AppDataOutputStream::setRootPath( "" );
	}
};


TEST_F( AppDataTest, JoinsNamesToTheRoot )
{
	dir.write( "docs/settings.lua", "settings" );
	const char* ROOTS[] = {"", "/"};
	// Leading slash, leading backslash, a step that folds away and a dot step must all land on the
	// same file. Combined with a root with or without a trailing slash, each must give exactly one
	// separator, e.g. root docs + "/" and name "\\settings.lua" still give docs/settings.lua.
	const char* NAMES[] = {"settings.lua", "/settings.lua", "\\settings.lua", "x/../settings.lua", "./settings.lua"};
	for ( const char* root : ROOTS )
	{
		// Only the input root is overridden; the output root plays no part in this test.
		AppDataInputStream::setRootPath( (docs + root).c_str() );
		for ( const char* name : NAMES )
		{
			AppDataInputStream in( name );
			EXPECT_EQ( docs + "/settings.lua", in.toString().c_str() ) << root << " " << name;
			EXPECT_EQ( "settings", readAll(in) );
		}
	}
}

TEST_F( AppDataTest, AnEmptyRootOpensNamesInTheWorkingFolder )
{
	AppDataInputStream::setRootPath( "" );
	AppDataOutputStream::setRootPath( "" );
	char cwd[4096];
	// The working folder is saved before chdir into docs, so the relative name lands in docs and
	// the original folder can be restored for later tests.
	ASSERT_TRUE( getcwd(cwd, sizeof(cwd)) );
	ASSERT_EQ( 0, chdir(docs.c_str()) );

	save( "here.lua", "here" );
	AppDataInputStream in( "here.lua" );
	// With an empty root, toString reports the bare name rather than a joined path.
	EXPECT_STREQ( "here.lua", in.toString().c_str() );
	EXPECT_EQ( "here", readAll(in) );

	ASSERT_EQ( 0, chdir(cwd) );
	EXPECT_EQ( "here", dir.read("docs/here.lua") );
}

TEST_F( AppDataTest, TheTwoRootsAreIndependent )
{
	mkdir( dir.file("in").c_str(), 0700 );
	dir.write( "in/a.lua", "input" );
	// The input root moves to a separate folder while the output root stays at docs, so the same
	// name a.lua reaches two different files.
	AppDataInputStream::setRootPath( dir.file("in").c_str() );

	save( "a.lua", "output" );
	EXPECT_EQ( "output", dir.read("docs/a.lua") );
	EXPECT_EQ( "input", dir.read("in/a.lua") );

	AppDataInputStream in( "a.lua" );
	EXPECT_EQ( "input", readAll(in) );
}

TEST_F( AppDataTest, MissingFileNamesTheFullPath )
{
	EXPECT_EQ( "Failed to open " + docs + "/none.lua", thrownMessage<io::IOException>([]{AppDataInputStream in("none.lua");}) );

	// Sizes the name so that docs + "/" + name is exactly 200 characters. The expected message
	// keeps only the part from index 76 on, after "... ", which is the last 124 characters of the
	// path.
	std::string name( 200 - docs.size() - 1, 'n' );
	std::string full = docs + "/" + name;
	ASSERT_EQ( 200u, full.size() );
	EXPECT_EQ( "Failed to open ... " + full.substr(76), thrownMessage<io::IOException>([&]{AppDataInputStream in(name.c_str());}) );
}

TEST_F( AppDataTest, CountsAvailableBytes )
{
	dir.write( "docs/scores.lua", std::string(300, 's') );
	AppDataInputStream in( "scores.lua" );
	EXPECT_EQ( 300, in.available() );
	char buf[100];
	EXPECT_EQ( 100, in.read(buf, 100) );
	EXPECT_EQ( 200, in.available() );
	// Seeking to the end leaves nothing available. A negative offset from the beginning is
	// refused, while an offset past the end measured from SEEKMODE_END succeeds and still reports
	// zero rather than a negative count.
	EXPECT_TRUE( in.seek(0, io::InputStream::SEEKMODE_END) );
	EXPECT_EQ( 0, in.available() );
	EXPECT_FALSE( in.seek(-1, io::InputStream::SEEKMODE_BEGIN) );
	EXPECT_TRUE( in.seek(10, io::InputStream::SEEKMODE_END) );
	EXPECT_EQ( 0, in.available() );

	AppDataInputStream fresh( "scores.lua" );
	// On a fresh stream, skip stops at the 300 bytes the file holds even when 1000 are asked for.
	EXPECT_EQ( 300, fresh.skip(1000) );
}

TEST_F( AppDataTest, OnlyRegularFilesOpenAndNoLinkIsFollowed )
{
	// Anyone may have put these in the folder: a pipe would block the open until a
	// writer comes, and links would read and write elsewhere.
	mkdir( (docs + "/folder").c_str(), 0700 );
	// The pipe is made with mkfifo, so a plain open of it for reading would wait for a writer.
	ASSERT_EQ( 0, mkfifo((docs + "/pipe").c_str(), 0600) );
	dir.write( "outside", "outside" );
	mkdir( dir.file("elsewhere").c_str(), 0700 );
	dir.write( "elsewhere/a.lua", "elsewhere" );
	// link points at a file outside docs and linked at a folder outside docs, so following either
	// would read or write outside the root.
	ASSERT_EQ( 0, symlink(dir.file("outside").c_str(), (docs + "/link").c_str()) );
	ASSERT_EQ( 0, symlink(dir.file("elsewhere").c_str(), (docs + "/linked").c_str()) );

	// reading is the suffix that a failed open for reading adds to the message; every failed open
	// for writing adds " for writing" instead.
	struct Case { const char* name; const char* reading; };
	const Case cases[] =
	{
		{"folder", ": it is not a regular file"},
		{"pipe", ": it is not a regular file"},
		{"link", ": it is a link"},
		{"linked/a.lua", ": a folder on its way is a link"},
		{"linked/b.lua", ": a folder on its way is a link"},
	};
	for ( const Case& c : cases )
	{
		const std::string full = docs + "/" + c.name;
		EXPECT_EQ( "Failed to open " + full + c.reading, thrownMessage<io::IOException>([&]{AppDataInputStream in(c.name);}) ) << c.name;
		EXPECT_EQ( "Failed to open " + full + " for writing", thrownMessage<io::IOException>([&]{save(c.name, "new");}) ) << c.name;
	}
	// createFolder refuses both a folder that is a link and a folder below one.
	EXPECT_EQ( "Failed to create folder " + docs + "/linked", thrownMessage<io::IOException>([&]{AppDataOutputStream::createFolder("linked");}) );
	EXPECT_EQ( "Failed to create folder " + docs + "/linked/sub", thrownMessage<io::IOException>([&]{AppDataOutputStream::createFolder("linked/sub");}) );

	// After the failures the pipe and the link are still what they were and nothing went through
	// them: outside is unchanged, and dir.read reports "(missing)" for b.lua and sub in elsewhere.
	struct stat st;
	ASSERT_EQ( 0, lstat((docs + "/pipe").c_str(), &st) );
	EXPECT_TRUE( S_ISFIFO(st.st_mode) );
	ASSERT_EQ( 0, lstat((docs + "/link").c_str(), &st) );
	EXPECT_TRUE( S_ISLNK(st.st_mode) );
	EXPECT_EQ( "outside", dir.read("outside") );
	EXPECT_EQ( "(missing)", dir.read("elsewhere/b.lua") );
	EXPECT_EQ( "(missing)", dir.read("elsewhere/sub") );

	// A real folder on the way is no link.
	AppDataOutputStream::createFolder( "real" );
	save( "real/a.lua", "inside" );
	AppDataInputStream in( "real/a.lua" );
	EXPECT_EQ( "inside", readAll(in) );
}

TEST_F( AppDataTest, OutputCannotBeCreatedWhereNoFileCanBe )
{
	mkdir( dir.file("docs/folder.lua").c_str(), 0700 );
	dir.write( "docs/notAFolder", "file" );
	// Each name leaves no place for a file: a missing parent folder, a target that is a folder, a
	// regular file used as a parent, an empty name, and a name ending in a separator. The expected
	// path comes from io::PathName joining docs and the name.
	const char* NAMES[] = {"missing/a.lua", "folder.lua", "notAFolder/a.lua", "", "sub/"};
	for ( const char* name : NAMES )
	{
		lang::String full = io::PathName( docs.c_str(), name ).toString();
		EXPECT_EQ( std::string("Failed to open ") + full.c_str() + " for writing", thrownMessage<io::IOException>([&]{AppDataOutputStream out(name);}) ) << name;
	}
	EXPECT_EQ( "file", dir.read("docs/notAFolder") );
	// entries() also counts docs itself, hence the subtraction, so the count shows that no failed
	// open created anything.
	EXPECT_EQ( 2, dir.entries() - 1 ) << "nothing but the two fixtures in docs";

	// unlike the data-folder output stream, a failed open is a plain IOException
	bool fileNotFound = false;
	// The flag is set only when the exception has the FileNotFoundException type; any other
	// IOException is caught and ignored.
	try
	{
		AppDataOutputStream out( "missing/a.lua" );
	}
	catch ( io::FileNotFoundException& )
	{
		fileNotFound = true;
	}
	catch ( io::IOException& )
	{
	}
	EXPECT_FALSE( fileNotFound );
}

TEST_F( AppDataTest, RefusesNamesThatLeaveTheRoot )
{
	dir.write( "secret", "secret" );
	// Each name folds to a place above the root, whether through parent steps, a backslash taken
	// as a separator, a doubled leading slash or a bare parent step. The message echoes the name
	// as it was given.
	const char* NAMES[] =
	{
		"../secret", "a/../../secret", "..\\secret", "//secret", "..", "a/..", "x/../..",
		"docs../secret",	// folding takes a "../" glued to a step as a parent step
		"../docs/../secret",
	};
	for ( const char* name : NAMES )
	{
		std::string want = std::string("Invalid application data file name: ") + name;
		EXPECT_EQ( want, thrownMessage<io::IOException>([&]{AppDataInputStream in(name);}) ) << name;
		EXPECT_EQ( want, thrownMessage<io::IOException>([&]{save(name, "overwritten");}) ) << name;
	}
	EXPECT_EQ( "secret", dir.read("secret") );
	// Only docs and secret exist in the temporary folder, so no refused write created anything
	// beside the root.
	EXPECT_EQ( 2, dir.entries() ) << "nothing was created beside the root";

	// With empty roots, an absolute name is refused as well, and so is a relative name that climbs
	// out of the working folder.
	AppDataInputStream::setRootPath( "" );
	AppDataOutputStream::setRootPath( "" );
	const std::string absolute = dir.file( "secret" );
	EXPECT_EQ( "Invalid application data file name: " + absolute, thrownMessage<io::IOException>([&]{AppDataInputStream in(absolute.c_str());}) );
	EXPECT_EQ( "Invalid application data file name: " + absolute, thrownMessage<io::IOException>([&]{save(absolute.c_str(), "overwritten");}) );
	EXPECT_EQ( "Invalid application data file name: ../x", thrownMessage<io::IOException>([]{AppDataInputStream in("../x");}) );
	EXPECT_EQ( "secret", dir.read("secret") );
}


TEST_F( AppDataTest, SavingReplacesTheFileWhole )
{
	dir.write( "docs/settings.lua", std::string(500, 'o') );

	save( "settings.lua", "new" );
	EXPECT_EQ( "new", dir.read("docs/settings.lua") );

	{
		// The stream leaves its scope without close, so its destructor has to finish the save.
		// toString names the target's full path.
		AppDataOutputStream out( "settings.lua" );
		out.write( "by the destructor", 17 );
		EXPECT_EQ( docs + "/settings.lua", out.toString().c_str() );
	}
	EXPECT_EQ( "by the destructor", dir.read("docs/settings.lua") );
	// entries() counts docs as well, so exactly one file, the target, is in docs.
	EXPECT_EQ( 1, dir.entries() - 1 ) << "no temporary file is left";

	// A replacement must keep the existing file's permission bits; the mask 07777 drops the
	// file-type bits of st_mode.
	chmod( dir.file("docs/settings.lua").c_str(), 0640 );
	save( "settings.lua", "kept mode" );
	struct stat st;
	ASSERT_EQ( 0, stat(dir.file("docs/settings.lua").c_str(), &st) );
	EXPECT_EQ( 0640u, st.st_mode & 07777 );
}

TEST_F( AppDataTest, AFailedRenameIsReportedAndLeavesNoTemporaryFile )
{
	AppDataOutputStream out( "level.lua" );
	out.write( "level", 5 );
	// something else took the name while the file was being written
	mkdir( dir.file("docs/level.lua").c_str(), 0700 );
	// A folder created at the target name after the write makes the last step of close fail. The
	// error names the target, and nothing but that folder is left in docs.
	EXPECT_EQ( "Failed to save " + docs + "/level.lua", thrownMessage<io::IOException>([&]{out.close();}) );
	EXPECT_EQ( 1, dir.entries() - 1 ) << "only the folder in the way is left";
}

TEST_F( AppDataTest, AnExceptionDuringASaveKeepsTheOldFile )
{
	dir.write( "docs/highscores.lua", "old scores" );
	try
	{
		// The exception unwinds through the destructor before any close. Unlike a normal scope
		// exit, this must leave the old content and no temporary entry.
		AppDataOutputStream out( "highscores.lua" );
		out.write( "half", 4 );
		throw std::runtime_error( "the writer failed" );
	}
	catch ( std::runtime_error& )
	{
	}
	EXPECT_EQ( "old scores", dir.read("docs/highscores.lua") );
	EXPECT_EQ( 1, dir.entries() - 1 );
}


/** Files may grow to limit bytes only, as on a full disk; restored when it ends. */
class FileSizeLimit
{
public:
	// SIGXFSZ is ignored first, so going past the limit makes a write fail with an error instead
	// of ending the process. Only the soft limit is lowered, and the hard limit is copied from
	// m_old.
	explicit FileSizeLimit( rlim_t limit )
	{
		m_oldHandler = signal( SIGXFSZ, SIG_IGN );
		getrlimit( RLIMIT_FSIZE, &m_old );
		struct rlimit lim = m_old;
		lim.rlim_cur = limit;
		setrlimit( RLIMIT_FSIZE, &lim );
	}

	// The old limit is restored before the old handler is put back.
	~FileSizeLimit()
	{
		setrlimit( RLIMIT_FSIZE, &m_old );
		signal( SIGXFSZ, m_oldHandler );
	}

private:
	struct rlimit	m_old;
	sighandler_t	m_oldHandler;
};

TEST_F( AppDataTest, AFullDiskKeepsTheOldFile )
{
	const std::string old( 500, 'o' );
	dir.write( "docs/settings.lua", old );
	const std::string large( 20000, 'n' ), small( 1000, 'n' );
	std::string full = docs + "/settings.lua";

	{
		FileSizeLimit limit( 100 );
		AppDataOutputStream out( "settings.lua" );
		// A single 20000-byte write goes past the 100-byte limit at once and fails inside write,
		// and a later close still reports the failed save.
		EXPECT_EQ( "Failed to write 20000 bytes to " + full, thrownMessage<io::IOException>([&]{out.write(large.data(), 20000);}) );
		EXPECT_EQ( "Failed to save " + full, thrownMessage<io::IOException>([&]{out.close();}) );
	}
	EXPECT_EQ( old, dir.read("docs/settings.lua") );
	EXPECT_EQ( 1, dir.entries() - 1 );

	{
		FileSizeLimit limit( 100 );
		AppDataOutputStream out( "settings.lua" );
		out.write( small.data(), 1000 );	// still buffered: the failure comes when it is flushed
		EXPECT_EQ( "Failed to save " + full, thrownMessage<io::IOException>([&]{out.close();}) );
		// A second close after a failed one throws nothing.
		EXPECT_NO_THROW( out.close() );
	}
	EXPECT_EQ( old, dir.read("docs/settings.lua") );
	EXPECT_EQ( 1, dir.entries() - 1 );

	{
		FileSizeLimit limit( 100 );
		AppDataOutputStream out( "settings.lua" );
		out.write( small.data(), 1000 );
	}
	EXPECT_EQ( old, dir.read("docs/settings.lua") ) << "the destructor fails the same way";
	EXPECT_EQ( 1, dir.entries() - 1 );
}


/** Sets an environment variable for one scope, or removes it with a null value. */
class ScopedEnv
{
public:
	// m_had records whether the variable existed, because an absent variable must be removed on
	// exit rather than set to an empty value.
	ScopedEnv( const char* name, const char* value ) :
		m_name( name )
	{
		// The old value is copied into m_old before setenv or unsetenv runs, because the pointer
		// returned by getenv may not outlive those calls.
		const char* old = getenv( name );
		m_had = old != 0;
		m_old = old ? old : "";
		if ( value )
			setenv( name, value, 1 );
		else
			unsetenv( name );
	}

	~ScopedEnv()
	{
		if ( m_had )
			setenv( m_name.c_str(), m_old.c_str(), 1 );
		else
			unsetenv( m_name.c_str() );
	}

private:
	std::string	m_name;
	std::string	m_old;
	bool		m_had;
};

// stat follows links, so a link to a folder also counts as a folder.
bool isFolder( const std::string& path )
{
	struct stat st;
	return stat( path.c_str(), &st ) == 0 && S_ISDIR(st.st_mode);
}

TEST( AppDataFolder, IsMadeInTheUsersDataFolder )
{
	TempFolder dir;
	{
		// An absolute XDG_DATA_HOME is used as given. The folder is the name appended to it and is
		// created together with the missing xdg/data parents, and a second call on the existing
		// folder returns the same path.
		ScopedEnv xdg( "XDG_DATA_HOME", dir.file("xdg/data").c_str() );
		EXPECT_EQ( dir.file("xdg/data/game"), io::userAppDataFolder("game").c_str() );
		EXPECT_TRUE( isFolder(dir.file("xdg/data/game")) );
		EXPECT_EQ( dir.file("xdg/data/game"), io::userAppDataFolder("game").c_str() ) << "an existing folder is fine";
	}
	// An unset, an empty and a relative XDG_DATA_HOME are all passed over in favour of
	// HOME/.local/share.
	const char* UNUSABLE[] = {0, "", "relative/data"};
	for ( const char* value : UNUSABLE )
	{
		ScopedEnv xdg( "XDG_DATA_HOME", value );
		ScopedEnv home( "HOME", dir.file("home").c_str() );
		EXPECT_EQ( dir.file("home/.local/share/game"), io::userAppDataFolder("game").c_str() );
		EXPECT_TRUE( isFolder(dir.file("home/.local/share/game")) );
	}

	// A regular file at the XDG path makes the folder impossible to create, and the message names
	// the blocked path itself rather than its game subfolder.
	dir.write( "blocked", "a file in the way" );
	ScopedEnv xdg( "XDG_DATA_HOME", dir.file("blocked").c_str() );
	EXPECT_EQ( "Failed to create folder " + dir.file("blocked"), thrownMessage<io::IOException>([]{io::userAppDataFolder("game");}) );
}


} // namespace
