#include <net/HttpFileInputStream.h>
#include <io/IOException.h>
#include <lang/Array.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <climits>
#include <errno.h>
#include <stdlib.h>
#include <string.h>


namespace net
{


// Longest reply header accepted, in bytes.
static const int MAX_HEADER = 64 * 1024;

lang::String HttpFileInputStream::sm_trustedCertificatesFile;

/** Position where the host starts: after the first "://", or 0. */
static int hostStart( const lang::String& url )
{
	const int scheme = url.indexOf( "://" );
	return scheme < 0 ? 0 : scheme + 3;
}

/** Position where the host ends: the first ":" or "/" after start, or the end. */
static int hostEnd( const lang::String& url, int start )
{
	int end = start;
	while ( end < url.length() && url[end] != ':' && url[end] != '/' )
		++end;
	return end;
}

static bool startsWith( const lang::String& text, const char* prefix )
{
	return strncmp( text.c_str(), prefix, strlen(prefix) ) == 0;
}

/** Space, CR and LF would let the URL add lines to the request. */
static void checkUrlCharacters( const lang::String& url )
{
	if ( strpbrk(url.c_str(), " \r\n") != nullptr || (int)strlen(url.c_str()) != url.length() )
		lang::throwError( lang::Exception( lang::Format("Invalid character in url") ) );
}

HttpFileInputStream::HttpFileInputStream( const lang::String& url, const lang::String& userAgent, CancelFlag* cancel,
	const Deadline* deadline ) :
	m_contentLength( 0 ),
	m_status( 0 ),
	m_cancel( cancel )
{
	checkUrlCharacters( url );
	const bool secure = startsWith( url, "https://" );
	const lang::String host = parseHost( url );
	const int port = parsePort( url, secure ? 443 : 80 );

	m_connection = new InetStream( host, (unsigned short)port, cancel, deadline );
	if ( secure )
		m_connection->startTls( host, sm_trustedCertificatesFile );
	m_contentLength = 0;

	lang::String request = "GET ";
	request += parsePath( url );
	request += " HTTP/1.1\r\nHost: ";
	request += host;
	request += "\r\nAccept: */*\r\n";
	if ( userAgent.length() > 0 )
	{
		request += "User-Agent: ";
		request += userAgent;
		request += "\r\n";
	}
	request += "Connection: close\r\n\r\n";
	m_connection->send( request.c_str(), request.length() );

	readHeader();
}

void HttpFileInputStream::checkCancelled() const
{
	// a cancelled connection ends like a closed one; it must not pass for a whole reply
	if ( m_cancel && m_cancel->cancelled() )
		lang::throwError( lang::Exception( lang::Format("Connection cancelled") ) );
}

HttpFileInputStream::~HttpFileInputStream()
{
}

void HttpFileInputStream::setTrustedCertificatesFile( const lang::String& pemFile )
{
	sm_trustedCertificatesFile = pemFile;
}

lang::String HttpFileInputStream::parseHost( const lang::String& url )
{
	const int start = hostStart( url );
	lang::String host;
	host.assign( url, start, hostEnd(url, start) - start );
	return host;
}

lang::String HttpFileInputStream::parsePath( const lang::String& url )
{
	const int slash = url.indexOf( "/", hostStart(url) );
	if ( slash < 0 )
		lang::throwError( lang::Exception( lang::Format("Missing filename in url {0}", url) ) );
	lang::String path;
	path.assign( url, slash );
	return path;
}

int HttpFileInputStream::parsePort( const lang::String& url, int def )
{
	const int colon = hostEnd( url, hostStart(url) );
	if ( colon >= url.length() || url[colon] != ':' )
		return def;

	int port = 0;
	int i = colon + 1;
	for ( ; i < url.length() && url[i] >= '0' && url[i] <= '9' && port <= 65535 ; ++i )
		port = port * 10 + (url[i] - '0');
	if ( i == colon + 1 || port < 1 || port > 65535 || (i < url.length() && url[i] != '/') )
		lang::throwError( lang::Exception( lang::Format("Invalid port in url {0}", url) ) );
	return port;
}

/** Status code of a status line such as "HTTP/1.1 200 OK", or -1 when it is not one. */
static int statusCode( const char* line )
{
	if ( strncmp(line, "HTTP/", 5) != 0 )
		return -1;
	const char* code = strchr( line, ' ' );
	if ( !code || !( code[1] >= '1' && code[1] <= '5' ) )
		return -1;
	return atoi( code + 1 );
}

/** Value of the first "Content-Length: " in the header, -1 when there is none. */
static int contentLength( const char* header )
{
	const char* field = strstr( header, "Content-Length: " );
	if ( !field )
		return -1;

	// the caller sizes its buffer by this number
	errno = 0;
	char* end = nullptr;
	const long value = strtol( field + strlen("Content-Length: "), &end, 10 );
	if ( value < 0 || value > INT_MAX || errno == ERANGE )
		lang::throwError( io::IOException( lang::Format("Invalid Content-Length in reply") ) );
	return (int)value;
}

void HttpFileInputStream::readHeader()
{
	// one byte per call, so that no byte of the body is taken before the caller reads it
	lang::Array<char> header;
	for ( ;; )
	{
		char c;
		if ( m_connection->recv(&c, 1) < 1 )
			break;
		if ( header.size() >= MAX_HEADER )
			lang::throwError( io::IOException( lang::Format("Reply header longer than {0} bytes", MAX_HEADER) ) );
		header.add( c );
		const int n = header.size();
		if ( n >= 4 && memcmp(header.data() + n - 4, "\r\n\r\n", 4) == 0 )
			break;
	}
	header.add( 0 );
	checkCancelled();

	const char* text = header.data();
	const char* lineEnd = strstr( text, "\r\n" );
	lang::String statusLine;
	statusLine.assign( text, lineEnd ? (int)(lineEnd - text) : (int)strlen(text) );

	// an error page or a redirection is not the resource that was asked for
	const int status = statusCode( statusLine.c_str() );
	m_status = status;
	if ( status < 200 || status > 299 )
		lang::throwError( io::IOException( lang::Format("HTTP request failed: {0}", statusLine.length() > 0 ? statusLine : lang::String("no reply")) ) );

	m_contentLength = contentLength( text );
}

int HttpFileInputStream::read( void* data, int size )
{
	if ( size <= 0 )
		return 0;
	const int got = m_connection->recv( static_cast<char*>(data), size );
	checkCancelled();
	return got;
}

bool HttpFileInputStream::seek( int, SeekMode )
{
	return false;
}

int HttpFileInputStream::available() const
{
	return m_contentLength;
}

lang::String HttpFileInputStream::toString() const
{
	return "";
}


} // net
