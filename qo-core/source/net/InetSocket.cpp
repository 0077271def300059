#include <net/InetSocket.h>
#include <net/CancelFlag.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>


namespace net
{


// Seconds that connecting, receiving and sending each wait at most.
static const int TIMEOUT_SECONDS = 10;

// A connect looks at its cancel flag this often.
static const int CONNECT_SLICE_MS = 100;

InetSocket::InetSocket() :
	m_socket( -1 ),
	m_connected( false )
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

void InetSocket::connect( const lang::String& host, unsigned short port )
{
	char service[16];
	snprintf( service, sizeof(service), "%d", (int)port );

	addrinfo hints = {};
	hints.ai_socktype = SOCK_STREAM;
	addrinfo* list = nullptr;
	if ( getaddrinfo(host.c_str(), service, &hints, &list) != 0 || !list )
		lang::throwError( lang::Exception( lang::Format("Failed to resolve address for {0}", host) ) );

	// a socket whose connect failed is in no state to try again, and the next
	// address may be of another family: every address gets a socket of its own
	close();
	bool created = false;
	for ( addrinfo* addr = list ; addr && !m_connected ; addr = addr->ai_next )
	{
		m_socket = ::socket( addr->ai_family, addr->ai_socktype | SOCK_CLOEXEC, addr->ai_protocol );
		if ( m_socket < 0 )
			continue;
		created = true;
		if ( m_cancel && !m_cancel->watch(m_socket) )
		{
			close();
			break;
		}
		if ( connectWithTimeout(addr->ai_addr, addr->ai_addrlen) )
			m_connected = true;
		else
			close();
	}
	freeaddrinfo( list );

	if ( m_cancel && m_cancel->cancelled() )
	{
		close();
		lang::throwError( lang::Exception( lang::Format("Connection cancelled") ) );
	}
	if ( !created )
		lang::throwError( lang::Exception( lang::Format("Failed to create sockey to {0}", host) ) );
	if ( !m_connected )
		lang::throwError( lang::Exception( lang::Format("Could not connect to host {0}", host) ) );
	setTimeouts();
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
		for ( int waited = 0 ; waited < TIMEOUT_SECONDS * 1000 && ready == 0 ; waited += CONNECT_SLICE_MS )
		{
			if ( m_cancel && m_cancel->cancelled() )
				break;
			do
				ready = poll( &pfd, 1, CONNECT_SLICE_MS );
			while ( ready < 0 && errno == EINTR );
		}

		socklen_t len = sizeof(err);
		if ( ready <= 0 || getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &err, &len) != 0 )
			err = ETIMEDOUT;
	}
	return err == 0 && fcntl( m_socket, F_SETFL, flags ) == 0;
}

void InetSocket::setTimeouts()
{
	timeval tv;
	tv.tv_sec = TIMEOUT_SECONDS;
	tv.tv_usec = 0;
	if ( setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0 ||
		setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) != 0 )
	{
		// without them a silent peer would block the download thread for good
		const int err = errno;
		close();
		lang::throwError( lang::Exception( lang::Format("Failed to set time-outs on socket, error: {0}", err) ) );
	}
}

int InetSocket::recv( char* buf, int size )
{
	if ( !m_connected )
		lang::throwError( lang::Exception( lang::Format("Trying to recv from unconnected socket") ) );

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
	ssize_t sent;
	do
		sent = ::send( m_socket, buf, size > 0 ? size : 0, MSG_NOSIGNAL );
	while ( sent < 0 && errno == EINTR );
	if ( sent < 0 )
		lang::throwError( lang::Exception( lang::Format("Send failed, error: {0}", errno) ) );
	return (int)sent;
}


} // net
