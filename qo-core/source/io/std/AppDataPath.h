#ifndef _IO_APPDATAPATH_H
#define _IO_APPDATAPATH_H


#include <lang/String.h>


namespace io
{


/**
 * Full path of an application-data file: the root folder and the name
 * joined and folded by io::PathName. Names arrive from scripts and from
 * the level server, so a name that is absolute or that climbs out of the
 * root is refused.
 *
 * @exception IOException "Invalid application data file name: {0}" for such a name,
 *            and the errors of io::PathName for a name that is too long.
 */
lang::String	appDataPath( const lang::String& root, const lang::String& name );

/**
 * True when a folder between the root and the file at path (as appDataPath gave it)
 * is a link or no folder at all: files reached through it would lie elsewhere.
 * The root itself is the player's choice and is not judged; missing folders are not
 * links (opening through them fails on its own).
 */
bool			passesThroughLink( const lang::String& root, const lang::String& path );


} // io


#endif // _IO_APPDATAPATH_H
