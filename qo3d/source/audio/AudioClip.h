#ifndef _AUDIO_AUDIOCLIP_H
#define _AUDIO_AUDIOCLIP_H


#include <audio/AudioConfiguration.h>
#include <audio/SharedCount.h>
#include <lang/Ptr.h>


namespace io {
class InputStream;}

namespace lang {
class String;}


namespace audio
{


class AudioClipCursor;
class AudioOutput;
class AudioReader;


/**
 * A sound: streamed from a file of the data folder, decoded while it plays,
 * or held in memory as raw PCM. The game thread and the audio output
 * thread both hold references, so the count is atomic.
 */
class AudioClip :
	public SharedCount
{
public:
	/**
	 * Opens the file and reads its header; the format follows the name's extension.
	 * @exception io::IOException when the file cannot be opened or read.
	 */
	AudioClip( AudioOutput* output, const lang::String& filename );

	/** Copies n bytes of raw PCM of the given format. */
	AudioClip( AudioOutput* output, const void* data, int n, const AudioConfiguration& config );

	~AudioClip();

	/** Copies up to n bytes from the cursor's position and moves the cursor past them. */
	virtual int		getData( void* data, int n, AudioClipCursor* cursor );

	virtual int		audioFormat() const;
	virtual int		channels() const;
	virtual int		sampleRate() const;
	virtual int		byteRate() const;
	virtual int		blockAlign() const;
	virtual int		bitsPerSample() const;
	virtual int		dataSize() const;

private:
	lang::Ptr<io::InputStream>	m_stream;
	lang::Ptr<AudioReader>		m_reader;
};


} // audio


#endif // _AUDIO_AUDIOCLIP_H
