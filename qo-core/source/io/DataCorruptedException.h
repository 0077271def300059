/*
 * Exception type for damaged stored data, a narrower IOException that callers can catch apart from
 * other I/O failures.
 */
#ifndef _IO_DATACORRUPTEDEXCEPTION_H
#define _IO_DATACORRUPTEDEXCEPTION_H


#include <io/IOException.h>


namespace io
{


/** Stored data is damaged. */
class DataCorruptedException :
	public io::IOException
{
public:
	DataCorruptedException() {}
	DataCorruptedException( const lang::Format& msg ) : io::IOException(msg) {}
};


} // io


#endif // _IO_DATACORRUPTEDEXCEPTION_H
