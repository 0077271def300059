#ifndef _IO_ZIPENTRYINPUTSTREAM_H
#define _IO_ZIPENTRYINPUTSTREAM_H


#include <io/ByteArrayInputStream.h>


namespace io
{


/** The bytes of one archive entry, held in memory; toString() gives the entry's name. */
class ZipEntryInputStream :
	public ByteArrayInputStream
{
public:
	/** Copies the bytes. */
	ZipEntryInputStream( const lang::String& name, const lang::Array<char>& bytes );
};


} // io


#endif // _IO_ZIPENTRYINPUTSTREAM_H
