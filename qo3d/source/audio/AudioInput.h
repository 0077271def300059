#ifndef _AUDIO_AUDIOINPUT_H
#define _AUDIO_AUDIOINPUT_H


#include <audio/AudioConfiguration.h>
#include <lang/Object.h>
#include <lang/Ptr.h>


namespace audio
{


class AudioInputImpl;


/** Sound capture. This platform checks the format and captures nothing. */
class AudioInput :
	public lang::Object
{
public:
	/** @exception lang::Exception for an unsupported format. */
	explicit AudioInput( const AudioConfiguration& config );
	~AudioInput();

	/** Always true; no data is delivered. */
	bool	startInput();
	void	stopInput();

private:
	lang::Ptr<AudioInputImpl>	m_impl;

	AudioInput( const AudioInput& ) = delete;
	AudioInput& operator=( const AudioInput& ) = delete;
};


} // audio


#endif // _AUDIO_AUDIOINPUT_H
