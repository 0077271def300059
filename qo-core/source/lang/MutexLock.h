#ifndef _LANG_MUTEXLOCK_H
#define _LANG_MUTEXLOCK_H


#include <lang/Mutex.h>


namespace lang
{


/** Holds a mutex for the life of a scope, also while an exception passes. */
class MutexLock
{
public:
	explicit MutexLock( Mutex& mutex ) :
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
	Mutex&		m_mutex;
};


} // lang


#endif // _LANG_MUTEXLOCK_H
