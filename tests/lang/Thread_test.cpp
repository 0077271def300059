/*
 * Tests lang's bound calls (Func1, Func2, Func3 and Functor) and lang::Thread: how bound calls
 * store and copy their arguments, how copies of a closure are owned and freed, and how a thread
 * runs, ends, joins or detaches. pthread_create and pthread_detach are defined again in this
 * binary so a test can refuse thread creation and count self-detaches; each still passes on to the
 * real function found through dlsym. Tracker counts live copies of a stored argument, and Gate
 * holds a closure at a point until the test opens it. Worker supplies the member functions the
 * closures call and records what they saw.
 */
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Func1.h>
#include <lang/Func2.h>
#include <lang/Func3.h>
#include <lang/Functor.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lang/Thread.h>
#include <lang/ThreadInterruptedException.h>
#include <lang/throwError.h>
#include <ErrorText.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <errno.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <string>


using lang::Func1;
using lang::Func2;
using lang::Func3;
using lang::Functor;
using lang::String;
using lang::Thread;


namespace
{


// When set, the pthread_create below fails with EAGAIN without starting a thread; a test must
// reset it, or every later thread creation fails too.
std::atomic<bool>	s_refuseThreads( false );
// Incremented only when a thread calls pthread_detach on itself; a test resets it before counting.
std::atomic<int>	s_selfDetaches( 0 );


} // namespace


// The library's thread creation lands here, so a test can make it fail
// the way a system out of threads does; otherwise the real one runs.
extern "C" int pthread_create( pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg ) noexcept
{
	typedef int (*Create)( pthread_t*, const pthread_attr_t*, void* (*)(void*), void* );
	// Looked up once, on the first call, as the next pthread_create after this one in symbol
	// lookup order, so real threads are still created when creation is not refused.
	static Create real = (Create)dlsym( RTLD_NEXT, "pthread_create" );
	if ( s_refuseThreads )
		return EAGAIN;
	return real( thread, attr, start, arg );
}

// Counts the threads that detach themselves, which nothing else shows once they are gone.
extern "C" int pthread_detach( pthread_t thread ) noexcept
{
	typedef int (*Detach)( pthread_t );
	// Same lookup as for pthread_create: the real detach always runs, and this function only
	// counts.
	static Detach real = (Detach)dlsym( RTLD_NEXT, "pthread_detach" );
	// A detach of some other thread, as by the thread that owns it, is not counted.
	if ( pthread_equal(thread, pthread_self()) )
		++s_selfDetaches;
	return real( thread );
}


namespace
{


/** Counts live copies, so a test sees whether every stored copy of a closure was freed. */
std::atomic<int>	s_liveTrackers( 0 );

// Every construction and copy adds one and every destruction removes one, so s_liveTrackers is the
// number of Tracker objects alive; a test that expects 0 needs every stored and passed copy
// destroyed.
struct Tracker
{
	Tracker()						{++s_liveTrackers;}
	Tracker( const Tracker& )		{++s_liveTrackers;}
	~Tracker()						{--s_liveTrackers;}
	// Assignment keeps the number of objects, so it leaves the count alone.
	Tracker& operator=( const Tracker& ) = default;
};

/** Lets a test hold a closure until it says go, and wait until the closure is through. */
class Gate
{
public:
	// Sets the flag under the mutex before notifying, so a waiter that checks the flag cannot miss
	// the opening; the gate stays open, and every later waitOpen returns at once.
	void open()
	{
		std::lock_guard<std::mutex> lock( m_mutex );
		m_open = true;
		m_cv.notify_all();
	}

	/** Waits for open(); the bound only keeps a broken build from hanging the run. */
	bool waitOpen()
	{
		std::unique_lock<std::mutex> lock( m_mutex );
		// Returns true once open() has run, false if 120 seconds pass first; the predicate also
		// covers spurious wakeups.
		return m_cv.wait_for( lock, std::chrono::seconds(120), [this]{return m_open;} );
	}

private:
	std::mutex				m_mutex;
	std::condition_variable	m_cv;
	bool					m_open = false;
};

class Worker
{
public:
	// Number of times a bound method ran; tests read it after a join or after done opens.
	std::atomic<int>	calls{ 0 };
	std::atomic<bool>	finished{ false };
	Gate				ready;
	Gate				go;
	Gate				done;
	std::string			seen;
	// Held by the test for releasesItself, which clears it from inside the thread it points to.
	lang::Ptr<Thread>	self;

