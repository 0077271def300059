#include <net/TlsSession.h>
#include <net/InetSocket.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <errno.h>
#include <mutex>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <stdint.h>
#include <sys/socket.h>


namespace net
{


// OpenSSL's own socket layer writes without MSG_NOSIGNAL, so a server that
// closes mid-write would raise SIGPIPE; this layer sends and receives itself.

// Every system call waits no longer than the socket's deadline allows, so a
// record that trickles in byte by byte still ends at the deadline.

static InetSocket* socketOf( BIO* bio )
{
	return static_cast<InetSocket*>( BIO_get_data(bio) );
}

static int bioWrite( BIO* bio, const char* buf, int size )
{
	if ( !socketOf(bio)->limitNextWait() )
		return -1;
	ssize_t sent;
	do
		sent = ::send( socketOf(bio)->descriptor(), buf, size, MSG_NOSIGNAL );
	while ( sent < 0 && errno == EINTR );
	return (int)sent;
}

static int bioRead( BIO* bio, char* buf, int size )
{
	if ( !socketOf(bio)->limitNextWait() )
		return -1;
	ssize_t got;
	do
		got = ::recv( socketOf(bio)->descriptor(), buf, size, 0 );
	while ( got < 0 && errno == EINTR );
	if ( got == 0 )
		BIO_set_flags( bio, BIO_FLAGS_IN_EOF );
	return (int)got;
}

static long bioCtrl( BIO* bio, int cmd, long, void* )
{
	if ( cmd == BIO_CTRL_FLUSH )
		return 1;
	if ( cmd == BIO_CTRL_EOF )
		return BIO_test_flags( bio, BIO_FLAGS_IN_EOF ) ? 1 : 0;
	return 0;
}

static int bioCreate( BIO* bio )
{
	BIO_set_init( bio, 1 );
	return 1;
}

static BIO_METHOD* socketMethod()
{
	static BIO_METHOD* method = nullptr;
	static std::once_flag once;
	std::call_once( once, []()
	{
		method = BIO_meth_new( BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "qo socket" );
		if ( method )
		{
			BIO_meth_set_write( method, bioWrite );
			BIO_meth_set_read( method, bioRead );
			BIO_meth_set_ctrl( method, bioCtrl );
			BIO_meth_set_create( method, bioCreate );
		}
	} );
	return method;
}

/** OpenSSL's reason for the last failure, or the given text when it has none. */
static lang::String reason( SSL* ssl, const char* fallback )
{
	if ( ssl )
	{
		const long verify = SSL_get_verify_result( ssl );
		if ( verify != X509_V_OK )
			return X509_verify_cert_error_string( verify );
	}
	const unsigned long err = ERR_get_error();
	ERR_clear_error();
	if ( err == 0 )
		return fallback;
	char text[256];
	ERR_error_string_n( err, text, sizeof(text) );
	return text;
}

TlsSession::TlsSession( InetSocket& socket, const lang::String& host, const lang::String& caFile ) :
	m_ctx( nullptr ),
	m_ssl( nullptr )
{
	ERR_clear_error();
	m_ctx = SSL_CTX_new( TLS_client_method() );
	if ( !m_ctx )
		lang::throwError( io::IOException( lang::Format("TLS set-up failed: {0}", reason(nullptr, "no context")) ) );

	SSL_CTX_set_min_proto_version( m_ctx, TLS1_2_VERSION );
	SSL_CTX_set_verify( m_ctx, SSL_VERIFY_PEER, nullptr );
	// a reply ends when the server closes, as over plain TCP; its length is in its header
	SSL_CTX_set_options( m_ctx, SSL_OP_IGNORE_UNEXPECTED_EOF );
	SSL_CTX_set_default_verify_paths( m_ctx );
	if ( caFile.length() > 0 && SSL_CTX_load_verify_locations(m_ctx, caFile.c_str(), nullptr) != 1 )
	{
		const lang::String why = reason( nullptr, "unreadable file" );
		SSL_CTX_free( m_ctx );
		lang::throwError( io::IOException( lang::Format("Cannot load trusted certificates from {0}: {1}", caFile, why) ) );
	}

	m_ssl = SSL_new( m_ctx );
	BIO* bio = socketMethod() ? BIO_new( socketMethod() ) : nullptr;
	if ( !m_ssl || !bio )
	{
		BIO_free( bio );
		const lang::String why = reason( nullptr, "out of memory" );
		release();
		lang::throwError( io::IOException( lang::Format("TLS set-up failed: {0}", why) ) );
	}
	BIO_set_data( bio, &socket );
	SSL_set_bio( m_ssl, bio, bio );

	// SNI for the server's choice of certificate; the name check for ours
	SSL_set_tlsext_host_name( m_ssl, host.c_str() );
	SSL_set_hostflags( m_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS );
	if ( SSL_set1_host(m_ssl, host.c_str()) != 1 || SSL_connect(m_ssl) != 1 )
	{
		const lang::String why = reason( m_ssl, "connection closed" );
		release();
		lang::throwError( io::IOException( lang::Format("TLS handshake with {0} failed: {1}", host, why) ) );
	}
}

TlsSession::~TlsSession()
{
	release();
}

void TlsSession::release()
{
	SSL_free( m_ssl );
	SSL_CTX_free( m_ctx );
	m_ssl = nullptr;
	m_ctx = nullptr;
}

int TlsSession::recv( char* buf, int size )
{
	if ( size <= 0 )
		return 0;
	errno = 0;
	return transfer( SSL_read(m_ssl, buf, size), "Receive failed, error: {0}" );
}

int TlsSession::send( const char* buf, int size )
{
	if ( size <= 0 )
		return 0;
	errno = 0;
	return transfer( SSL_write(m_ssl, buf, size), "Send failed, error: {0}" );
}

/** The byte count of an SSL_read or SSL_write, 0 at a clean close, or an exception. */
int TlsSession::transfer( int result, const char* failure )
{
	if ( result > 0 )
		return result;
	const int err = SSL_get_error( m_ssl, result );
	if ( err == SSL_ERROR_ZERO_RETURN )
		return 0;
	if ( err == SSL_ERROR_SYSCALL && errno != 0 )
		lang::throwError( lang::Exception( lang::Format(failure, errno) ) );
	if ( err == SSL_ERROR_SYSCALL )
		return 0;
	lang::throwError( io::IOException( lang::Format("TLS error: {0}", reason(nullptr, "unknown")) ) );
}


} // net
