/*
 * Tests that lang::Mutex is recursive, that copies share one lock, and that it keeps two threads'
 * increments from colliding. otherThreadGetsLock exists because the owner of a recursive lock can
 * always relock, so only another thread can tell whether it is held.
 */
#include <lang/Mutex.h>
#include <gtest/gtest.h>
#include <thread>


using lang::Mutex;


namespace
{


/** tryLock from a thread other than the caller's; a lock it gets is released at once. */
bool otherThreadGetsLock( Mutex& m )
{
	bool got = false;
	std::thread other( [&]
	{
		got = m.tryLock();
		if ( got )
			m.unlock();
	} );
	other.join();
	return got;
}


} // namespace


// At each depth the owner's tryLock must succeed, adding one level that is undone at once. Another
// thread must fail until every level is released.
TEST( Mutex, IsRecursiveAndFreeOnlyAfterTheLastUnlock )
{
	for ( int depth = 1 ; depth <= 3 ; ++depth )
	{
		Mutex m;
		for ( int i = 0 ; i < depth ; ++i )
			m.lock();
		EXPECT_TRUE( m.tryLock() ) << depth;
		m.unlock();

		for ( int i = 0 ; i < depth ; ++i )
		{
			EXPECT_FALSE( otherThreadGetsLock(m) ) << depth << " levels, " << i << " unlocked";
			m.unlock();
		}
		EXPECT_TRUE( otherThreadGetsLock(m) ) << depth;
	}
}

// Locking through the copy must block another thread that tries the original.
TEST( Mutex, CopiesShareTheLock )
{
	Mutex m;
	Mutex copy( m );
	copy.lock();
	EXPECT_FALSE( otherThreadGetsLock(m) );
	copy.unlock();
	EXPECT_TRUE( otherThreadGetsLock(m) );
}

// 200000 is reached only if no increment is lost between the two threads.
TEST( Mutex, GuardsSharedCounting )
{
	Mutex m;
	long counter = 0;
	auto count = [&]
	{
		for ( int i = 0 ; i < 100000 ; ++i )
		{
			m.lock();
			++counter;
			m.unlock();
		}
	};
	std::thread a( count );
	std::thread b( count );
	a.join();
	b.join();
	EXPECT_EQ( 200000, counter );
}