	// scheduling as the running thread itself reports it
	int					ownPolicy = -1;
	int					ownPriority = -1;
	// Set before the thread starts; tells reportsItsScheduling to try round-robin scheduling.
	bool				askRealTime = false;
	// True only if that request succeeded, which needs permission the process may not have.
	bool				realTime = false;

	void run()								{++calls;}
	// Each Tracker-taking method gets its Tracker by value, so a call adds a short-lived copy that
	// the tests expect gone once the call ends.
	void returns( Tracker )					{++calls;}
	void throwsException( Tracker )			{++calls; lang::throwError( lang::Exception(lang::Format("closure failed")) );}
	void throwsInterrupted( Tracker )		{++calls; lang::throwError( lang::ThreadInterruptedException() );}
	void throwsStd( Tracker )				{++calls; throw std::runtime_error( "closure failed" );}
	void throwsInt( Tracker )				{++calls; throw 7;}
	// Ends the thread from inside the closure instead of returning.
	void exitsThread( Tracker )				{++calls; pthread_exit( 0 );}

	// Runs only after go opens, then drops the test's pointer to its own Thread from inside that
	// thread; the test expects this to end with the thread detaching itself. done opens last,
	// after calls is counted.
	void releasesItself( Tracker )
	{
		go.waitOpen();
		self = 0;
		++calls;
		done.open();
	}

	/** Asks for round-robin scheduling at priority 1 if told to and allowed, then reports what it runs with. */
	void reportsItsScheduling( Tracker )
	{
		// Value-initialised so every field is zero before the priority is set.
		sched_param param = sched_param();
		param.sched_priority = 1;
		// Short-circuits: without askRealTime no change is requested and realTime stays false.
		realTime = askRealTime && pthread_setschedparam( pthread_self(), SCHED_RR, &param ) == 0;
		// ready lets the test read and change this thread's priority while it is parked on go, so
		// the values read afterwards show the test's change.
		ready.open();
		go.waitOpen();
		pthread_getschedparam( pthread_self(), &ownPolicy, &param );
		ownPriority = param.sched_priority;
		++calls;
	}

	// Blocks until go opens, so a test can destroy the Thread while the closure is still inside.
	void waitsForGo( Tracker )
	{
		go.waitOpen();
		++calls;
		done.open();
	}

	void sleepsThenFinishes( Tracker )
	{
		// 30 ms, as SleepWaitsAtLeastTheGivenTime shows; long enough that a destructor that did
		// not wait would find finished still false.
		Thread::sleep( 30 );
		finished = true;
	}

	// The String is a copy: assigning to it changes only the parameter, so the bound argument
	// stays "x" and two calls append "xx".
	void changesItsCopy( String s )
	{
		seen += s.c_str();
		s = "changed";
	}

	void joins( String a, String b )
	{
		seen += std::string( a.c_str() ) + "+" + b.c_str() + ";";
	}
};

// A bound call of a Worker method taking a Tracker, storing the Worker pointer and one Tracker as
// its arguments.
typedef Func2<void, void (Worker::*)(Tracker), Worker*, Tracker>	TrackedCall;

/** Polls until every tracker is gone: a detached thread frees its closure just after running it. */
bool trackersGone()
{
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 120 );
	// Sleeps 10 ms between checks for at most 120 seconds; false only if trackers remain at the
	// end.
	while ( s_liveTrackers != 0 && std::chrono::steady_clock::now() < end )
		Thread::sleep( 10 );
	return s_liveTrackers == 0;
}


} // namespace


