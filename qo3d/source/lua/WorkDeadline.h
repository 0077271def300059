#ifndef _LUA_WORKDEADLINE_H
#define _LUA_WORKDEADLINE_H


#include <chrono>


namespace lua
{


/**
 * An end to the processor time the calling thread may use from now on. The limits on
 * texts read as data count this rather than the clock on the wall: it is the work the
 * text makes, the same on a busy machine, where a thread may wait for a core as long
 * again. Asked from the thread that made it.
 */
class WorkDeadline
{
public:
	typedef std::chrono::nanoseconds Duration;

	explicit WorkDeadline( Duration allowance );

	/** True once the thread has used the allowance; cheap enough to ask every few instructions. */
	bool		passed();

	/** Processor time the calling thread has used since it started. */
	static Duration	threadTime();

private:
	typedef std::chrono::steady_clock Clock;

	Duration			m_end;
	// A thread uses no more processor time than passes on the wall, so its own clock,
	// which costs a system call, is read only once the wall says the end could be near.
	Clock::time_point	m_nextLook;
};


} // lua


#endif // _LUA_WORKDEADLINE_H
