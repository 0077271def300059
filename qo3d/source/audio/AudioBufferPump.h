#ifndef _AUDIO_AUDIOBUFFERPUMP_H
#define _AUDIO_AUDIOBUFFERPUMP_H


#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>


class AudioBufferPumpTest;


namespace audio
{


class AudioBuffer;


/**
 * A thread that keeps a list of prefetch buffers filled, every 10 ms.
 * Start and stop must be called from the same thread: start holds the
 * stop-signal mutex on that thread, and stop lets it go.
 */
class AudioBufferPump :
	public lang::Object
{
public:
	AudioBufferPump();
	~AudioBufferPump();

	void	start();
	void	stop();

	/** The pump thread's body: fills every listed buffer until stopped. */
	void	pumpThreadFunc();

private:
	lang::Mutex					m_stopSignal;
	lang::Mutex					m_listMutex;
	lang::Ptr<lang::Thread>		m_thread;
	lang::Array<AudioBuffer*>	m_buffers;

	// Nothing in the engine lists a buffer yet; the tests do, to run the fill loop.
	friend class ::AudioBufferPumpTest;

	AudioBufferPump( const AudioBufferPump& ) = delete;
	AudioBufferPump& operator=( const AudioBufferPump& ) = delete;
};


} // audio


#endif // _AUDIO_AUDIOBUFFERPUMP_H
