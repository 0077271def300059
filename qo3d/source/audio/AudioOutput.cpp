/*
 * Forwards every call to the platform implementation. Stream control and master volume go to it
 * directly, and clip and track calls go to the mixer it owns. The facade keeps no state beyond
 * that object.
 */
#include <audio/AudioOutput.h>
#include <audio/iPhone/AudioOutputImpl.h>


namespace audio
{


AudioOutput::AudioOutput( const AudioConfiguration& config ) :
	m_impl( new AudioOutputImpl(config) )
{
}

AudioOutput::~AudioOutput()
{
}

bool AudioOutput::startOutput()
{
	// Failures come out as exceptions from the implementation, so the result is always true.
	m_impl->startOutput();
	return true;
}

void AudioOutput::stopOutput()								{m_impl->stopOutput();}
bool AudioOutput::isStarted() const							{return m_impl->isStarted();}
void AudioOutput::setMasterVolume( float volume )			{m_impl->setMasterVolume( volume );}
float AudioOutput::getMasterVolume() const					{return m_impl->getMasterVolume();}
void AudioOutput::stopClip( AudioClip* clip )				{m_impl->mixer().stopClip( clip );}
void AudioOutput::stopClips()								{m_impl->mixer().stopClips();}
bool AudioOutput::isClipPlaying( int id )					{return m_impl->mixer().isClipPlaying( id );}
bool AudioOutput::isClipPlaying( AudioClip* clip )			{return m_impl->mixer().isClipPlaying( clip );}
void AudioOutput::setClipVolume( int id, float volume )		{m_impl->mixer().setClipVolume( id, volume );}
void AudioOutput::setTrackVolume( float volume, int track )	{m_impl->mixer().setTrackVolume( volume, track );}
float AudioOutput::getTrackVolume( int track ) const		{return m_impl->mixer().getTrackVolume( track );}
void AudioOutput::setClipCountLimit( int track, int limit )	{m_impl->mixer().setClipCountLimit( track, limit );}

int AudioOutput::playClip( AudioClip* clip, float volume, bool loop, int track )
{
	// The id comes straight from the mixer, which only queues the play; the clip sounds from the
	// next block the output mixes.
	return m_impl->mixer().playClip( clip, volume, loop, track );
}


} // audio
