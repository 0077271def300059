#ifndef _NET_HTTPFILEINPUTSTREAM_H
#define _NET_HTTPFILEINPUTSTREAM_H


#include <io/InputStream.h>
#include <lang/Ptr.h>
#include <net/CancelFlag.h>
#include <net/InetStream.h>


namespace net
{


/**
 * The body of one HTTP/1.1 GET reply, as a stream. URLs of the http scheme
 * go over plain TCP, to port 80 unless the URL names another; https URLs go
 * over TLS, to port 443 unless named, and the server must show a certificate
 * for the host that the system's trust store (or the extra file set with
 * setTrustedCertificatesFile) vouches for. Replies other than 2xx throw.
 */
class HttpFileInputStream :
	public io::InputStream
{
public:
	typedef InetStream::Deadline	Deadline;

	/**
	 * Connects, sends the request and reads the reply header.
	 * @param userAgent sent as the User-Agent line unless empty.
	 * @param cancel lets another thread stop the transfer at any point (see CancelFlag); may be null.
	 * @param deadline when not null, bounds the whole transfer: connecting, the header and every
	 *        read of the body; a wait that reaches it fails as a time-out.
	 * @exception lang::Exception when the URL is malformed or the host cannot be reached,
	 *            and "Connection cancelled" once cancel has run, here or in read.
	 * @exception io::IOException when the reply is not a success or TLS verification fails.
	 */
	HttpFileInputStream( const lang::String& url, const lang::String& userAgent, CancelFlag* cancel = nullptr,
		const Deadline* deadline = nullptr );
	~HttpFileInputStream();

	/** Receives until size bytes have arrived or the server has closed; returns the count. */
	int				read( void* data, int size ) override;

	/** Does nothing: a reply cannot be rewound. */
	bool			seek( int offset, SeekMode mode ) override;

	/** The reply's Content-Length, or -1 when it has none; reading does not change it. */
	int				available() const override;

	/** Empty. */
	lang::String	toString() const override;

	/** The reply's status code, such as 200. */
	int				status() const			{return m_status;}

	/**
	 * PEM file of certificates trusted besides the system's store, for every
	 * https stream made afterwards; empty (the default) for none. Meant for
	 * servers with a private certificate authority, and for tests.
	 */
	static void		setTrustedCertificatesFile( const lang::String& pemFile );

	/** Host part of a URL: after "://" (or from the start) up to ":" or "/". */
	static lang::String	parseHost( const lang::String& url );

	/**
	 * Path part of a URL: from the first "/" after the host to the end.
	 * @exception lang::Exception when the URL has no path.
	 */
	static lang::String	parsePath( const lang::String& url );

	/**
	 * Port written after the host, or def when there is none.
	 * @exception lang::Exception when the port is not a number from 1 to 65535.
	 */
	static int			parsePort( const lang::String& url, int def );

private:
	lang::Ptr<InetStream>	m_connection;
	int						m_contentLength;
	int						m_status;
	lang::Ptr<CancelFlag>	m_cancel;

	static lang::String		sm_trustedCertificatesFile;

	void	readHeader();
	void	checkCancelled() const;

	HttpFileInputStream( const HttpFileInputStream& ) = delete;
	HttpFileInputStream& operator=( const HttpFileInputStream& ) = delete;
};


} // net


#endif // _NET_HTTPFILEINPUTSTREAM_H
