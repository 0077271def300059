#ifndef _IO_OUTPUTSTREAM_H
#define _IO_OUTPUTSTREAM_H


#include <lang/Object.h>
#include <lang/String.h>


namespace io
{


/** Sink of bytes. Writers of script tables and save files write to any kind of stream. */
class OutputStream :
	public lang::Object
{
public:
	virtual ~OutputStream();

	/** Writes all size bytes of data or throws. */
	virtual void			write( const void* data, int size ) = 0;

	/** Name of the stream for messages. */
	virtual lang::String	toString() const = 0;
};


} // io


#endif // _IO_OUTPUTSTREAM_H
