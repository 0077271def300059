#include <io/ByteArrayOutputStream.h>
#include <string.h>


namespace io
{


ByteArrayOutputStream::ByteArrayOutputStream( int size )
{
	if ( size > 0 )
		m_bytes.setNewCapacity( size );
}

ByteArrayOutputStream::~ByteArrayOutputStream()
{
}

void ByteArrayOutputStream::write( const void* data, int size )
{
	if ( size <= 0 )
		return;

	int oldSize = m_bytes.size();
	m_bytes.resize( oldSize + size );
	memcpy( m_bytes.data() + oldSize, data, size );
}

lang::String ByteArrayOutputStream::toString() const
{
	return "ByteArrayOutputStream";
}


} // io