TEST( Closure, BoundCallsUseTheObjectAndCopiesOfStoredArguments )
{
	Worker w;
	Func1<void, void (Worker::*)(), Worker*> f1( &Worker::run, &w );
	f1();
	EXPECT_EQ( 1, w.calls );

	// Stores "x" as the argument; each call passes it to changesItsCopy by value.
	Func2<void, void (Worker::*)(String), Worker*, String> f2( &Worker::changesItsCopy, &w, "x" );
	f2();
	f2();
	EXPECT_EQ( "xx", w.seen );

	w.seen.clear();
	Func3<void, void (Worker::*)(String, String), Worker*, String, String> f3( &Worker::joins, &w, "a", "b" );
	// clone() gives a separate heap copy owned here; calling it and the original both use "a" and
	// "b", giving the same text twice.
	std::unique_ptr<lang::FuncBase> clone( f3.clone() );
	(*clone)();
	f3();
	EXPECT_EQ( "a+b;a+b;", w.seen );
}

TEST( Closure, FunctorOwnsItsOwnClone )
{
	Worker w;
	{
		// The temporary TrackedCall and its Tracker die at the end of this statement, so a count
		// of 1 means a holds exactly one copy of its own.
		Functor a( TrackedCall(&Worker::returns, &w, Tracker()) );
		EXPECT_EQ( 1, s_liveTrackers );
		{
			Functor b( a );
			Functor c( b );
			// Assigning another Functor replaces c's copy, and self-assignment keeps it; either
			// way the count stays at one per Functor, 3 here.
			c = a;
			const Functor& itself = c;
			c = itself;
			EXPECT_EQ( 3, s_liveTrackers );
			// Each call passes a temporary copy of the stored Tracker that is destroyed when the
			// call returns, so calls leave the count unchanged.
			b();
			c();
		}
		a();
		// Leaving the scope freed the copies held by b and c but not a's.
		EXPECT_EQ( 1, s_liveTrackers );
	}
	// b, c and a each ran the method once.
	EXPECT_EQ( 3, w.calls );
	EXPECT_EQ( 0, s_liveTrackers );
}

TEST( Thread, EscapingExceptionsEndOnlyTheThreadAndFreeTheClosure )
{
	const struct
	{
		const char*				name;
		void (Worker::*			call)( Tracker );
	} cases[] =
	{
		{"returns", &Worker::returns},
		{"lang::Exception", &Worker::throwsException},
		{"lang::ThreadInterruptedException", &Worker::throwsInterrupted},
		{"std::runtime_error", &Worker::throwsStd},
		{"int", &Worker::throwsInt},
		{"pthread_exit", &Worker::exitsThread},
	};
	// Each case gets a fresh Worker and a joined Thread destroyed at the end of the inner block;
	// right after, the closure must have run once and its Tracker be freed, whether it returned,
	// threw any kind of exception or ended the thread.
	for ( const auto& c : cases )
	{
		Worker w;
		{
			Thread t( TrackedCall(c.call, &w, Tracker()), true );
		}
		EXPECT_EQ( 1, w.calls ) << c.name;
		EXPECT_EQ( 0, s_liveTrackers ) << c.name;
	}
}

TEST( Thread, WithJoinDestructionWaitsForTheClosure )
{
	Worker w;
	{
		// The test expects the end of this block to destroy the Thread and, with join set, to wait
		// out the 30 ms sleep, so finished is already true.
		lang::Ptr<Thread> t = new Thread( TrackedCall(&Worker::sleepsThenFinishes, &w, Tracker()), true );
	}
	EXPECT_TRUE( w.finished );
	EXPECT_EQ( 0, s_liveTrackers );
}

TEST( Thread, WithoutJoinTheClosureRunsOnAfterDestruction )
{
	Worker w;
	{
		// Join is false, so destroying the Thread must not wait: the closure is still held at go
		// and has not counted yet.
		Thread t( TrackedCall(&Worker::waitsForGo, &w, Tracker()), false );
	}
	EXPECT_EQ( 0, w.calls );

	w.go.open();
	// done shows the closure ran on after the Thread was destroyed; its Tracker goes only when the
	// detached thread frees the closure, hence the polling.
	ASSERT_TRUE( w.done.waitOpen() );
	EXPECT_EQ( 1, w.calls );
	EXPECT_TRUE( trackersGone() );
}

