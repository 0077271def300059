/*
 * Checks with stat whether each candidate folder has the data folder as a subdirectory, and
 * prefers the working folder.
 */
#include <framework/iphone/DataFolderLookup.h>
#include <io/PathName.h>
#include <lang/Exception.h>
#include <sys/stat.h>


namespace framework
{


static bool holdsFolder( const lang::String& folder, const lang::String& name )
{
	// An empty folder name counts as not holding it, rather than as the current folder.
	if ( folder.length() == 0 )
		return false;
	try
	{
		struct stat st;
		io::PathName path( folder, name );
		// A plain file of that name does not count; only a directory does.
		return stat( path.toString(), &st ) == 0 && S_ISDIR(st.st_mode);
	}
	catch ( const lang::Exception& )
	{
		return false;		// a path too long to name is not there
	}
}

lang::String findDataFolder( const lang::String& dataPath, const lang::String& workingFolder,
	const lang::String& programFolder )
{
	if ( !holdsFolder(workingFolder, dataPath) && holdsFolder(programFolder, dataPath) )
		return programFolder;
	return workingFolder;
}


} // framework
