/*
 * Maps a file name to a FileFormat by matching its last three characters, lowercased, against an
 * extension table ordered like the enumeration.
 */
#include <io/FileFormat.h>
#include <lang/String.h>
#include <ctype.h>
#include <string.h>


namespace io
{


FileFormat guessFileFormat( const lang::String& filename )
{
	// Indexed by FileFormat value, so the table order is the enumeration order.
	static const char* const EXTENSIONS[] =
	{
		"", "bmp", "tga", "jpg", "dds", "psd", "png", "pcx",
		"pnm", "gif", "tif", "ntx", "pvr", "wav", "mp3", "hgr",
	};

	int len = filename.length();
	if ( len <= 4 )
		return FILEFORMAT_UNKNOWN;

	char ext[4];
	for ( int i = 0 ; i < 3 ; ++i )
		ext[i] = (char)tolower( (unsigned char)filename[len-3+i] );
	ext[3] = 0;

	const int count = sizeof(EXTENSIONS) / sizeof(EXTENSIONS[0]);
	// Starts at 1 so the empty entry for unknown is never matched.
	for ( int i = 1 ; i < count ; ++i )
	{
		if ( !strcmp(ext, EXTENSIONS[i]) )
			return (FileFormat)i;
	}
	return FILEFORMAT_UNKNOWN;
}


} // io
