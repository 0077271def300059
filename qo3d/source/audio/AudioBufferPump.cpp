/*
 * Keeps a thread that calls fillBuffer on every listed buffer each 10 ms. A locked stop-signal
 * mutex keeps it running: start locks it before creating the thread, stop unlocks it, and the loop
 * ends at its next tryLock.
 */
#include <audio/AudioBufferPump.h>
#include <audio/AudioBuffer.h>
#include <lang/Func1.h>
#include <lang/Functor.h>
#include <lang/MutexLock.h>


namespace audio
{


AudioBufferPump::AudioBufferPump()
{
}

AudioBufferPump::~AudioBufferPump()
{
	stop();
}

void AudioBufferPump::start()
{
	if ( m_thread )
		return;
	m_stopSignal.lock();
	typedef void (AudioBufferPump::*PumpFunc)();
	try
	{
		m_thread = new lang::Thread( lang::Func1<void, PumpFunc, AudioBufferPump*>(&AudioBufferPump::pumpThreadFunc, this), true );
	}
	catch ( ... )
	{
		m_stopSignal.unlock();
		throw;
	}
}

void AudioBufferPump::stop()
{
	if ( !m_thread )
		return;
	m_stopSignal.unlock();
	m_thread = nullptr;
}

void AudioBufferPump::pumpThreadFunc()
{
	while ( !m_stopSignal.tryLock() )
	{
		lang::Thread::sleep( 10 );
		lang::MutexLock lock( m_listMutex );
		for ( AudioBuffer* buffer : m_buffers )
			buffer->fillBuffer();
	}
	// Releases the signal the loop just won, so a later start can lock it again.
	m_stopSignal.unlock();
}


} // audio
