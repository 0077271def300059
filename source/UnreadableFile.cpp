#include "UnreadableFile.h"
#include <lang/Format.h>
#include <stdio.h>
#include <sys/stat.h>


const char* const	UnreadableFile::SUFFIX = ".unreadable";


namespace
{


/** A link counts as there, wherever it points: renaming onto it would lose what it is. */
bool fileExists( const lang::String& path )
{
	struct stat st;
	return lstat( path.c_str(), &st ) == 0;
}


} // namespace


lang::String UnreadableFile::keepAside( const char* kind, const lang::String& fileName, const lang::String& fullPath,
	const lang::String& reason )
{
	lang::String keptPath = fullPath + SUFFIX;
	for ( int copy = 2; copy <= MAX_KEPT_COPIES && fileExists(keptPath); ++copy )
		keptPath = fullPath + SUFFIX + "." + lang::Format( "{0}", copy ).format();

	if ( rename(fullPath.c_str(), keptPath.c_str()) != 0 )
	{
		fprintf( stderr, "%s %s could not be loaded (%s) and could not be kept aside\n",
			kind, fileName.c_str(), reason.c_str() );
		return lang::String();
	}
	fprintf( stderr, "%s %s could not be loaded (%s); it was kept as %s and starts afresh\n",
		kind, fileName.c_str(), reason.c_str(), keptPath.c_str() );
	return keptPath;
}
