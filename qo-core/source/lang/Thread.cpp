#include <lang/Thread.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Functor.h>
#include <lang/String.h>
#include <lang/throwError.h>
#include <cxxabi.h>
#include <errno.h>
#include <memory>
#include <new>
#include <sched.h>
#include <time.h>


namespace lang
{


/**
 * Runs the closure and drops whatever it throws, except the unwind of pthread_exit
 * and cancellation: swallowing that one aborts the process. The unwind is matched
 * by type but carries no object, so the reference is null by design; the sanitizer's
 * null check does not know that. The check is left out of this function's own code only:
 * inlined into its caller, as an optimising build does with a function called once, the
 * catch would be checked again.
 */
__attribute__(( no_sanitize("null"), noinline ))
static void runClosure( Functor& func )
{
	try
	{
		func();
	}
	catch ( abi::__forced_unwind& )
	{
		throw;
	}
	catch ( ... )
	{
		// nobody waits for the result, so there is nobody to tell
	}
}

/** Entry of every thread: the thread owns its functor and frees it when the closure ends. */
static void* threadFunc( void* arg )
{
	std::unique_ptr<Functor> func( static_cast<Functor*>(arg) );
	runClosure( *func );
	func.reset();
	pthread_exit( 0 );
}


Thread::Thread( const Functor& func, bool join ) :
	m_func( new( std::nothrow ) Functor(func) ),
	m_thread(),
	m_join( join )
{
	if ( !m_func )
		throw_OutOfMemoryException();
	startThread();
}

Thread::~Thread()
{
	// a thread that lets go of the last reference to itself cannot wait for
	// its own end, so it is left to finish by itself
	if ( m_join && !pthread_equal(m_thread, pthread_self()) )
		pthread_join( m_thread, 0 );
	else
		pthread_detach( m_thread );
}

void Thread::startThread()
{
	if ( pthread_create(&m_thread, 0, threadFunc, m_func) != 0 )
	{
		delete m_func;
		m_func = 0;
		throwError( Exception(Format("Creating thread failed")) );
	}
}

int Thread::priority() const
{
	int policy = 0;
	sched_param param = sched_param();
	pthread_getschedparam( m_thread, &policy, &param );
	return param.sched_priority;
}

void Thread::setPriority( int priority )
{
	int policy = 0;
	sched_param param = sched_param();
	pthread_getschedparam( m_thread, &policy, &param );
	param.sched_priority = priority;
	pthread_setschedparam( m_thread, policy, &param );
}

void Thread::sleep( unsigned int ms )
{
	timespec left;
	left.tv_sec = ms / 1000;
	left.tv_nsec = (long)( ms % 1000 ) * 1000000L;
	// a signal cuts the wait short; sleep the rest
	while ( nanosleep(&left, &left) != 0 && errno == EINTR )
	{
	}
}

void Thread::yield()
{
	sched_yield();
}


} // lang