TEST( Thread, FailedCreationThrowsAndFreesTheCloneOnce )
{
	Worker w;
	// The caller's own bound call holds one Tracker for the whole test.
	TrackedCall call( &Worker::returns, &w, Tracker() );
	ASSERT_EQ( 1, s_liveTrackers );

	// Creation is refused only around the constructor, then allowed again so later tests can start
	// threads.
	s_refuseThreads = true;
	std::string message = thrownMessage<lang::Exception>( [&]{ Thread t( call, true ); } );
	s_refuseThreads = false;

	EXPECT_EQ( "Creating thread failed", message );
	// Still 1: the Thread's copy of the closure was freed exactly once and the caller's copy is
	// untouched; a double free would take the count below 1, a leak above it.
	EXPECT_EQ( 1, s_liveTrackers );
	EXPECT_EQ( 0, w.calls );
}

TEST( Thread, JoinableThreadReleasedOnItselfDetaches )
{
	Worker w;
	// Reset so only this test's self-detaches are counted.
	s_selfDetaches = 0;
	// self is set before go opens, so releasesItself finds it when it clears it.
	w.self = new Thread( TrackedCall(&Worker::releasesItself, &w, Tracker()), true );
	w.go.open();
	ASSERT_TRUE( w.done.waitOpen() );
	EXPECT_EQ( 1, w.calls );
	// Exactly one thread detached itself: the one that dropped its own Thread.
	EXPECT_EQ( 1, s_selfDetaches );
	EXPECT_TRUE( trackersGone() );
}

TEST( Thread, SetPriorityChangesWhatTheThreadRunsWith )
{
	// a time-shared thread has the single level 0; raising it is refused and not reported
	{
		Worker w;
		{
			Thread t( TrackedCall(&Worker::reportsItsScheduling, &w, Tracker()), true );
			ASSERT_TRUE( w.ready.waitOpen() );
			// Read while the closure waits on go, so the thread is still alive.
			EXPECT_EQ( 0, t.priority() );
			t.setPriority( 5 );
			EXPECT_EQ( 0, t.priority() );
			// Opened before the block ends, since the joining destructor would otherwise wait on a
			// closure stuck at go.
			w.go.open();
		}
		// The thread itself still runs with the default policy at level 0.
		EXPECT_EQ( SCHED_OTHER, w.ownPolicy );
		EXPECT_EQ( 0, w.ownPriority );
	}

	// a round-robin thread moves up by 5 and keeps its policy
	Worker w;
	w.askRealTime = true;
	{
		Thread t( TrackedCall(&Worker::reportsItsScheduling, &w, Tracker()), true );
		ASSERT_TRUE( w.ready.waitOpen() );
		// Priorities are checked only where the thread got round-robin scheduling: 1 as requested,
		// then 1 + 5 = 6.
		if ( w.realTime )
		{
			EXPECT_EQ( 1, t.priority() );
			t.setPriority( t.priority() + 5 );
			EXPECT_EQ( 6, t.priority() );
		}
		// Opened whether or not real-time scheduling was granted, so the join at the end of the
		// block can finish.
		w.go.open();
	}
	EXPECT_EQ( 1, w.calls );
	// The skip comes only after the thread has ended, so nothing is left waiting.
	if ( !w.realTime )
		GTEST_SKIP() << "real-time scheduling is not allowed here, so priorities cannot change";
	EXPECT_EQ( SCHED_RR, w.ownPolicy );
	EXPECT_EQ( 6, w.ownPriority );
}

TEST( Thread, SleepWaitsAtLeastTheGivenTime )
{
	auto start = std::chrono::steady_clock::now();
	Thread::sleep( 30 );
	auto elapsed = std::chrono::steady_clock::now() - start;
	// sleep takes milliseconds and must not return early; yield has no result to check and only
	// has to return.
	EXPECT_GE( elapsed, std::chrono::milliseconds(30) );
	Thread::yield();
}
