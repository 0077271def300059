#ifndef _AUDIO_AUDIOCLIPINSTANCE_H
#define _AUDIO_AUDIOCLIPINSTANCE_H


#include <audio/AudioBuffer.h>
#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>
#include <lang/Ptr.h>
#include <atomic>


namespace audio
{


/**
 * One playback of a clip, copied by value into and between the mixer's
 * lists; copies share the cursor. The game thread changes the volume and
 * the ended flag of listed instances while the output thread mixes them,
 * so those two fields are atomic.
 */
class AudioClipInstance
{
public:
	lang::Ptr<AudioClip>		m_clip;
	lang::Ptr<AudioClipCursor>	m_cursor;
	lang::Ptr<AudioBuffer>		m_buffer;
	int							m_id;
	int							m_track;
	bool						m_loop;

	AudioClipInstance();
	AudioClipInstance( const AudioClipInstance& other );
	AudioClipInstance& operator=( const AudioClipInstance& other );

	float	volume() const					{return m_volume.load( std::memory_order_relaxed );}
	void	setVolume( float volume )		{m_volume.store( volume, std::memory_order_relaxed );}
	bool	ended() const					{return m_ended.load( std::memory_order_relaxed );}
	void	setEnded( bool ended )			{m_ended.store( ended, std::memory_order_relaxed );}

	/**
	 * Copies up to n bytes of the clip from this playback's position.
	 * A non-looping instance returns after the first read that gave data and
	 * ends when a read gives none; a looping one fills all n bytes, wrapping
	 * to the start, and ends only when its clip gives nothing even from there.
	 */
	int		fetchData( void* data, int n );

private:
	std::atomic<float>			m_volume;
	std::atomic<bool>			m_ended;

	int		readOnce( void* data, int n );
};


} // audio


#endif // _AUDIO_AUDIOCLIPINSTANCE_H
