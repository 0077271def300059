#include <io/ByteArrayOutputStream.h>
#include <lang/throwError.h>
#include <climits>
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
	// the array counts its bytes in an int, so it can hold no more than INT_MAX of them
	if ( size > INT_MAX - oldSize )
		lang::throw_OutOfMemoryException();
	m_bytes.resize( oldSize + size );
	memcpy( m_bytes.data() + oldSize, data, size );
}

lang::String ByteArrayOutputStream::toString() const
{
	return "ByteArrayOutputStream";
}


} // io
