#include <io/std/AppDataPath.h>
#include <io/PathName.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <string.h>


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


} // io
