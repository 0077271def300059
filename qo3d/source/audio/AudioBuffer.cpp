/*
 * A mutex-guarded byte ring fed from an AudioClip through its cursor: fillBuffer writes into the
 * free span, get drains up to n bytes and refills while short, and getData splits large requests
 * into ring-sized gets.
 */
#include <audio/AudioBuffer.h>
#include <audio/AudioClip.h>
#include <lang/MutexLock.h>
#include <string.h>


namespace audio
{


AudioBuffer::AudioBuffer( AudioClip* clip, AudioClipCursor* cursor, int capacity ) :
	m_capacity( capacity > 0 ? capacity : 1 ),
	m_filled( 0 ),
	m_readPos( 0 ),
	m_writePos( 0 ),
	m_ended( false ),
	m_cursor( cursor ),
	m_clip( clip )
{
	m_ring.resize( m_capacity );
}

void AudioBuffer::fillBuffer()
{
	lang::MutexLock lock( m_mutex );
	const int free = m_capacity - m_filled;
	if ( free < 1 || m_ended )
		return;

	// The free span may wrap: with capacity 8, write position 6 and 5 free, first is 2 and the
	// start of the ring then gets 3.
	const int first = free < m_capacity - m_writePos ? free : m_capacity - m_writePos;
	int got = m_clip->getData( m_ring.data() + m_writePos, first, m_cursor );
	// The wrapped part is asked for only after a full first read, since a short read means the
	// clip ran out.
	if ( got == first && first < free )
		got += m_clip->getData( m_ring.data(), free - first, m_cursor );

	m_writePos += got;
	if ( m_writePos >= m_capacity )
		m_writePos -= m_capacity;
	m_filled += got;
	// Any short fill marks the end, stopping later fills and the refill loop in get.
	if ( got < free )
		m_ended = true;
}

int AudioBuffer::get( void* data, int n )
{
	while ( filled() < n && !ended() )
		fillBuffer();

	lang::MutexLock lock( m_mutex );
	const int k = n < m_filled ? n : m_filled;
	char* out = static_cast<char*>( data );
	const int first = k < m_capacity - m_readPos ? k : m_capacity - m_readPos;
	memcpy( out, m_ring.data() + m_readPos, first );
	memcpy( out + first, m_ring.data(), k - first );
	m_readPos += k;
	if ( m_readPos >= m_capacity )
		m_readPos -= m_capacity;
	m_filled -= k;
	return k;
}

int AudioBuffer::getData( void* data, int n )
{
	char* out = static_cast<char*>( data );
	int sum = 0;
	while ( sum < n )
	{
		const int m = m_capacity < n - sum ? m_capacity : n - sum;
		const int k = get( out + sum, m );
		sum += k;
		if ( k < m )
			break;
	}
	lang::MutexLock lock( m_mutex );
	// Cleared so a later call asks the clip again.
	m_ended = false;
	return sum;
}

int AudioBuffer::filled() const
{
	lang::MutexLock lock( m_mutex );
	return m_filled;
}

bool AudioBuffer::ended() const
{
	lang::MutexLock lock( m_mutex );
	return m_ended;
}


} // audio
