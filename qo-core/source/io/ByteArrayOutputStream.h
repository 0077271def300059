#ifndef _IO_BYTEARRAYOUTPUTSTREAM_H
#define _IO_BYTEARRAYOUTPUTSTREAM_H


#include <io/OutputStream.h>
#include <lang/Array.h>


namespace io
{


/** Output stream that collects everything written in a growable byte array. */
class ByteArrayOutputStream :
	public OutputStream
{
public:
	/** With size above 0, room for the larger of size and 32 bytes is taken at once. */
	explicit ByteArrayOutputStream( int size = 0 );

	~ByteArrayOutputStream();

	/** @exception OutOfMemoryException when the bytes cannot be held; what was written before stays. */
	void						write( const void* data, int size ) override;

	/** "ByteArrayOutputStream". */
	lang::String				toString() const override;

	/** The bytes written so far, without copying. */
	const lang::Array<char>&	array() const		{return m_bytes;}

private:
	lang::Array<char>	m_bytes;
};


} // io


#endif // _IO_BYTEARRAYOUTPUTSTREAM_H
