/*
 * Holds one InetSocket, connected when the stream is built, and moves whole buffers by looping the
 * single calls of the socket, or of a TlsSession once startTls has run.
 */
#include <net/InetStream.h>
#include <net/TlsSession.h>


namespace net
{


InetStream::InetStream( const lang::String& host, unsigned short port, CancelFlag* cancel, const Deadline* deadline )
{
	// The flag and the deadline must be on the socket before connect, so that a cancel or the
	// deadline also ends the lookup and the connect.
	m_socket.setCancelFlag( cancel );
	if ( deadline )
		m_socket.setDeadline( *deadline );
	m_socket.connect( host, port );
}

InetStream::~InetStream()
{
}

void InetStream::startTls( const lang::String& host, const lang::String& caFile )
{
	m_tls.reset( new TlsSession( m_socket, host, caFile ) );
}

int InetStream::recv( char* buf, int size )
{
	int done = 0;
	do
	{
		const int got = recvSome( buf + done, size - done );
		if ( got <= 0 )
			break;
		done += got;
	} while ( done < size );
	return done;
}

void InetStream::send( const char* buf, int size )
{
	int done = 0;
	while ( done < size )
	{
		const int sent = sendSome( buf + done, size - done );
		if ( sent <= 0 )
			break;
		done += sent;
	}
}

int InetStream::recvSome( char* buf, int size )
{
	// Once startTls has made m_tls, every byte goes through TLS.
	return m_tls ? m_tls->recv( buf, size ) : m_socket.recv( buf, size );
}

int InetStream::sendSome( const char* buf, int size )
{
	return m_tls ? m_tls->send( buf, size ) : m_socket.send( buf, size );
}


} // net
