#ifndef _LUA_COMPILELIMIT_H
#define _LUA_COMPILELIMIT_H


#include <lua/WorkDeadline.h>
#include <lang/String.h>
#include <functional>


namespace lua
{


/**
 * How long the compiler may work on one text. The interpreter's instruction hook
 * does not fire while it compiles, and some short texts compile for seconds (long
 * chains of "or" take time that grows with the square of their length), so the
 * reader that feeds the compiler asks this limit before every piece of text. The
 * time is the processor time of the compiling thread (see WorkDeadline).
 *
 * A stop request, when given, is asked too: a worker thread can end a compile
 * at once when its work is no longer wanted.
 */
class CompileLimit
{
public:
	/** Texts read as data compile in a few milliseconds; this leaves room for slow machines. */
	static const int	DEFAULT_MILLISECONDS = 1000;

	explicit CompileLimit( int milliseconds = DEFAULT_MILLISECONDS, std::function<bool()> stopRequested = nullptr );

	/** False once the time is spent or a stop was requested; the time counts from construction, on the calling thread. */
	bool	allowsMore();

	/** True when allowsMore() answered false. */
	bool	reached() const				{return m_timeSpent || m_stopped;}

	/**
	 * @exception LuaException "{name}: stopped after compiling for more than {0} milliseconds"
	 *            or "{name}: stopped on request while compiling".
	 */
	[[noreturn]] void	throwReached( const lang::String& name ) const;

private:
	WorkDeadline			m_deadline;
	int						m_milliseconds;
	std::function<bool()>	m_stopRequested;
	bool					m_timeSpent;
	bool					m_stopped;
};


} // lua


#endif // _LUA_COMPILELIMIT_H
