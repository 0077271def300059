#ifndef _AUDIO_AUDIOOUTPUT_H
#define _AUDIO_AUDIOOUTPUT_H


#include <audio/AudioConfiguration.h>
#include <lang/Object.h>
#include <lang/Ptr.h>


namespace audio
{


class AudioClip;
class AudioOutputImpl;


/**
 * The sound output: a PCM format, the eight-track mixer and a platform
 * stream refilled by a thread of its own while started. Every operation
 * runs on the game thread.
 */
class AudioOutput :
	public lang::Object
{
public:
	/** @exception lang::Exception for an unsupported format or when no device can be opened. */
	explicit AudioOutput( const AudioConfiguration& config );
	~AudioOutput();

	/** Starts playing; true, also when already started. @exception lang::Exception when the platform refuses. */
	bool	startOutput();
	void	stopOutput();
	bool	isStarted() const;

	/** Gain of the whole output; -1 until set or first started. */
	void	setMasterVolume( float volume );
	float	getMasterVolume() const;

	/** Play id, or -1 when not started or the track is full. @exception lang::Exception for a track outside 0..7. */
	int		playClip( AudioClip* clip, float volume, bool loop, int track );
	void	stopClip( AudioClip* clip );
	void	stopClips();
	bool	isClipPlaying( int id );
	bool	isClipPlaying( AudioClip* clip );
	void	setClipVolume( int id, float volume );
	void	setTrackVolume( float volume, int track );
	float	getTrackVolume( int track ) const;
	void	setClipCountLimit( int track, int limit );

	/** The platform side, for what the facade does not forward. */
	AudioOutputImpl*	impl() const			{return m_impl;}

private:
	lang::Ptr<AudioOutputImpl>	m_impl;

	AudioOutput( const AudioOutput& ) = delete;
	AudioOutput& operator=( const AudioOutput& ) = delete;
};


} // audio


#endif // _AUDIO_AUDIOOUTPUT_H
