#ifndef _IO_DATAINPUT_H
#define _IO_DATAINPUT_H


#include <lang/String.h>


namespace io
{


/**
 * Reader of typed values in big-endian byte order. Strings are stored
 * as a signed 16-bit byte count followed by that many bytes of UTF-8.
 */
class DataInput
{
public:
	virtual int				skip( int n ) = 0;
	virtual int				read( void* data, int size ) = 0;

	/** Fills data with exactly size bytes or throws. */
	virtual void			readFully( void* data, int size ) = 0;

	virtual bool			readBoolean() = 0;
	virtual unsigned char	readByte() = 0;
	virtual signed char		readChar() = 0;
	virtual lang::String	readChars( int n ) = 0;
	virtual double			readDouble() = 0;
	virtual float			readFloat() = 0;
	virtual int				readInt() = 0;
	virtual short			readShort() = 0;
	virtual lang::String	readUTF() = 0;

	/** Copies a stored string's raw bytes into buf and terminates them with a zero byte. */
	virtual void			readUTF( char* buf, int bufSize ) = 0;

protected:
	~DataInput() {}
};


} // io


#endif // _IO_DATAINPUT_H
