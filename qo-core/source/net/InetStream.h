#ifndef _NET_INETSTREAM_H
#define _NET_INETSTREAM_H


#include <net/InetSocket.h>
#include <memory>


namespace net
{


class CancelFlag;
class TlsSession;


/** A TCP connection, made at construction, that moves whole buffers. */
class InetStream :
	public lang::Object
{
public:
	typedef InetSocket::Deadline	Deadline;

	/**
	 * @param cancel lets another thread stop the connection (see CancelFlag); may be null.
	 * @param deadline when not null, no wait of the connection, the connect included, lasts past it.
	 * @exception lang::Exception when the host cannot be resolved or reached, or the connect was cancelled.
	 */
	InetStream( const lang::String& host, unsigned short port, CancelFlag* cancel = nullptr, const Deadline* deadline = nullptr );
	~InetStream();

	/**
	 * Speaks TLS from now on: verifies that the server holds a trusted certificate for host.
	 * @param caFile PEM file of further trusted certificates, or empty.
	 * @exception io::IOException when the handshake or the verification fails.
	 */
	void	startTls( const lang::String& host, const lang::String& caFile );

	/** Receives until size bytes have arrived or the peer has closed; returns the count. */
	int		recv( char* buf, int size );

	/** Sends every byte. */
	void	send( const char* buf, int size );

private:
	InetSocket					m_socket;
	std::unique_ptr<TlsSession>	m_tls;

	int		recvSome( char* buf, int size );
	int		sendSome( const char* buf, int size );

	InetStream( const InetStream& ) = delete;
	InetStream& operator=( const InetStream& ) = delete;
};


} // net


#endif // _NET_INETSTREAM_H
