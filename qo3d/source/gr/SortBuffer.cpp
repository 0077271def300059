/*
 * Sizes the shared sort scratch buffer and divides it into the distance and order arrays.
 */
#include <gr/SortBuffer.h>
#include <gr/GraphicsException.h>
#include <lang/Format.h>
#include <climits>


namespace gr
{


SortBuffer::SortBuffer() :
	m_order( nullptr ),
	m_distances( nullptr )
{
}

SortBuffer::~SortBuffer()
{
}

void SortBuffer::reset( int orderEntries, int distanceEntries )
{
	// Counted in 64 bits so the check sees overflow: 100 order and 50 distance entries need 200 +
	// 200 + 4 = 404 bytes, with distances at byte 0, order at byte 200 and the guard at byte 400.
	const long long needed = 2LL*orderEntries + 4LL*distanceEntries + 4;
	if ( orderEntries < 0 || distanceEntries < 0 || needed > INT_MAX )
		lang::throwError( GraphicsException(lang::Format("Sort buffer size out of range: {0} order and {1} distance entries", orderEntries, distanceEntries)) );

	if ( m_buffer.size() < needed )
		m_buffer.resize( int(needed) );

	char* start = m_buffer.data();
	m_distances = reinterpret_cast<float*>( start );
	m_order = reinterpret_cast<unsigned short*>( start + 4*distanceEntries );
	// Four guard bytes follow the order entries.
	char* guard = start + needed - 4;
	guard[0] = 'o';
	guard[1] = 'k';
	guard[2] = '!';
	guard[3] = 0;
}


} // gr
