#ifndef _AUDIO_AUDIOOUTPUTIMPL_H
#define _AUDIO_AUDIOOUTPUTIMPL_H


#include <audio/AudioConfiguration.h>
#include <audio/AudioMixer.h>
#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>
#include <atomic>


struct ALCdevice_struct;
struct ALCcontext_struct;


namespace audio
{


/**
 * The platform side of the audio output: one device and context, one
 * streaming source fed by six queued buffers, and a refill thread that
 * mixes a chunk into every buffer the source has finished.
 */
class AudioOutputImpl :
	public lang::Object
{
public:
	enum { BUFFER_COUNT = 6 };

	/** Number of started outputs; the audio session is active while it is above 0. */
	static int			s_outputStartedCount;

	/**
	 * Checks the format and opens the default device.
	 * @exception lang::Exception for an unsupported format or when the device or context cannot be made.
	 */
	explicit AudioOutputImpl( const AudioConfiguration& config );
	~AudioOutputImpl();

	/** @exception lang::Exception when the source or its buffers cannot be set up. */
	void				startOutput();
	void				stopOutput();

	/** The refill loop of the output thread. */
	void				threadFunc();

	bool				isStarted() const			{return m_started;}
	void				setMasterVolume( float volume );
	float				getMasterVolume() const		{return m_masterVolume;}

	AudioMixer&			mixer()						{return m_mixer;}
	int					chunkBytes() const			{return m_chunkBytes;}
	int					format() const				{return m_format;}

private:
	AudioConfiguration			m_config;
	AudioMixer					m_mixer;
	lang::Ptr<lang::Thread>		m_thread;
	lang::Mutex					m_mutex;
	ALCdevice_struct*			m_device;
	ALCcontext_struct*			m_context;
	unsigned					m_buffers[BUFFER_COUNT];
	unsigned					m_source;
	int							m_format;
	std::atomic<float>			m_masterVolume;
	float						m_minGain;
	float						m_maxGain;
	int							m_chunkBytes;
	lang::Array<char>			m_chunk;
	std::atomic<bool>			m_started;

	void				openDevice();
	void				createSource();
	void				deleteSource();
	void				mixChunk();
	bool				refillBuffers();

	AudioOutputImpl( const AudioOutputImpl& ) = delete;
	AudioOutputImpl& operator=( const AudioOutputImpl& ) = delete;
};


} // audio


#endif // _AUDIO_AUDIOOUTPUTIMPL_H
