#ifndef _AUDIO_AUDIOCONFIGURATION_H
#define _AUDIO_AUDIOCONFIGURATION_H


namespace audio
{


/** A PCM format, passed by constant reference. */
struct AudioConfiguration
{
	int		channels;
	int		bitsPerSample;
	int		samplesPerSecond;
};


} // audio


#endif // _AUDIO_AUDIOCONFIGURATION_H
