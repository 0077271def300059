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
	int count = available();
	if ( size < count )
		count = size;
	if ( count <= 0 )
		return 0;

	memcpy( data, m_bytes.data() + m_pos, count );
	m_pos += count;
	return count;
}

int ByteArrayInputStream::skip( int n )
{
	int count = available();
	if ( n < count )
		count = n;
	if ( count <= 0 )
		return 0;

	m_pos += count;
	return count;
}

bool ByteArrayInputStream::seek( int offset, SeekMode mode )
{
	long long origin;
	switch ( mode )
	{
	case SEEKMODE_BEGIN:	origin = 0; break;
	case SEEKMODE_CURRENT:	origin = m_pos; break;
	case SEEKMODE_END:		origin = m_bytes.size(); break;
	default:				return false;
	}

	// every read trusts the position to lie inside the bytes
	long long target = origin + offset;
	if ( target < 0 || target > m_bytes.size() )
		return false;

	m_pos = (int)target;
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
