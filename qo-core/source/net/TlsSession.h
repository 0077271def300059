#ifndef _NET_TLSSESSION_H
#define _NET_TLSSESSION_H


#include <lang/String.h>


typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;


namespace net
{


class InetSocket;

/**
 * TLS client over a connected socket. The server's certificate chain is
 * verified against the system's trust store (and an extra file of trusted
 * certificates when one is given) and must name the host.
 */
class TlsSession
{
public:
	/**
	 * Shakes hands with the server on the socket, which stays owned by the caller and
	 * must outlive the session; the socket's deadline bounds every wait.
	 * @param caFile PEM file of further trusted certificates, or empty.
	 * @exception io::IOException when the handshake or the verification fails.
	 */
	TlsSession( InetSocket& socket, const lang::String& host, const lang::String& caFile );
	~TlsSession();

	/** At most size bytes; 0 when the server has closed. */
	int		recv( char* buf, int size );

	/** Sends some of the bytes and returns how many. */
	int		send( const char* buf, int size );

private:
	SSL_CTX*	m_ctx;
	SSL*		m_ssl;

	int		transfer( int result, const char* failure );
	void	release();

	TlsSession( const TlsSession& ) = delete;
	TlsSession& operator=( const TlsSession& ) = delete;
};


} // net


#endif // _NET_TLSSESSION_H
