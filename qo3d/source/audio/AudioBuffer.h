#ifndef _AUDIO_AUDIOBUFFER_H
#define _AUDIO_AUDIOBUFFER_H


#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>


namespace audio
{


class AudioClip;
class AudioClipCursor;


/**
 * Ring buffer that prefetches the data of one playback of a clip. A pump
 * thread may fill it while the output thread reads it; reading fills it
 * itself when data runs short, so it also works without a pump.
 */
class AudioBuffer :
	public lang::Object
{
public:
	/** A ring of capacity bytes (at least 1) over the clip, read from the cursor; neither is owned. */
	AudioBuffer( AudioClip* clip, AudioClipCursor* cursor, int capacity );

	/** Reads from the clip into the free part of the ring; marks the buffer ended when the clip gives less. */
	void	fillBuffer();

	/** Copies up to n bytes out of the ring, filling it first when short; returns how many. */
	int		get( void* data, int n );

	/** Copies up to n bytes in ring-sized steps until the clip runs out; clears ended after. */
	int		getData( void* data, int n );

	int		filled() const;
	bool	ended() const;

private:
	int					m_capacity;
	int					m_filled;
	lang::Array<char>	m_ring;
	int					m_readPos;
	int					m_writePos;
	bool				m_ended;
	AudioClipCursor*	m_cursor;
	AudioClip*			m_clip;
	mutable lang::Mutex	m_mutex;

	AudioBuffer( const AudioBuffer& ) = delete;
	AudioBuffer& operator=( const AudioBuffer& ) = delete;
};


} // audio


#endif // _AUDIO_AUDIOBUFFER_H
