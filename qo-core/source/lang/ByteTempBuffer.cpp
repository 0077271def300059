#include <lang/ByteTempBuffer.h>
#include <lang/lang_Globals.h>
#include <lang/throwError.h>
#include <stdlib.h>


namespace lang
{


ByteTempBuffer::ByteTempBuffer() :
	m_data( 0 ),
	m_size( 0 ),
	m_slot( 0 )
{
}

ByteTempBuffer::ByteTempBuffer( int n ) :
	m_data( 0 ),
	m_size( (int)(((unsigned int)n + 15u) & ~15u) ),
	m_slot( 0 )
{
	m_data = lang_Globals::get().take( m_size, &m_slot );
	if ( !m_data )
	{
		// a negative size is a negative request or one too large to round up
		if ( m_size < 0 )
			throw_OutOfMemoryException();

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
