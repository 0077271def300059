#include <net/NameLookup.h>
#include <net/CancelFlag.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <ctype.h>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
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

/** What a lookup's thread and its callers share; the last of them to let go frees it. */
struct Lookup
{
	std::mutex					mutex;
	std::condition_variable		finished;
	bool						done = false;
	std::vector<SocketAddress>	addresses;
};

/**
 * The lookups running, given up ones included, by the name they look up. A lookup
 * cannot be stopped once the system has it, so a name server that never answers
 * keeps its place until the resolver gives up: a caller asking for a name already
 * being looked up waits for that lookup instead of taking another place.
 */
struct RunningLookups
{
	std::mutex	mutex;
	std::map<std::string, std::shared_ptr<Lookup>>	byName;
};

RunningLookups& runningLookups()
{
	// never destroyed: a given-up lookup may still end while the program exits
	static RunningLookups* running = new RunningLookups;
	return *running;
}

[[noreturn]] void failToResolve( const std::string& host )
{
	lang::throwError( lang::Exception( lang::Format("Failed to resolve address for {0}", host.c_str()) ) );
}

[[noreturn]] void refuseForRunningLookups( const std::string& host )
{
	lang::throwError( lang::Exception( lang::Format("Failed to resolve address for {0}: too many lookups running", host.c_str()) ) );
}

/** The name as the name system compares names: letters in one case. */
std::string lookupKey( const std::string& host )
{
	std::string key( host );
	std::transform( key.begin(), key.end(), key.begin(), [](unsigned char c) {return char( tolower(c) );} );
	return key;
}

/**
 * The domain whose name server answers for a lookup key: its last two labels, final
 * dots aside. Whoever holds a domain can make up names in it without end.
 */
std::string domainOf( std::string key )
{
	while ( !key.empty() && key.back() == '.' )
		key.pop_back();
	const size_t last = key.rfind( '.' );
	const size_t secondLast = last == std::string::npos || last == 0 ? std::string::npos : key.rfind( '.', last - 1 );
	return secondLast == std::string::npos ? key : key.substr( secondLast + 1 );
}

/** The addresses with their port set; those of families without ports are left out. */
std::vector<SocketAddress> withPort( const std::vector<SocketAddress>& addresses, unsigned short port )
{
	std::vector<SocketAddress> ported;
	for ( const SocketAddress& address : addresses )
	{
		SocketAddress copy( address );
		if ( copy.family == AF_INET && copy.bytes.size() >= sizeof(sockaddr_in) )
			reinterpret_cast<sockaddr_in*>( copy.bytes.data() )->sin_port = htons( port );
		else if ( copy.family == AF_INET6 && copy.bytes.size() >= sizeof(sockaddr_in6) )
			reinterpret_cast<sockaddr_in6*>( copy.bytes.data() )->sin6_port = htons( port );
		else
			continue;
		ported.push_back( std::move(copy) );
	}
	return ported;
}

/** The addresses that getaddrinfo gives with the hints' flags, for any port. */
std::vector<SocketAddress> addressesOf( const std::string& host, int flags )
{
	addrinfo hints = {};
	hints.ai_socktype = SOCK_STREAM;
	hints.ai_flags = flags;
	addrinfo* found = nullptr;
	std::vector<SocketAddress> addresses;
	if ( getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found )
		return addresses;
	std::unique_ptr<addrinfo, void (*)(addrinfo*)> list( found, freeaddrinfo );

	for ( const addrinfo* addr = list.get() ; addr ; addr = addr->ai_next )
	{
		const unsigned char* bytes = reinterpret_cast<const unsigned char*>( addr->ai_addr );
		addresses.push_back( SocketAddress{ addr->ai_family, std::vector<unsigned char>(bytes, bytes + addr->ai_addrlen) } );
	}
	return addresses;
}

/** Ends the lookup: hands its addresses to its callers and gives up its place. */
void finishLookup( const std::shared_ptr<Lookup>& lookup, const std::string& key, std::vector<SocketAddress>& found )
{
	{
		std::lock_guard<std::mutex> lock( lookup->mutex );
		lookup->addresses.swap( found );
		lookup->done = true;
	}
	lookup->finished.notify_all();

	RunningLookups& running = runningLookups();
	std::lock_guard<std::mutex> lock( running.mutex );
	auto entry = running.byName.find( key );
	if ( entry != running.byName.end() && entry->second == lookup )
		running.byName.erase( entry );
}

/** Starts the lookup of key on a detached thread, which holds its own share of everything it uses. */
void startLookup( const std::shared_ptr<Lookup>& lookup, const std::string& key )
{
	const NameLookup::Resolver resolver = s_resolver.load();
	std::thread( [lookup, resolver, key]()
	{
		std::vector<SocketAddress> found;
		try
		{
			found = resolver( key );
		}
		catch ( ... )
		{
			found.clear();
		}
		finishLookup( lookup, key, found );
	} ).detach();
}

/**
 * The running lookup of host, or a new one when there is none: refused when every
 * place is taken, or when the host's domain has its share of them.
 */
std::shared_ptr<Lookup> lookupOf( const std::string& host )
{
	const std::string key = lookupKey( host );
	RunningLookups& running = runningLookups();
	std::lock_guard<std::mutex> lock( running.mutex );
	auto entry = running.byName.find( key );
	if ( entry != running.byName.end() )
		return entry->second;

	if ( int(running.byName.size()) >= NameLookup::MAX_RUNNING )
		refuseForRunningLookups( host );
	const std::string domain = domainOf( key );
	const auto inDomain = std::count_if( running.byName.begin(), running.byName.end(),
		[&domain]( const std::pair<const std::string, std::shared_ptr<Lookup>>& other ) {return domainOf( other.first ) == domain;} );
	if ( inDomain >= NameLookup::MAX_RUNNING_PER_DOMAIN )
		refuseForRunningLookups( host );

	std::shared_ptr<Lookup> lookup = std::make_shared<Lookup>();
	running.byName[key] = lookup;
	try
	{
		startLookup( lookup, key );
	}
	catch ( const std::system_error& )
	{
		running.byName.erase( key );
		failToResolve( host );
	}
	return lookup;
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
	// an address written out asks no name server, so it needs no lookup of its own
	const std::vector<SocketAddress> numeric = addressesOf( host, AI_NUMERICHOST );
	if ( !numeric.empty() )
		return withPort( numeric, port );

	// the resolver reads escapes (\t, \116) in a name, which would spell one name in many
	// ways, each taking a place of its own, and ends it at a zero byte; no host name in an
	// address has either
	if ( host.find_first_of(std::string("\\\0", 2)) != std::string::npos )
		failToResolve( host );
	std::shared_ptr<Lookup> lookup = lookupOf( host );
	std::unique_lock<std::mutex> lock( lookup->mutex );
	while ( !lookup->done )
	{
		stop();
		const auto left = deadline - std::chrono::steady_clock::now();
		lookup->finished.wait_for( lock, std::min<std::chrono::steady_clock::duration>(left, CANCEL_SLICE) );
	}
	const std::vector<SocketAddress> addresses = withPort( lookup->addresses, port );
	if ( addresses.empty() )
		failToResolve( host );
	return addresses;
}

std::vector<SocketAddress> NameLookup::systemResolver( const std::string& host )
{
	return addressesOf( host, 0 );
}

void NameLookup::setResolver( Resolver resolver )
{
	s_resolver = resolver ? resolver : &NameLookup::systemResolver;
}


} // net
