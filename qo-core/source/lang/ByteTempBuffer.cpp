#include <lang/ByteTempBuffer.h>
#include <lang/lang_Globals.h>
#include <lang/throwError.h>
#include <limits.h>
#include <stdlib.h>


namespace lang
{


/** A negative request, or one too large to round up within int, can never be met. */
static int roundUpTo16( int n )
{
	long long size = ( (long long)n + 15 ) & ~15LL;
	if ( n < 0 || size > INT_MAX )
		throw_OutOfMemoryException();
	return (int)size;
}


ByteTempBuffer::ByteTempBuffer() :
	m_data( 0 ),
	m_size( 0 ),
	m_slot( 0 )
{
}

ByteTempBuffer::ByteTempBuffer( int n ) :
	m_data( 0 ),
	m_size( roundUpTo16(n) ),
	m_slot( 0 )
{
	m_data = lang_Globals::get().take( m_size, &m_slot );
	if ( !m_data )
	{
		// past the arena's end or its last slot the bytes would overlap other buffers
		m_slot = HEAP_SLOT;
		m_data = (unsigned char*)malloc( m_size > 0 ? m_size : 1 );
		if ( !m_data )
			throw_OutOfMemoryException();
	}
}

ByteTempBuffer::~ByteTempBuffer()
{
	if ( !m_data )
		return;

	if ( m_slot == HEAP_SLOT )
		free( m_data );
	else
		lang_Globals::get().giveBack( m_slot );
}


} // lang
