/*
 * Tells the compile reader whether one compile may go on, and raises the exception that ends it.
 * allowsMore sets the two flags that reached and throwReached read.
 */
#include <lua/CompileLimit.h>
#include <lua/LuaException.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace lua
{


CompileLimit::CompileLimit( int milliseconds, std::function<bool()> stopRequested ) :
	m_deadline( std::chrono::milliseconds(milliseconds) ),
	m_milliseconds( milliseconds ),
	m_stopRequested( std::move(stopRequested) ),
	m_timeSpent( false ),
	m_stopped( false )
{
}

bool CompileLimit::allowsMore()
{
	// The stop request is asked first, so when both would hold, the compile counts as stopped and
	// the message names the request.
	if ( m_stopRequested && m_stopRequested() )
		m_stopped = true;
	else if ( m_deadline.passed() )
		m_timeSpent = true;
	return !reached();
}

void CompileLimit::throwReached( const lang::String& name ) const
{
	if ( m_stopped )
		lang::throwError( LuaException(lang::Format("{0}: stopped on request while compiling", name)) );
	lang::throwError( LuaException(lang::Format("{0}: stopped after compiling for more than {1} milliseconds", name, m_milliseconds)) );
}


} // lua
