#ifndef _IO_INPUTSTREAM_H
#define _IO_INPUTSTREAM_H


#include <lang/Object.h>
#include <lang/String.h>


namespace io
{


/**
 * Source of bytes. Readers of images, sounds, containers and scripts
 * read any kind of stream through this interface.
 */
class InputStream :
	public lang::Object
{
public:
	/** Where a seek offset counts from. */
	enum SeekMode
	{
		SEEKMODE_BEGIN		= 0,
		SEEKMODE_CURRENT	= 1,
		SEEKMODE_END		= 2,
	};

	virtual ~InputStream();

	/** Copies up to size bytes to data and returns how many; 0 at the end. */
	virtual int				read( void* data, int size ) = 0;

	/** Moves forward by up to n bytes without delivering them; returns the bytes skipped. */
	virtual int				skip( int n );

	/** Moves the read position; false when the stream cannot move there. */
	virtual bool			seek( int offset, SeekMode mode ) = 0;

	/** Bytes that can still be read. */
	virtual int				available() const = 0;

	/** Name of the stream for messages. */
	virtual lang::String	toString() const = 0;

protected:
	/**
	 * Target of a seek in a stream of size bytes that stands at position,
	 * or -1 when the mode is unknown or the target lies outside 0 .. size.
	 */
	static int				seekTarget( int position, int size, int offset, SeekMode mode );
};


} // io


#endif // _IO_INPUTSTREAM_H
