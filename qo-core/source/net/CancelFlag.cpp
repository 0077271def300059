/*
 * Keeps a cancelled mark and at most one registered socket descriptor behind one mutex, so cancel,
 * watch and unwatch can run on different threads.
 */
#include <net/CancelFlag.h>
#include <sys/socket.h>


namespace net
{


// A descriptor of -1 means no socket is registered.
CancelFlag::CancelFlag() :
	m_descriptor( -1 ),
	m_cancelled( false )
{
}

void CancelFlag::cancel()
{
	std::lock_guard<std::mutex> lock( m_mutex );
	m_cancelled = true;
	if ( m_descriptor >= 0 )
		::shutdown( m_descriptor, SHUT_RDWR );
}

bool CancelFlag::cancelled() const
{
	std::lock_guard<std::mutex> lock( m_mutex );
	return m_cancelled;
}

bool CancelFlag::watch( int descriptor )
{
	std::lock_guard<std::mutex> lock( m_mutex );
	// Refusing after cancel means no socket opened later escapes the shutdown.
	if ( m_cancelled )
		return false;
	m_descriptor = descriptor;
	return true;
}

void CancelFlag::unwatch( int descriptor )
{
	std::lock_guard<std::mutex> lock( m_mutex );
	// Clears only a matching descriptor, so forgetting an older socket keeps a newer registration.
	if ( m_descriptor == descriptor )
		m_descriptor = -1;
}


} // net
