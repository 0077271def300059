/*
 * Copies and reads one playback. Copies share the clip, cursor and buffer pointers, and reads fill
 * the caller's memory from the shared cursor, rewinding it for loops.
 */
#include <audio/AudioClipInstance.h>


namespace audio
{


AudioClipInstance::AudioClipInstance() :
	m_id( 0 ),
	m_track( 0 ),
	m_loop( false ),
	m_volume( 1.f ),
	m_ended( false )
{
}

AudioClipInstance::AudioClipInstance( const AudioClipInstance& other ) :
	m_clip( other.m_clip ),
	m_cursor( other.m_cursor ),
	m_buffer( other.m_buffer ),
	m_id( other.m_id ),
	m_track( other.m_track ),
	m_loop( other.m_loop ),
	m_volume( other.volume() ),
	m_ended( other.ended() )
{
}

AudioClipInstance& AudioClipInstance::operator=( const AudioClipInstance& other )
{
	m_clip = other.m_clip;
	m_cursor = other.m_cursor;
	m_buffer = other.m_buffer;
	m_id = other.m_id;
	m_track = other.m_track;
	m_loop = other.m_loop;
	setVolume( other.volume() );
	setEnded( other.ended() );
	return *this;
}

int AudioClipInstance::readOnce( void* data, int n )
{
	// A prefetch buffer, when set, is read instead of the clip.
	if ( m_buffer )
		return m_buffer->getData( data, n );
	return m_clip->getData( data, n, m_cursor );
}

int AudioClipInstance::fetchData( void* data, int n )
{
	char* out = static_cast<char*>( data );
	int sum = 0;
	bool emptySinceRewind = false;
	do
	{
		const int k = readOnce( out + sum, n - sum );
		sum += k;
		if ( k > 0 )
		{
			emptySinceRewind = false;
			continue;
		}
		// a looping clip that gives nothing even from its start would spin here for ever
		if ( !m_loop || emptySinceRewind )
		{
			setEnded( true );
			return sum;
		}
		// For example, a looping 100-byte request with 30 bytes left reads 30, then 0, rewinds,
		// and reads the remaining 70 from the start.
		m_cursor->setPosition( 0 );
		emptySinceRewind = true;
	} while ( m_loop && sum < n );
	return sum;
}


} // audio
