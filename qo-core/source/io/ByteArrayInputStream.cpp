#include <io/ByteArrayInputStream.h>
#include <string.h>


namespace io
{


ByteArrayInputStream::ByteArrayInputStream() :
	m_pos( 0 )
{
}

ByteArrayInputStream::ByteArrayInputStream( const void* data, int size ) :
	m_pos( 0 )
{
	reset( data, size );
}

ByteArrayInputStream::~ByteArrayInputStream()
{
}

void ByteArrayInputStream::reset( const void* data, int size )
{
	if ( size < 0 )
		size = 0;
	m_bytes.resize( size );
	if ( data && size > 0 )
		memcpy( m_bytes.data(), data, size );
	m_pos = 0;
}

int ByteArrayInputStream::read( void* data, int size )
{
	const int start = m_pos;
	const int count = advance( size );
	if ( count > 0 )
		memcpy( data, m_bytes.data() + start, count );
	return count;
}

int ByteArrayInputStream::skip( int n )
{
	return advance( n );
}

/** Moves forward by up to n bytes, never past the end; returns how far it moved. */
int ByteArrayInputStream::advance( int n )
{
	const int count = n < available() ? n : available();
	if ( count <= 0 )
		return 0;

	m_pos += count;
	return count;
}

bool ByteArrayInputStream::seek( int offset, SeekMode mode )
{
	// every read trusts the position to lie inside the bytes
	const int target = seekTarget( m_pos, m_bytes.size(), offset, mode );
	if ( target < 0 )
		return false;

	m_pos = target;
	return true;
}

int ByteArrayInputStream::available() const
{
	return m_bytes.size() - m_pos;
}

lang::String ByteArrayInputStream::toString() const
{
	if ( m_name.length() > 0 )
		return m_name;
	return "ByteArrayInputStream";
}


} // io
