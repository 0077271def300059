#ifndef _IO_DATAINPUTSTREAM_H
#define _IO_DATAINPUTSTREAM_H


#include <io/FilterInputStream.h>
#include <io/DataInput.h>
#include <lang/Array.h>


namespace io
{


/**
 * Reads big-endian values and 16-bit-counted UTF-8 strings from a
 * borrowed stream. Every value is read with a single read call, so the
 * wrapped stream must deliver whole requests (file and byte-array streams do).
 */
class DataInputStream :
	public FilterInputStream,
	public DataInput
{
public:
	explicit DataInputStream( InputStream* source );

	~DataInputStream();

	int				read( void* data, int size ) override;
	int				skip( int n ) override;
	bool			seek( int offset, SeekMode mode ) override;

	/** @exception IOException "Unexpected end of file in {0}." when fewer bytes arrive. */
	void			readFully( void* data, int size ) override;

	bool			readBoolean() override;
	unsigned char	readByte() override;
	signed char		readChar() override;

	/** n one-byte characters; a run of characters ends at its first zero byte. */
	lang::String	readChars( int n ) override;

	double			readDouble() override;
	float			readFloat() override;
	int				readInt() override;
	short			readShort() override;
	lang::String	readUTF() override;

	/** @exception IOException when the stored string does not fit bufSize bytes with its terminator. */
	void			readUTF( char* buf, int bufSize ) override;

private:
	lang::Array<char>	m_text;

	int					readUTFLength();
	unsigned long long	readBigEndian( int bytes );
};


} // io


#endif // _IO_DATAINPUTSTREAM_H
