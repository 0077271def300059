/*
 * On this platform the implementation object checks the format, and starting or stopping capture
 * does nothing.
 */
#include <audio/AudioInput.h>
#include <audio/iPhone/AudioInputImpl.h>


namespace audio
{


AudioInput::AudioInput( const AudioConfiguration& config ) :
	m_impl( new AudioInputImpl(config) )
{
}

AudioInput::~AudioInput()
{
}

bool AudioInput::startInput()
{
	return true;
}

void AudioInput::stopInput()
{
}


} // audio
