/*
 * Shortens a long file name for messages: a 200-byte name becomes "... " and its last 124 bytes,
 * 128 in all.
 */
#include <io/std/messageFileName.h>


namespace io
{


lang::String messageFileName( const lang::String& name )
{
	const int MAX_SHOWN = 128;
	const int TAIL = MAX_SHOWN - 4;

	if ( name.length() <= MAX_SHOWN )
		return name;

	lang::String shown( "... " );
	shown.append( name, name.length() - TAIL );
	return shown;
}


} // io
