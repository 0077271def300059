#ifndef _IO_APPDATAFOLDER_H
#define _IO_APPDATAFOLDER_H


#include <lang/String.h>


namespace io
{


/**
 * The platform's per-user folder for the named game's own files, created
 * (with its parents) when missing. The application shell hands it to
 * io::AppDataInputStream::setRootPath and io::AppDataOutputStream::setRootPath.
 *
 * @exception IOException "Failed to find the home folder" when the user has none,
 *            "Failed to create folder {0}" when a folder cannot be made.
 */
lang::String	userAppDataFolder( const lang::String& gameName );


} // io


#endif // _IO_APPDATAFOLDER_H
