#ifndef _LANG_THREAD_H
#define _LANG_THREAD_H


#include <lang/Object.h>
#include <pthread.h>


namespace lang
{


class Functor;


/**
 * A POSIX thread that runs a closure from the moment it is constructed.
 * An exception escaping the closure ends only that thread, silently.
 * With join, destroying the object waits for the closure to return, so
 * tell the closure to finish first; without join, the thread runs on by
 * itself and its resources return when it ends. Destroyed on its own
 * thread, it never waits for itself: the thread is detached instead.
 */
class Thread :
	public Object
{
public:
	/** Runs a copy of func on a new thread; throws lang::Exception when the thread cannot be made. */
	Thread( const Functor& func, bool join );
	~Thread();

	/** Scheduling priority of the thread. */
	int				priority() const;

	/** Sets the scheduling priority, keeping the scheduling policy. */
	void			setPriority( int priority );

	/** Suspends the calling thread for ms milliseconds. */
	static void		sleep( unsigned int ms );

	/** Gives up the processor. */
	static void		yield();

private:
	Functor*		m_func;
	pthread_t		m_thread;
	bool			m_join;

	void			startThread();

	Thread( const Thread& );
	Thread& operator=( const Thread& );
};


} // lang


#endif // _LANG_THREAD_H
