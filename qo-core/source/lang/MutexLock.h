#ifndef _AUDIO_MUTEXLOCK_H
#define _AUDIO_MUTEXLOCK_H


#include <lang/Mutex.h>


namespace audio
{


/** Holds a mutex for the life of a scope, also while an exception passes. */
class MutexLock
{
public:
	explicit MutexLock( lang::Mutex& mutex ) :
		m_mutex( mutex )
	{
		m_mutex.lock();
	}

	~MutexLock()
	{
		m_mutex.unlock();
	}

	MutexLock( const MutexLock& ) = delete;
	MutexLock& operator=( const MutexLock& ) = delete;

private:
	lang::Mutex&	m_mutex;
};


} // audio


#endif // _AUDIO_MUTEXLOCK_H
