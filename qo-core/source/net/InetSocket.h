#ifndef _NET_INETSOCKET_H
#define _NET_INETSOCKET_H


#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>


namespace net
{


class CancelFlag;

/**
 * Blocking TCP client socket. Connecting, receiving and sending each give
 * up after 10 seconds without progress.
 */
class InetSocket :
	public lang::Object
{
public:
	/** Unconnected; the descriptor is made by connect, one for each address tried. */
	InetSocket();
	~InetSocket();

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

	/** The connected descriptor, for a layer that speaks through it; -1 before connect. */
	int		descriptor() const		{return m_socket;}

private:
	int		m_socket;
	bool	m_connected;
	lang::Ptr<CancelFlag>	m_cancel;

	void	close();
	bool	connectWithTimeout( const void* addr, unsigned addrlen );
	void	setTimeouts();

	InetSocket( const InetSocket& ) = delete;
	InetSocket& operator=( const InetSocket& ) = delete;
};


} // net


#endif // _NET_INETSOCKET_H
