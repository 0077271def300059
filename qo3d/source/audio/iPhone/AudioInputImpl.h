#ifndef _AUDIO_AUDIOINPUTIMPL_H
#define _AUDIO_AUDIOINPUTIMPL_H


#include <audio/AudioConfiguration.h>
#include <lang/Object.h>


namespace audio
{


/** The platform side of sound capture: here only the format check. */
class AudioInputImpl :
	public lang::Object
{
public:
	/** @exception lang::Exception for an unsupported count of channels, bits per sample or rate. */
	explicit AudioInputImpl( const AudioConfiguration& config );

	const AudioConfiguration&	configuration() const	{return m_config;}

private:
	AudioConfiguration	m_config;
};


} // audio


#endif // _AUDIO_AUDIOINPUTIMPL_H
