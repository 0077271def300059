#ifndef _TESTS_SUPPORT_TESTCERTIFICATE_H
#define _TESTS_SUPPORT_TESTCERTIFICATE_H


#include "TempFolder.h"
#include <cstdlib>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <string>


/**
 * A self-signed certificate and its key, valid for one host name only, made at
 * test time by the openssl command in a folder of its own. It can answer one
 * https request on a connected socket, as a loopback server's handler does.
 */
class TestCertificate
{
public:
	explicit TestCertificate( const std::string& name = "localhost" )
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

	/**
	 * Reads one request's head over TLS on fd and sends reply, or gives up when
	 * the client refuses the handshake.
	 */
	void serveOneRequest( int fd, const std::string& reply ) const
	{
		SSL_CTX* ctx = SSL_CTX_new( TLS_server_method() );
		if ( ctx && SSL_CTX_use_certificate_file( ctx, cert().c_str(), SSL_FILETYPE_PEM ) == 1 &&
			SSL_CTX_use_PrivateKey_file( ctx, key().c_str(), SSL_FILETYPE_PEM ) == 1 )
		{
			SSL* ssl = SSL_new( ctx );
			SSL_set_fd( ssl, fd );
			if ( SSL_accept( ssl ) == 1 )
			{
				std::string request;
				char c;
				while ( request.find( "\r\n\r\n" ) == std::string::npos && SSL_read( ssl, &c, 1 ) == 1 )
					request += c;
				SSL_write( ssl, reply.data(), static_cast<int>( reply.size() ) );
				SSL_shutdown( ssl );
			}
			SSL_free( ssl );
		}
		SSL_CTX_free( ctx );
		ERR_clear_error();
	}

private:
	TempFolder	m_folder;
	bool		m_made;
};


#endif // _TESTS_SUPPORT_TESTCERTIFICATE_H
