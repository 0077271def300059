#ifndef _AUDIO_AUDIOCLIPCURSOR_H
#define _AUDIO_AUDIOCLIPCURSOR_H


#include <audio/SharedCount.h>


namespace audio
{


/**
 * Byte position of one playback in its clip's PCM data. Copies of a clip
 * instance on both threads share it, hence the atomic reference count.
 */
class AudioClipCursor :
	public SharedCount
{
public:
	AudioClipCursor() :
		m_position( 0 )
	{
	}

	int		position() const				{return m_position;}
	void	setPosition( int position )		{m_position = position;}

private:
	int		m_position;
};


} // audio


#endif // _AUDIO_AUDIOCLIPCURSOR_H
