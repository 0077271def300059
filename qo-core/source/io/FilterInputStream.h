#ifndef _IO_FILTERINPUTSTREAM_H
#define _IO_FILTERINPUTSTREAM_H


#include <io/InputStream.h>


namespace io
{


/**
 * Passes every operation to a wrapped stream. The wrapped stream is
 * borrowed: the caller keeps it alive longer than the filter and releases it.
 */
class FilterInputStream :
	public InputStream
{
public:
	explicit FilterInputStream( InputStream* source );

	int				read( void* data, int size ) override;
	int				skip( int n ) override;
	bool			seek( int offset, SeekMode mode ) override;
	int				available() const override;
	lang::String	toString() const override;

private:
	InputStream*	m_source;

	FilterInputStream( const FilterInputStream& );
	FilterInputStream& operator=( const FilterInputStream& );
};


} // io


#endif // _IO_FILTERINPUTSTREAM_H
