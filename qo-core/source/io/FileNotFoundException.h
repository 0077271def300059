#ifndef _IO_FILENOTFOUNDEXCEPTION_H
#define _IO_FILENOTFOUNDEXCEPTION_H


#include <io/IOException.h>


namespace io
{


/** A file cannot be opened for writing. */
class FileNotFoundException :
	public io::IOException
{
public:
	FileNotFoundException() {}
	FileNotFoundException( const lang::Format& msg ) : io::IOException(msg) {}
};


} // io


#endif // _IO_FILENOTFOUNDEXCEPTION_H
