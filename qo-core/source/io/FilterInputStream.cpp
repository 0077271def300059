/*
 * Forwards every stream operation to the wrapped source unchanged, so a subclass overrides only
 * what it needs to change.
 */
#include <io/FilterInputStream.h>


namespace io
{


FilterInputStream::FilterInputStream( InputStream* source ) :
	m_source( source )
{
}

int FilterInputStream::read( void* data, int size )
{
	return m_source->read( data, size );
}

int FilterInputStream::skip( int n )
{
	return m_source->skip( n );
}

bool FilterInputStream::seek( int offset, SeekMode mode )
{
	return m_source->seek( offset, mode );
}

int FilterInputStream::available() const
{
	return m_source->available();
}

lang::String FilterInputStream::toString() const
{
	return m_source->toString();
}


} // io
