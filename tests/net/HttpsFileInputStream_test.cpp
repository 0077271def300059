// https through a TLS server on the loopback address, with a certificate for
// "localhost" made at test time by the openssl command.
#include <net/HttpFileInputStream.h>
#include <io/IOException.h>
#include <gtest/gtest.h>
#include <ErrorText.h>
#include <LoopbackServer.h>
#include <TempFolder.h>
#include <cstdlib>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <string>


namespace
{


const std::string BODY = "return { level = 7 }\n";

/** A self-signed certificate and its key, valid for one host name only. */
class Certificate
{
public:
	explicit Certificate( const std::string& name = "localhost" )
	{
		// the folder comes from mkdtemp: no outside text reaches the shell
		const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
			" -days 2 -subj /CN=" + name + " -addext subjectAltName=DNS:" + name +
			" -keyout '" + key() + "' -out '" + cert() + "' >/dev/null 2>&1";
		m_made = std::system( command.c_str() ) == 0;
	}

	bool			made() const	{return m_made;}
	std::string		cert() const	{return m_folder.file( "cert.pem" );}
	std::string		key() const		{return m_folder.file( "key.pem" );}

private:
	TempFolder	m_folder;
	bool		m_made;
};

/** Serves one https request with BODY, or gives up when the client refuses the handshake. */
void serveTls( int fd, const Certificate& certificate )
{
	SSL_CTX* ctx = SSL_CTX_new( TLS_server_method() );
	if ( ctx && SSL_CTX_use_certificate_file( ctx, certificate.cert().c_str(), SSL_FILETYPE_PEM ) == 1 &&
		SSL_CTX_use_PrivateKey_file( ctx, certificate.key().c_str(), SSL_FILETYPE_PEM ) == 1 )
	{
		SSL* ssl = SSL_new( ctx );
		SSL_set_fd( ssl, fd );
		if ( SSL_accept( ssl ) == 1 )
		{
			std::string request;
			char c;
			while ( request.find( "\r\n\r\n" ) == std::string::npos && SSL_read( ssl, &c, 1 ) == 1 )
				request += c;
			const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string( BODY.size() ) + "\r\n\r\n" + BODY;
			SSL_write( ssl, reply.data(), (int)reply.size() );
			SSL_shutdown( ssl );
		}
		SSL_free( ssl );
	}
	SSL_CTX_free( ctx );
	ERR_clear_error();
}

class HttpsFileInputStream : public ::testing::Test
{
protected:
	Certificate		m_certificate;

	void SetUp() override
	{
		ASSERT_TRUE( m_certificate.made() ) << "openssl req failed";
	}

	void TearDown() override
	{
		net::HttpFileInputStream::setTrustedCertificatesFile( "" );
	}

	/** Fetches a file from a fresh TLS server through host; returns the body or the message thrown. */
	std::string fetch( const std::string& host, const Certificate* shown = nullptr )
	{
		const Certificate& certificate = shown ? *shown : m_certificate;
		LoopbackServer server( [&]( int fd ) { serveTls( fd, certificate ); } );
		const std::string url = "https://" + host + ":" + std::to_string( server.port() ) + "/level.lua";
		std::string body;
		const std::string message = thrownMessage<io::IOException>( [&]
		{
			net::HttpFileInputStream stream( url.c_str(), "" );
			body.resize( stream.available() );
			body.resize( stream.read( &body[0], (int)body.size() ) );
		} );
		return message == "(no exception)" ? body : message;
	}
};

TEST_F( HttpsFileInputStream, UntrustedCertificateIsRefused )
{
	EXPECT_EQ( "TLS handshake with localhost failed: self-signed certificate", fetch( "localhost" ) );
}

TEST_F( HttpsFileInputStream, TrustedCertificateForTheHostIsAccepted )
{
	net::HttpFileInputStream::setTrustedCertificatesFile( m_certificate.cert().c_str() );
	EXPECT_EQ( BODY, fetch( "localhost" ) );
}

TEST_F( HttpsFileInputStream, CertificateForAnotherHostIsRefused )
{
	net::HttpFileInputStream::setTrustedCertificatesFile( m_certificate.cert().c_str() );
	EXPECT_EQ( "TLS handshake with 127.0.0.1 failed: IP address mismatch", fetch( "127.0.0.1" ) );
}

TEST_F( HttpsFileInputStream, TrustedCertificateOfAnotherNameIsRefused )
{
	const Certificate other( "levels.example" );
	ASSERT_TRUE( other.made() );
	net::HttpFileInputStream::setTrustedCertificatesFile( other.cert().c_str() );
	EXPECT_EQ( "TLS handshake with localhost failed: hostname mismatch", fetch( "localhost", &other ) );
}

TEST_F( HttpsFileInputStream, UnreadableTrustFileIsReported )
{
	net::HttpFileInputStream::setTrustedCertificatesFile( ( m_certificate.cert() + ".missing" ).c_str() );
	EXPECT_EQ( 0u, fetch( "localhost" ).find( "Cannot load trusted certificates from " ) );
}


} // namespace
