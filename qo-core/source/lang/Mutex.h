#ifndef _LANG_MUTEX_H
#define _LANG_MUTEX_H


#include <lang/Object.h>
#include <lang/Ptr.h>
#include <pthread.h>


namespace lang
{


/**
 * Recursive mutex: the holder may lock it again, and each lock is
 * matched by an unlock. Copies share the same lock. Only lock, unlock
 * and tryLock may be called from several threads; copies are made and
 * destroyed on one thread, since the sharing count is not atomic.
 */
class Mutex
{
public:
	Mutex();

	/** Waits until the mutex is free or already held by the calling thread. */
	void	lock();

	/** Releases one level of the lock. */
	void	unlock();

	/** Takes the lock without waiting; true when it got it. */
	bool	tryLock();

	class MutexImpl :
		public Object
	{
	public:
		pthread_mutex_t		m_mutex;

		MutexImpl();
		~MutexImpl();

	private:
		MutexImpl( const MutexImpl& );
		MutexImpl& operator=( const MutexImpl& );
	};

private:
	Ptr<MutexImpl>	m_impl;
};


} // lang


#endif // _LANG_MUTEX_H
