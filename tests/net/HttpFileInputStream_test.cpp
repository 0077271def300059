// The HTTP GET stream against a server on the loopback address inside the test.
#include <net/HttpFileInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <ErrorText.h>
#include <LoopbackServer.h>
#include <string>


namespace
{


// Status line and headers of a successful reply, ended by the blank line; each test appends the
// body separately.
const std::string OK_42 = "HTTP/1.1 200 OK\r\nContent-Length: 42\r\n\r\n";
// 41 'b' bytes and a newline make the 42 bytes that OK_42 announces.
const std::string BODY_42 = std::string( 41, 'b' ) + "\n";

/** A server that records the request and answers with reply, then closes. */
struct HttpServer
{
	// The server's handler thread fills this, so read it only after server.join(). It is declared
	// before server, so it is already constructed when the handler can run.
	std::string		request;
	LoopbackServer	server;

	explicit HttpServer( const std::string& reply, int waitMs = LoopbackServer::CLIENT_WAIT_MS ) :
		server( [this, reply]( int fd )
		{
			request = LoopbackServer::readRequest( fd );
			LoopbackServer::sendAll( fd, reply );
		}, waitMs )
	{
	}

	std::string url( const std::string& path ) const
	{
		// The url names the server's real port; the request it produces is still expected to carry
		// a Host line without that port.
		return "http://127.0.0.1:" + std::to_string( server.port() ) + path;
	}
};

// Reads 100-byte chunks until read returns 0 or less, so it relies on the stream ending when the
// server closes the connection.
std::string readAll( io::InputStream& in )
{
	std::string bytes;
	char buf[100];
	int got;
	while ( ( got = in.read( buf, sizeof(buf) ) ) > 0 )
		bytes.append( buf, got );
	return bytes;
}

TEST( HttpFileInputStream, SendsTheRequestExactly )
{
	struct Case { std::string path; std::string userAgent; std::string extraLine; bool withScheme; };
	const Case cases[] = {
		{ "/levels/1.lvl", "", "", true },
		{ "/q?user=a&level=3", "", "", true },
		{ "/get", "Game/1.0", "User-Agent: Game/1.0\r\n", true },
		{ "/x", "", "", false },
	};
	for ( const Case& c : cases )
	{
		HttpServer http( OK_42 + BODY_42 );
		std::string url = http.url( c.path );
		if ( !c.withScheme )
			url = url.substr( 7 );
		net::HttpFileInputStream stream( url.c_str(), c.userAgent.c_str() );
		EXPECT_EQ( BODY_42, readAll( stream ) );
		// join waits for the handler, so the recorded request is complete before it is compared.
		http.server.join();
		// An empty user agent adds no User-Agent line, and a query string is sent exactly as
		// given.
		EXPECT_EQ( "GET " + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n" + c.extraLine
			+ "Connection: close\r\n\r\n", http.request ) << url;
	}
}

TEST( HttpFileInputStream, AvailableIsTheContentLengthOfTheHeader )
{
	struct Case { std::string header; int available; };
	const Case cases[] = {
		{ OK_42, 42 },
		{ "HTTP/1.1 200 OK\r\nServer: t\r\nContent-Length:   7\r\nX: y\r\n\r\n", 7 },
		{ "HTTP/1.1 200 OK\r\ncontent-length: 42\r\n\r\n", -1 },
		{ "HTTP/1.1 200 OK\r\n\r\n", -1 },
		{ "HTTP/1.0 204 No Content\r\nContent-Length: 0\r\n\r\n", 0 },
	};
	for ( const Case& c : cases )
	{
		HttpServer http( c.header + BODY_42 );
		net::HttpFileInputStream stream( http.url( "/f" ).c_str(), "" );
		// available reports the header's Content-Length. The name must match case exactly, spaces
		// after the colon are skipped, and a missing header gives -1.
		EXPECT_EQ( c.available, stream.available() ) << c.header;
		char buf[43];
		// The server closes after the 42 body bytes, so a 43-byte read returns 42 even when the
		// header claims 0 or 7.
		EXPECT_EQ( 42, stream.read( buf, 43 ) ) << c.header;
		// available does not drop as bytes are read; it keeps the header's value.
		EXPECT_EQ( c.available, stream.available() ) << c.header;
		// The stream cannot seek, and it describes itself with an empty string.
		EXPECT_FALSE( stream.seek( 0, io::InputStream::SEEKMODE_BEGIN ) );
		EXPECT_EQ( "", std::string( stream.toString().c_str() ) );
	}
}

TEST( HttpFileInputStream, RepliesThatAreNoSuccessThrow )
{
	struct Case { std::string reply; std::string message; };
	const Case cases[] = {
		{ "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", "HTTP request failed: HTTP/1.1 404 Not Found" },
		{ "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\n\r\n", "HTTP request failed: HTTP/1.1 302 Found" },
		{ "HTTP/1.1 500 Oops\r\n", "HTTP request failed: HTTP/1.1 500 Oops" },
		{ "", "HTTP request failed: no reply" },
		{ "SSH-2.0-server\r\n\r\n", "HTTP request failed: SSH-2.0-server" },
		{ "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", "Invalid Content-Length in reply" },
		{ "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", "Invalid Content-Length in reply" },
		{ "HTTP/1.1 200 OK\r\nX: " + std::string( 70000, 'x' ) + "\r\n\r\n", "Reply header longer than 65536 bytes" },
	};
	for ( const Case& c : cases )
	{
		HttpServer http( c.reply );
		// Each case ends in an io::IOException before any body is read. Failing statuses carry
		// their status line, and a 302 is not followed. An empty reply and a non-HTTP first line
		// also throw, as do a negative or too-large length and headers over 65536 bytes.
		EXPECT_EQ( c.message, thrownMessage<io::IOException>( [&]{ net::HttpFileInputStream s( http.url( "/f" ).c_str(), "" ); } ) );
	}
}

TEST( HttpFileInputStream, UrlsThatCouldChangeTheRequestAreRefusedBeforeConnecting )
{
	// Each tail holds a space or a line break that would alter the request line. The server waits
	// only 200 ms, so join returns soon when nobody connects.
	for ( const char* tail : { "/a b", "/a\r\nX-Injected: 1", "/a\nb" } )
	{
		// a connection would be waiting already when the constructor returns
		HttpServer http( OK_42, 200 );
		const std::string url = http.url( tail );
		EXPECT_EQ( "Invalid character in url",
			thrownMessage<lang::Exception>( [&]{ net::HttpFileInputStream s( url.c_str(), "" ); } ) );
		EXPECT_FALSE( http.server.join() ) << "a connection was made for " << url;
	}
}

TEST( HttpFileInputStream, ConnectionErrorsAndMissingPath )
{
	// unusedPort gives a port with no listener, so the connection attempt is refused.
	const std::string unused = "http://127.0.0.1:" + std::to_string( LoopbackServer::unusedPort() ) + "/f";
	EXPECT_EQ( "Could not connect to host 127.0.0.1",
		thrownMessage<lang::Exception>( [&]{ net::HttpFileInputStream s( unused.c_str(), "" ); } ) );

	HttpServer http( OK_42 );
	// An empty path leaves no '/' after the host, and the message repeats the whole url.
	const std::string noPath = http.url( "" );
	EXPECT_EQ( "Missing filename in url " + noPath,
		thrownMessage<lang::Exception>( [&]{ net::HttpFileInputStream s( noPath.c_str(), "" ); } ) );
}

TEST( HttpFileInputStream, UrlParts )
{
	struct Case { const char* url; const char* host; const char* path; int port; };
	const Case cases[] = {
		{ "http://example.org/a/b.lvl?x=1", "example.org", "/a/b.lvl?x=1", 80 },
		{ "http://example.org:8080/a", "example.org", "/a", 8080 },
		{ "https://example.org/a", "example.org", "/a", 443 },
		{ "example.org/a", "example.org", "/a", 80 },
		{ "example.org:81/a:b", "example.org", "/a:b", 81 },
	};
	for ( const Case& c : cases )
	{
		const int def = std::string( c.url ).compare( 0, 8, "https://" ) == 0 ? 443 : 80;
		EXPECT_EQ( c.host, std::string( net::HttpFileInputStream::parseHost( c.url ).c_str() ) ) << c.url;
		// The path starts at the first '/' after the host and keeps the query and any later
		// colons, as in "/a:b".
		EXPECT_EQ( c.path, std::string( net::HttpFileInputStream::parsePath( c.url ).c_str() ) ) << c.url;
		EXPECT_EQ( c.port, net::HttpFileInputStream::parsePort( c.url, def ) ) << c.url;
	}
	// The refused ports are empty, not a number, 0, above 65535, and digits followed by other
	// characters.
	for ( const char* bad : { "http://h:/a", "http://h:x/a", "http://h:0/a", "http://h:65536/a", "http://h:80x/a" } )
		EXPECT_EQ( std::string( "Invalid port in url " ) + bad,
			thrownMessage<lang::Exception>( [&]{ net::HttpFileInputStream::parsePort( bad, 80 ); } ) );
	EXPECT_EQ( "Missing filename in url http://example.org",
		thrownMessage<lang::Exception>( []{ net::HttpFileInputStream::parsePath( "http://example.org" ); } ) );
}


} // namespace
