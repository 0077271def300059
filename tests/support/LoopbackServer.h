#ifndef _TESTS_SUPPORT_LOOPBACKSERVER_H
#define _TESTS_SUPPORT_LOOPBACKSERVER_H


#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>


/**
 * A server on 127.0.0.1, on a port the system chooses, that takes at most
 * one connection on a thread of its own and hands it to serve. It gives up
 * waiting for its client after a while, so a test that never connects ends.
 */
class LoopbackServer
{
public:
	/**
	 * How long a server waits for a client that the test expects: long, since a busy
	 * machine can be slow to connect, and the wait ends as soon as the client comes.
	 * A test that expects no connection passes a short wait of its own, which a slow
	 * machine cannot fail.
	 */
	static const int	CLIENT_WAIT_MS = 120000;

	/** waitMs: how long the server waits for its client. */
	explicit LoopbackServer( std::function<void(int)> serve, int waitMs = CLIENT_WAIT_MS ) :
		m_listener( ::socket(AF_INET, SOCK_STREAM, 0) ),
		m_port( 0 ),
		m_accepted( false )
	{
		sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
		socklen_t len = sizeof(addr);
		if ( m_listener < 0 || bind(m_listener, (sockaddr*)&addr, sizeof(addr)) != 0 ||
			listen(m_listener, 1) != 0 || getsockname(m_listener, (sockaddr*)&addr, &len) != 0 )
			return;
		m_port = ntohs( addr.sin_port );
		m_thread = std::thread( [this, serve, waitMs]()
		{
			pollfd pfd = { m_listener, POLLIN, 0 };
			if ( poll(&pfd, 1, waitMs) != 1 )
				return;
			const int fd = accept( m_listener, nullptr, nullptr );
			if ( fd < 0 )
				return;
			m_accepted = true;
			serve( fd );
			::close( fd );
		} );
	}

	~LoopbackServer()
	{
		join();
		if ( m_listener >= 0 )
			::close( m_listener );
	}

	/** 0 when the server could not be set up. */
	int		port() const				{return m_port;}

	/** Waits until the connection is served (or none came); then says whether one came. */
	bool	join()
	{
		if ( m_thread.joinable() )
			m_thread.join();
		return m_accepted;
	}

	/** A port on 127.0.0.1 that nothing listens on (just released by the system). */
	static int unusedPort()
	{
		const int fd = ::socket( AF_INET, SOCK_STREAM, 0 );
		sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
		socklen_t len = sizeof(addr);
		bind( fd, (sockaddr*)&addr, sizeof(addr) );
		getsockname( fd, (sockaddr*)&addr, &len );
		::close( fd );
		return ntohs( addr.sin_port );
	}

	/** Bytes from fd up to and including the blank line that ends a request header. */
	static std::string readRequest( int fd )
	{
		std::string request;
		char c;
		while ( request.size() < 100000 && ::recv(fd, &c, 1, 0) == 1 )
		{
			request += c;
			if ( request.size() >= 4 && request.compare(request.size() - 4, 4, "\r\n\r\n") == 0 )
				break;
		}
		return request;
	}

	static void sendAll( int fd, const std::string& bytes )
	{
		size_t done = 0;
		while ( done < bytes.size() )
		{
			const ssize_t sent = ::send( fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL );
			if ( sent <= 0 )
				break;
			done += (size_t)sent;
		}
	}

private:
	int				m_listener;
	int				m_port;
	bool			m_accepted;
	std::thread		m_thread;

	LoopbackServer( const LoopbackServer& ) = delete;
	LoopbackServer& operator=( const LoopbackServer& ) = delete;
};


#endif // _TESTS_SUPPORT_LOOPBACKSERVER_H
