#ifndef _AUDIO_AUDIOMIXER_H
#define _AUDIO_AUDIOMIXER_H


#include <audio/AudioClipInstance.h>
#include <audio/AudioConfiguration.h>
#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <atomic>
#include <stdint.h>


namespace audio
{


class AudioBufferPump;
class AudioClip;


/**
 * Software mixer of any number of clip instances on eight tracks, each with
 * a volume and a limit of instances. Plays go into a queue on the game
 * thread; the output thread moves them into the playing list at the start
 * of every block it mixes. Clip data is taken as samples of the output's
 * own width and rate; only a mono clip in a stereo 16-bit output is adapted.
 *
 * The mutex guards both lists. Only the output thread's flush changes the
 * playing list, so the mix walks it without the lock; the game thread
 * writes only the atomic volume and ended fields of listed instances.
 */
class AudioMixer :
	public lang::Object
{
public:
	enum { TRACK_COUNT = 8 };

	AudioMixer();
	~AudioMixer();

	void	start();
	void	stop();

	/** Queues a new playback; its id, or -1 when not started or the track is full. */
	int		playClip( AudioClip* clip, float volume, bool loop, int track );

	void	stopClip( AudioClip* clip );
	void	stopClips();
	void	setClipVolume( int id, float volume );
	bool	isClipPlaying( int id );
	bool	isClipPlaying( AudioClip* clip );
	int		getPlayingClipCount( int track );

	float	getTrackVolume( int track ) const;
	/** Stores the volume clamped to [0, 1]. */
	void	setTrackVolume( float volume, int track );
	/** Most instances that may play or wait on the track; negative means no limit. */
	void	setClipCountLimit( int track, int limit );

	void	flushQueueAndRemoveEndedClips();

	/** Mixes bytes bytes of signed 16-bit PCM of the given output format into data. */
	void	mixUnlimited16( const AudioConfiguration& format, void* data, int bytes );

	/** Mixes bytes bytes of unsigned 8-bit PCM into data. */
	void	mixUnlimited8( const AudioConfiguration& format, void* data, int bytes );

private:
	lang::Ptr<AudioBufferPump>			m_pump;
	lang::Mutex							m_mutex;
	std::atomic<float>					m_trackVolumes[TRACK_COUNT];
	std::atomic<int>					m_clipCountLimits[TRACK_COUNT];
	lang::Array<int16_t>				m_scratch;
	lang::Array<int>					m_accumulator;
	lang::Array<AudioClipInstance>		m_playing;
	lang::Array<AudioClipInstance>		m_queue;
	int									m_nextId;
	std::atomic<bool>					m_started;

	void	checkTrack( int track ) const;
	void	prepareMix( int bytes, int samples );
	int		fetchSafely( AudioClipInstance& inst, int bytes );

	AudioMixer( const AudioMixer& ) = delete;
	AudioMixer& operator=( const AudioMixer& ) = delete;
};


} // audio


#endif // _AUDIO_AUDIOMIXER_H
