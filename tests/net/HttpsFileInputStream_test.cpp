// https through a TLS server on the loopback address, with a certificate for
// "localhost" made at test time by the openssl command.
#include <net/HttpFileInputStream.h>
#include <io/IOException.h>
#include <gtest/gtest.h>
#include <ErrorText.h>
#include <LoopbackServer.h>
#include <TestCertificate.h>
#include <string>


namespace
{


// fetch returns this unchanged when the handshake and the read both succeed.
const std::string BODY = "return { level = 7 }\n";

/** The reply to every request: BODY. */
std::string reply()
{
	return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string( BODY.size() ) + "\r\n\r\n" + BODY;
}

class HttpsFileInputStream : public ::testing::Test
{
protected:
	// Made for the name "localhost" by the openssl command when the fixture is built; SetUp stops
	// the test if that failed.
	TestCertificate	m_certificate;

	void SetUp() override
	{
		ASSERT_TRUE( m_certificate.made() ) << "openssl req failed";
	}

	void TearDown() override
	{
		// The trust file is set on HttpFileInputStream itself rather than on one stream. Clearing
		// it here keeps one test's choice from reaching the next.
		net::HttpFileInputStream::setTrustedCertificatesFile( "" );
	}

	/** Fetches a file from a fresh TLS server through host; returns the body or the message thrown. */
	std::string fetch( const std::string& host, const TestCertificate* shown = nullptr )
	{
		// When shown is given, the server presents that certificate instead of the fixture's own.
		const TestCertificate& certificate = shown ? *shown : m_certificate;
		LoopbackServer server( [&]( int fd ) { certificate.serveOneRequest( fd, reply() ); } );
		const std::string url = "https://" + host + ":" + std::to_string( server.port() ) + "/level.lua";
		std::string body;
		const std::string message = thrownMessage<io::IOException>( [&]
		{
			net::HttpFileInputStream stream( url.c_str(), "" );
			// The buffer is sized from available, which is the reply's Content-Length, and then
			// shrunk to the bytes actually read.
			body.resize( stream.available() );
			body.resize( stream.read( &body[0], (int)body.size() ) );
		} );
		// thrownMessage gives "(no exception)" when nothing was thrown, and only then is the body
		// returned.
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
	// The certificate is trusted but names localhost, so reaching the same server through its IP
	// address still fails.
	EXPECT_EQ( "TLS handshake with 127.0.0.1 failed: IP address mismatch", fetch( "127.0.0.1" ) );
}

TEST_F( HttpsFileInputStream, TrustedCertificateOfAnotherNameIsRefused )
{
	const TestCertificate other( "levels.example" );
	ASSERT_TRUE( other.made() );
	net::HttpFileInputStream::setTrustedCertificatesFile( other.cert().c_str() );
	EXPECT_EQ( "TLS handshake with localhost failed: hostname mismatch", fetch( "localhost", &other ) );
}

TEST_F( HttpsFileInputStream, UnreadableTrustFileIsReported )
{
	net::HttpFileInputStream::setTrustedCertificatesFile( ( m_certificate.cert() + ".missing" ).c_str() );
	// Only the start of the message is checked, since the rest follows the file path.
	EXPECT_EQ( 0u, fetch( "localhost" ).find( "Cannot load trusted certificates from " ) );
}


} // namespace
