/*
 * Finds the Linux per-user data folder and creates the game's folder inside it. dataHome prefers
 * an absolute XDG_DATA_HOME, then an absolute HOME, then the home folder from the password
 * database, and adds ".local/share" to a home. makeFolders then creates each step of the path in
 * turn.
 */
#include <io/std/AppDataFolder.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <lang/Array.h>
#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>


namespace io
{


/** Relative values are ignored, as the base-directory rules of the desktop ask. */
static bool isUsableBase( const char* dir )
{
	return dir && dir[0] == '/';
}

static lang::String dataHome()
{
	const char* xdg = getenv( "XDG_DATA_HOME" );
	if ( isUsableBase(xdg) )
		return xdg;

	const char* home = getenv( "HOME" );
	if ( !isUsableBase(home) )
	{
		const struct passwd* pw = getpwuid( getuid() );
		home = pw ? pw->pw_dir : 0;
	}
	if ( !isUsableBase(home) )
		lang::throwError( IOException( lang::Format("Failed to find the home folder") ) );
	return lang::String(home) + "/.local/share";
}

static bool isFolder( const char* path )
{
	struct stat st;
	return stat( path, &st ) == 0 && S_ISDIR(st.st_mode);
}

/** Makes every missing folder along path, private to the user as data folders should be. */
static void makeFolders( const lang::String& path )
{
	lang::Array<char> buf;
	buf.resize( path.length() + 1 );
	path.get( buf.data(), buf.size() );

	// The walk starts after the leading '/' that dataHome guarantees, and each '/' is cut to 0 in
	// turn: for "/home/u/.local/share/Game", mkdir runs on "/home", then "/home/u", and on to the
	// full path.
	for ( char* p = buf.data() + 1 ; ; ++p )
	{
		bool end = *p == 0;
		if ( *p != '/' && !end )
			continue;

		*p = 0;
		// A step that already exists passes only when it is a folder, so a file of that name fails
		// here.
		if ( mkdir(buf.data(), 0700) != 0 && !(errno == EEXIST && isFolder(buf.data())) )
			lang::throwError( IOException( lang::Format("Failed to create folder {0}", buf.data()) ) );
		if ( end )
			break;
		*p = '/';
	}
}

lang::String userAppDataFolder( const lang::String& gameName )
{
	lang::String folder = dataHome() + "/" + gameName;
	makeFolders( folder );
	return folder;
}


} // io
