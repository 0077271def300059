/*
 * Tests TempFolder: it makes a folder of its own under /tmp/qo-test-, writes and reads files
 * there, and removes the folder with its contents when destroyed. When no folder can be made, it
 * throws instead. The mkdtemp defined here takes the place of the C library's in this test program
 * and fails with EROFS while s_refuseFolders is set.
 */
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <atomic>
#include <dlfcn.h>
#include <errno.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>


namespace
{


std::atomic<bool>	s_refuseFolders( false );


} // namespace


// Lets a test make folder creation fail the way a full or read-only /tmp does.
extern "C" char* mkdtemp( char* pattern ) noexcept
{
	typedef char* (*Make)( char* );
	// The library's mkdtemp is looked up once through RTLD_NEXT, so calls that are not refused
	// reach it.
	static Make real = (Make)dlsym( RTLD_NEXT, "mkdtemp" );
	if ( s_refuseFolders )
	{
		errno = EROFS;
		return nullptr;
	}
	return real( pattern );
}


namespace
{


bool isFolder( const std::string& path )
{
	struct stat st;
	return stat( path.c_str(), &st ) == 0 && S_ISDIR( st.st_mode );
}


} // namespace


TEST( TempFolder, MakesAFolderOfItsOwnAndRemovesItWithItsFiles )
{
	std::string path;
	{
		TempFolder folder;
		path = folder.path();
		ASSERT_EQ( 0u, path.rfind("/tmp/qo-test-", 0) ) << path;
		ASSERT_TRUE( isFolder(path) );
		folder.write( "a.bin", "bytes" );
		EXPECT_EQ( "bytes", folder.read("a.bin") );
		// Counts the one file written.
		EXPECT_EQ( 1, folder.entries() );
	}
	EXPECT_FALSE( isFolder(path) );
}

TEST( TempFolder, FailsInsteadOfFallingBackToTheRoot )
{
	s_refuseFolders = true;
	std::string message;
	try
	{
		TempFolder folder;
		message = "made '" + folder.path() + "'";
	}
	catch ( const std::runtime_error& e )
	{
		message = e.what();
	}
	// The flag is cleared before the check, so later TempFolders in the process can be made even
	// if the expectation fails.
	s_refuseFolders = false;
	EXPECT_EQ( "cannot make a temporary folder: Read-only file system", message );
}
