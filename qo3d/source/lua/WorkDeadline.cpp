/*
 * Tracks a thread's processor-time allowance, reading the thread clock only when enough wall time
 * has passed for the allowance to be spent.
 */
#include <lua/WorkDeadline.h>
#include <time.h>


namespace lua
{


WorkDeadline::WorkDeadline( Duration allowance ) :
	m_end( threadTime() + allowance ),
	m_nextLook( Clock::now() + allowance )
{
}

bool WorkDeadline::passed()
{
	const Clock::time_point now = Clock::now();
	if ( now < m_nextLook )
		return false;
	const Duration left = m_end - threadTime();
	if ( left <= Duration::zero() )
		return true;
	// 10 ms allowed, 4 ms used: look again 6 ms later.
	m_nextLook = now + left;
	return false;
}

WorkDeadline::Duration WorkDeadline::threadTime()
{
	timespec used = {};
	clock_gettime( CLOCK_THREAD_CPUTIME_ID, &used );
	return std::chrono::seconds( used.tv_sec ) + std::chrono::nanoseconds( used.tv_nsec );
}


} // lua
