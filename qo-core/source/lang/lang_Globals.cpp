/*
 * Keeps one heap block whose bytes are handed out from a moving use mark and returned in stack
 * order. get installs the arena in GlobalStorage on first use, and init replaces it. take pushes a
 * slot and moves the mark up. giveBack clears a slot and pops every cleared slot from the top,
 * lowering the mark by their sizes.
 */
#include <lang/lang_Globals.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/GlobalStorage.h>
#include <lang/throwError.h>
#include <new>
#include <stdlib.h>


namespace lang
{


lang_Globals::lang_Globals( int n ) :
	m_mem( (unsigned char*)malloc(n) ),
	m_used( 0 ),
	m_size( n ),
	m_slotCount( 0 )
{
	if ( !m_mem )
		throw_OutOfMemoryException();
}

lang_Globals::~lang_Globals()
{
	free( m_mem );
}

void lang_Globals::init()
{
	// live buffers point into the installed arena; freeing it would pull
	// their memory away under them
	lang_Globals* installed = GlobalStorage::sm_instance.m_langGlobals;
	// Refused while any slot is recorded, since those buffers point into the block that would be
	// freed.
	if ( installed && installed->m_slotCount > 0 )
		throwError( Exception(Format("Scratch arena replaced while buffers taken from it are in use")) );

	lang_Globals* arena = new( std::nothrow ) lang_Globals( ARENA_SIZE );
	if ( !arena )
		throw_OutOfMemoryException();
	// The old arena is freed only after the new one exists, so a failed allocation leaves it
	// installed.
	delete GlobalStorage::sm_instance.m_langGlobals;
	GlobalStorage::sm_instance.m_langGlobals = arena;
}

lang_Globals& lang_Globals::get()
{
	if ( !GlobalStorage::sm_instance.m_langGlobals )
		init();
	return *GlobalStorage::sm_instance.m_langGlobals;
}

unsigned char* lang_Globals::take( int size, int* slot )
{
	// A negative size is refused, so the use mark never moves below the start.
	if ( m_slotCount >= MAX_SLOTS || size < 0 || size > m_size - m_used )
		return 0;

	unsigned char* data = m_mem + m_used;
	m_used += size;
	*slot = m_slotCount++;
	m_slots[*slot].data = data;
	m_slots[*slot].size = size;
	return data;
}

void lang_Globals::giveBack( int slot )
{
	m_slots[slot].data = 0;
	// Example: after taking A in slot 0 and B in slot 1, giving back A only clears slot 0; giving
	// back B then pops both slots and the use mark returns to 0.
	if ( slot != m_slotCount - 1 )
		return;

	while ( m_slotCount > 0 && !m_slots[m_slotCount-1].data )
	{
		--m_slotCount;
		m_used -= m_slots[m_slotCount].size;
	}
}


} // lang
