#ifndef _IO_MESSAGEFILENAME_H
#define _IO_MESSAGEFILENAME_H


#include <lang/String.h>


namespace io
{


/**
 * A file name as open failures show it: whole up to 128 bytes, otherwise
 * "... " and its last 124 bytes, so that the end of a long path stays readable.
 */
lang::String	messageFileName( const lang::String& name );


} // io


#endif // _IO_MESSAGEFILENAME_H
