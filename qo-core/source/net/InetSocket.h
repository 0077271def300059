#ifndef _NET_INETSOCKET_H
#define _NET_INETSOCKET_H


#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <net/NameLookup.h>
#include <chrono>
#include <vector>


namespace net
{


class CancelFlag;

/**
 * Blocking TCP client socket. Looking the host up, connecting, receiving and
 * sending each give up after 10 seconds without progress, and none of them
 * waits past the deadline, when one is set.
 */
class InetSocket :
	public lang::Object
{
public:
	typedef std::chrono::steady_clock::time_point	Deadline;

	typedef SocketAddress	Address;

	/** Unconnected; the descriptor is made by connect, one for each address tried. */
	InetSocket();
	virtual ~InetSocket();

	/**
	 * Connects to the first address of host that accepts within the time-out.
	 * @exception lang::Exception when the host cannot be resolved or reached.
	 */
	void	connect( const lang::String& host, unsigned short port );

	/** One receive call for at most size bytes; 0 when the peer has closed. */
	int		recv( char* buf, int size );

	/** One send call; returns the bytes the system accepted. */
	int		send( const char* buf, int size );

	/**
	 * Lets cancel on the flag shut this socket down from another thread; set before connect.
	 * A connect that is cancelled throws "Connection cancelled".
	 */
	void	setCancelFlag( CancelFlag* cancel );

	/**
	 * Bounds every later wait of this socket, the connect included: a wait that would pass
	 * the deadline ends there and fails like a time-out ("Could not connect to host {0}",
	 * "Receive failed, error: {0}", "Send failed, error: {0}").
	 */
	void	setDeadline( Deadline deadline );

	/**
	 * Shortens the next wait of a receive or send to the time left before the deadline.
	 * For a layer that calls the system on the descriptor itself; never throws.
	 * @return false when the deadline has passed (errno is then ETIMEDOUT).
	 */
	bool	limitNextWait();

	/** The connected descriptor, for a layer that speaks through it; -1 before connect. */
	int		descriptor() const		{return m_socket;}

protected:
	/**
	 * The addresses of host, in the order to try them; the lookup ends at the deadline
	 * and at a cancel, like any other wait of the socket.
	 * @exception lang::Exception "Failed to resolve address for {0}", "Timed out resolving
	 * address for {0}", "Connection cancelled".
	 */
	virtual std::vector<Address>	resolve( const lang::String& host, unsigned short port ) const;

private:
	int			m_socket;
	bool		m_connected;
	bool		m_hasDeadline;
	Deadline	m_deadline;
	lang::Ptr<CancelFlag>	m_cancel;

	void	close();
	bool	connectWithTimeout( const void* addr, unsigned addrlen );
	bool	setTimeouts( int milliseconds );
	int		waitLimitMs() const;

	InetSocket( const InetSocket& ) = delete;
	InetSocket& operator=( const InetSocket& ) = delete;
};


} // net


#endif // _NET_INETSOCKET_H
