#ifndef _IO_BYTEARRAYINPUTSTREAM_H
#define _IO_BYTEARRAYINPUTSTREAM_H


#include <io/InputStream.h>
#include <lang/Array.h>


namespace io
{


/**
 * Input stream over its own copy of a block of bytes.
 * Loaders also use it to hold a whole file in memory: reset with a null
 * source and the file's size, then fill the bytes through data().
 */
class ByteArrayInputStream :
	public InputStream
{
public:
	ByteArrayInputStream();

	/** Copies size bytes from data; with null data, size zero bytes. */
	ByteArrayInputStream( const void* data, int size );

	~ByteArrayInputStream();

	/**
	 * Makes the stream hold size bytes, copied from data when it is not null,
	 * and rewinds it. With null data the first bytes keep their old values.
	 */
	void			reset( const void* data, int size );

	/** Writable first byte, valid until the next reset; null while nothing was ever allocated. */
	char*			data()								{return m_bytes.data();}

	int				read( void* data, int size ) override;
	int				skip( int n ) override;

	/** Refuses a target outside 0 .. size and then stays where it was. */
	bool			seek( int offset, SeekMode mode ) override;

	int				available() const override;

	/** The name, or "ByteArrayInputStream" when it has none. */
	lang::String	toString() const override;

protected:
	void			setName( const lang::String& name )	{m_name = name;}

private:
	lang::Array<char>	m_bytes;
	lang::String		m_name;
	int					m_pos;

	int				advance( int n );
};


} // io


#endif // _IO_BYTEARRAYINPUTSTREAM_H
