#include <net/InetSocket.h>
#include <net/CancelFlag.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>


namespace net
{


// Longest wait of one connect, receive or send.
static const int TIMEOUT_MS = 10 * 1000;

// A connect looks at its cancel flag this often.
static const int CONNECT_SLICE_MS = 100;

InetSocket::InetSocket() :
	m_socket( -1 ),
	m_connected( false ),
	m_hasDeadline( false )
{
}

InetSocket::~InetSocket()
{
	close();
}

void InetSocket::setCancelFlag( CancelFlag* cancel )
{
	m_cancel = cancel;
}

void InetSocket::close()
{
	if ( m_socket >= 0 && m_cancel )
		m_cancel->unwatch( m_socket );
	if ( m_socket >= 0 )
		::close( m_socket );
	m_socket = -1;
	m_connected = false;
}

std::vector<InetSocket::Address> InetSocket::resolve( const lang::String& host, unsigned short port ) const
{
	NameLookup::Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds( TIMEOUT_MS );
	if ( m_hasDeadline )
		deadline = std::min( deadline, m_deadline );
	return NameLookup::resolve( host.c_str(), port, deadline, m_cancel );
}

void InetSocket::connect( const lang::String& host, unsigned short port )
{
	const std::vector<Address> addresses = resolve( host, port );

	// a socket whose connect failed is in no state to try again, and the next
	// address may be of another family: every address gets a socket of its own
	close();
	bool created = false;
	for ( const Address& address : addresses )
	{
		if ( m_connected || waitLimitMs() <= 0 )
			break;
		m_socket = ::socket( address.family, SOCK_STREAM | SOCK_CLOEXEC, 0 );
		if ( m_socket < 0 )
			continue;
		created = true;
		if ( m_cancel && !m_cancel->watch(m_socket) )
		{
			close();
			break;
		}
		if ( connectWithTimeout(address.bytes.data(), unsigned(address.bytes.size())) )
			m_connected = true;
		else
			close();
	}

	if ( m_cancel && m_cancel->cancelled() )
	{
		close();
		lang::throwError( lang::Exception( lang::Format("Connection cancelled") ) );
	}
	if ( !created && waitLimitMs() > 0 )
		lang::throwError( lang::Exception( lang::Format("Failed to create sockey to {0}", host) ) );
	if ( !m_connected )
		lang::throwError( lang::Exception( lang::Format("Could not connect to host {0}", host) ) );
	if ( !setTimeouts(waitLimitMs()) )
	{
		// without them a silent peer would block the download thread for good
		const int err = errno;
		close();
		lang::throwError( lang::Exception( lang::Format("Failed to set time-outs on socket, error: {0}", err) ) );
	}
}

/** Connects the fresh socket, waiting at most the time-out; the socket is blocking again afterwards. */
bool InetSocket::connectWithTimeout( const void* addr, unsigned addrlen )
{
	const int flags = fcntl( m_socket, F_GETFL, 0 );
	if ( flags < 0 || fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) < 0 )
		return false;

	int err = ::connect( m_socket, static_cast<const sockaddr*>(addr), addrlen ) == 0 ? 0 : errno;
	if ( err == EINPROGRESS )
	{
		// in slices, so that a cancel that came before connect began is seen too
		pollfd pfd = { m_socket, POLLOUT, 0 };
		int ready = 0;
		const int limit = waitLimitMs();
		for ( int waited = 0 ; waited < limit && ready == 0 ; waited += CONNECT_SLICE_MS )
		{
			if ( m_cancel && m_cancel->cancelled() )
				break;
			do
				ready = poll( &pfd, 1, std::min(CONNECT_SLICE_MS, limit - waited) );
			while ( ready < 0 && errno == EINTR );
		}

		socklen_t len = sizeof(err);
		if ( ready <= 0 || getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &err, &len) != 0 )
			err = ETIMEDOUT;
	}
	return err == 0 && fcntl( m_socket, F_SETFL, flags ) == 0;
}

void InetSocket::setDeadline( Deadline deadline )
{
	m_hasDeadline = true;
	m_deadline = deadline;
}

int InetSocket::waitLimitMs() const
{
	if ( !m_hasDeadline )
		return TIMEOUT_MS;
	const auto left = std::chrono::duration_cast<std::chrono::milliseconds>( m_deadline - std::chrono::steady_clock::now() ).count();
	return int( std::max<long long>(0, std::min<long long>(TIMEOUT_MS, left)) );
}

bool InetSocket::setTimeouts( int milliseconds )
{
	timeval tv;
	tv.tv_sec = milliseconds / 1000;
	tv.tv_usec = (milliseconds % 1000) * 1000;
	return setsockopt( m_socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv) ) == 0 &&
		setsockopt( m_socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv) ) == 0;
}

bool InetSocket::limitNextWait()
{
	if ( !m_hasDeadline )
		return true;
	// a time-out of zero would mean no time-out at all
	const int limit = waitLimitMs();
	if ( limit <= 0 )
	{
		errno = ETIMEDOUT;
		return false;
	}
	setTimeouts( limit );
	return true;
}

int InetSocket::recv( char* buf, int size )
{
	if ( !m_connected )
		lang::throwError( lang::Exception( lang::Format("Trying to recv from unconnected socket") ) );

	if ( !limitNextWait() )
		lang::throwError( lang::Exception( lang::Format("Receive failed, error: {0}", errno) ) );
	ssize_t got;
	do
		got = ::recv( m_socket, buf, size > 0 ? size : 0, 0 );
	while ( got < 0 && errno == EINTR );
	if ( got < 0 )
		lang::throwError( lang::Exception( lang::Format("Receive failed, error: {0}", errno) ) );
	return (int)got;
}

int InetSocket::send( const char* buf, int size )
{
	if ( !m_connected )
		lang::throwError( lang::Exception( lang::Format("Trying to send to unconnected socket") ) );

	// a peer that has closed must give an error here, not a SIGPIPE that ends the process
	if ( !limitNextWait() )
		lang::throwError( lang::Exception( lang::Format("Send failed, error: {0}", errno) ) );
	ssize_t sent;
	do
		sent = ::send( m_socket, buf, size > 0 ? size : 0, MSG_NOSIGNAL );
	while ( sent < 0 && errno == EINTR );
	if ( sent < 0 )
		lang::throwError( lang::Exception( lang::Format("Send failed, error: {0}", errno) ) );
	return (int)sent;
}


} // net
