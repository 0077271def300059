#include <net/NameLookup.h>
#include <net/CancelFlag.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <stdio.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>


namespace net
{


namespace
{


// A stop request is looked at this often while the caller waits for a lookup.
const std::chrono::milliseconds CANCEL_SLICE( 20 );

std::atomic<NameLookup::Resolver>	s_resolver( &NameLookup::systemResolver );
std::atomic<int>					s_running( 0 );

/** What a lookup's thread and its caller share; the last of them to let go frees it. */
struct Lookup
{
	std::mutex					mutex;
	std::condition_variable		finished;
	bool						done = false;
	std::vector<SocketAddress>	addresses;
};

[[noreturn]] void failToResolve( const std::string& host )
{
	lang::throwError( lang::Exception( lang::Format("Failed to resolve address for {0}", host.c_str()) ) );
}

/** Starts the lookup on a detached thread, which holds its own share of everything it uses. */
void startLookup( const std::shared_ptr<Lookup>& lookup, const std::string& host, unsigned short port )
{
	if ( ++s_running > NameLookup::MAX_RUNNING )
	{
		--s_running;
		failToResolve( host );
	}
	const NameLookup::Resolver resolver = s_resolver.load();
	try
	{
		std::thread( [lookup, resolver, host, port]()
		{
			std::vector<SocketAddress> found;
			try
			{
				found = resolver( host, port );
			}
			catch ( ... )
			{
				found.clear();
			}
			{
				std::lock_guard<std::mutex> lock( lookup->mutex );
				lookup->addresses.swap( found );
				lookup->done = true;
			}
			lookup->finished.notify_all();
			--s_running;
		} ).detach();
	}
	catch ( const std::system_error& )
	{
		--s_running;
		failToResolve( host );
	}
}


} // namespace


std::vector<SocketAddress> NameLookup::resolve( const std::string& host, unsigned short port,
	Deadline deadline, const CancelFlag* cancel )
{
	auto stopped = [cancel]() {return cancel && cancel->cancelled();};
	auto timedOut = [deadline]() {return std::chrono::steady_clock::now() >= deadline;};
	auto stop = [&]()
	{
		if ( stopped() )
			lang::throwError( lang::Exception( lang::Format("Connection cancelled") ) );
		if ( timedOut() )
			lang::throwError( lang::Exception( lang::Format("Timed out resolving address for {0}", host.c_str()) ) );
	};

	stop();
	std::shared_ptr<Lookup> lookup = std::make_shared<Lookup>();
	startLookup( lookup, host, port );

	std::unique_lock<std::mutex> lock( lookup->mutex );
	while ( !lookup->done )
	{
		stop();
		const auto left = deadline - std::chrono::steady_clock::now();
		lookup->finished.wait_for( lock, std::min<std::chrono::steady_clock::duration>(left, CANCEL_SLICE) );
	}
	if ( lookup->addresses.empty() )
		failToResolve( host );
	return std::move( lookup->addresses );
}

std::vector<SocketAddress> NameLookup::systemResolver( const std::string& host, unsigned short port )
{
	char service[16];
	snprintf( service, sizeof(service), "%d", (int)port );

	addrinfo hints = {};
	hints.ai_socktype = SOCK_STREAM;
	addrinfo* found = nullptr;
	std::vector<SocketAddress> addresses;
	if ( getaddrinfo(host.c_str(), service, &hints, &found) != 0 || !found )
		return addresses;
	std::unique_ptr<addrinfo, void (*)(addrinfo*)> list( found, freeaddrinfo );

	for ( const addrinfo* addr = list.get() ; addr ; addr = addr->ai_next )
	{
		const unsigned char* bytes = reinterpret_cast<const unsigned char*>( addr->ai_addr );
		addresses.push_back( SocketAddress{ addr->ai_family, std::vector<unsigned char>(bytes, bytes + addr->ai_addrlen) } );
	}
	return addresses;
}

void NameLookup::setResolver( Resolver resolver )
{
	s_resolver = resolver ? resolver : &NameLookup::systemResolver;
}


} // net
