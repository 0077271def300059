#ifndef _SILENTRESOLVER_H
#define _SILENTRESOLVER_H


#include <net/NameLookup.h>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <strings.h>


/**
 * A name server that does not answer while this object lives: every lookup made
 * meanwhile blocks until the object goes (or, so that a caller that waits for it
 * shows up as slow rather than hung, for 90 s), then finds nothing. The object
 * waits for every blocked lookup to leave before it goes.
 *
 * Given a domain, it is silent only for the names in that domain, as a hostile
 * service's own name server would be, and answers every other name at once with
 * 127.0.0.1.
 */
class SilentResolver
{
public:
	explicit SilentResolver( const char* silentDomain = "" )
	{
		std::lock_guard<std::mutex> lock( gate().mutex );
		gate().released = false;
		gate().silentDomain = silentDomain;
		net::NameLookup::setResolver( &SilentResolver::lookUp );
	}

	~SilentResolver()
	{
		net::NameLookup::setResolver( nullptr );
		std::unique_lock<std::mutex> lock( gate().mutex );
		gate().released = true;
		gate().changed.notify_all();
		gate().changed.wait( lock, []() {return gate().inside == 0;} );
	}

	/** True once count lookups are blocked at once, waiting at most a minute for them. */
	bool waitForLookups( int count )
	{
		std::unique_lock<std::mutex> lock( gate().mutex );
		return gate().changed.wait_for( lock, std::chrono::seconds(60), [count]() {return gate().inside >= count;} );
	}

	/** How many lookups are blocked now. */
	int blocked()
	{
		std::lock_guard<std::mutex> lock( gate().mutex );
		return gate().inside;
	}

	/** How many lookups have been asked of this name server, answered or not. */
	int asked()
	{
		std::lock_guard<std::mutex> lock( gate().mutex );
		return gate().asked;
	}

private:
	struct Gate
	{
		std::mutex				mutex;
		std::condition_variable	changed;
		bool					released = true;
		int						inside = 0;
		int						asked = 0;
		std::string				silentDomain;
	};

	static Gate& gate()
	{
		static Gate sm_gate;
		return sm_gate;
	}

	/** True when host is the silent domain or a name in it, in any case, with or without its final dot. */
	static bool isSilent( std::string host )
	{
		const std::string& domain = gate().silentDomain;
		if ( domain.empty() )
			return true;
		// a name server sees names without the resolver's escapes (a\b for ab) and final dots
		host.erase( std::remove(host.begin(), host.end(), '\\'), host.end() );
		while ( !host.empty() && host.back() == '.' )
			host.pop_back();
		if ( host.size() < domain.size() )
			return false;
		const size_t at = host.size() - domain.size();
		return strcasecmp( host.c_str() + at, domain.c_str() ) == 0 && (at == 0 || host[at - 1] == '.');
	}

	static std::vector<net::SocketAddress> loopback()
	{
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
		const unsigned char* bytes = reinterpret_cast<const unsigned char*>( &address );
		return { net::SocketAddress{ AF_INET, std::vector<unsigned char>(bytes, bytes + sizeof(address)) } };
	}

	static std::vector<net::SocketAddress> lookUp( const std::string& host )
	{
		std::unique_lock<std::mutex> lock( gate().mutex );
		++gate().asked;
		if ( !isSilent(host) )
			return loopback();
		++gate().inside;
		gate().changed.notify_all();
		gate().changed.wait_for( lock, std::chrono::seconds(90), []() {return gate().released;} );
		--gate().inside;
		gate().changed.notify_all();
		return {};
	}
};


#endif // _SILENTRESOLVER_H
