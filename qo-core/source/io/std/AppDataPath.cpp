#include <io/std/AppDataPath.h>
#include <io/PathName.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <string.h>
#include <sys/stat.h>


namespace io
{


/**
 * The folded path itself is judged, not the name: folding can remove
 * steps of the root (a "../" glued to the end of a longer step does),
 * so only the text that will be opened tells where the file lies.
 */
static bool isInsideRoot( const lang::String& root, const char* path )
{
	PathName rootFolder( root, lang::String() );
	const char* prefix = rootFolder.toString();
	size_t prefixLen = strlen( prefix );
	if ( strncmp(path, prefix, prefixLen) != 0 )
		return false;

	const char* rel = path + prefixLen;
	return *rel != '/' && !PathName::hasParentStep( rel );
}

lang::String appDataPath( const lang::String& root, const lang::String& name )
{
	PathName path( root, name );
	if ( !isInsideRoot(root, path.toString()) )
		lang::throwError( IOException( lang::Format("Invalid application data file name: {0}", name) ) );
	return path.toString();
}

bool passesThroughLink( const lang::String& root, const lang::String& path )
{
	PathName rootFolder( root, lang::String() );
	const size_t prefixLen = strlen( rootFolder.toString() );
	const char* text = path.c_str();
	for ( const char* slash = strchr(text + prefixLen, '/'); slash; slash = strchr(slash + 1, '/') )
	{
		lang::String folder;
		folder.assign( text, static_cast<int>(slash - text) );
		struct stat st;
		if ( lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) )
			return true;
	}
	return false;
}


} // io
