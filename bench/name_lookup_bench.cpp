// Downloads after a hostile name server has made the game give up lookups of its names.
// Its server holds every lookup of a name in its domain for STALL_MS and then finds
// nothing, and the game asks it again every round, as a download retried would; every
// other name is 127.0.0.1 at once. Each round (ROUND_MS at least) also resolves the numeric
// 127.0.0.1 and another name, each given a second. The counters tell in how many rounds
// each of them was refused, and the longest time it stayed refused. Run by hand:
// ./build/bench/name_lookup_bench
#include <net/NameLookup.h>
#include <lang/Exception.h>
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>


namespace
{


typedef std::chrono::steady_clock Clock;

const int STALL_MS = 5000;
const int RUN_MS = 8000;
const int ROUND_MS = 50;
const std::string HOSTILE_DOMAIN = ".hostile.test";

std::vector<net::SocketAddress> loopback()
{
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
	const unsigned char* bytes = reinterpret_cast<const unsigned char*>( &address );
	return { net::SocketAddress{ AF_INET, std::vector<unsigned char>(bytes, bytes + sizeof(address)) } };
}

std::vector<net::SocketAddress> stallingResolver( const std::string& host )
{
	if ( host.size() < HOSTILE_DOMAIN.size() || host.compare(host.size() - HOSTILE_DOMAIN.size(), HOSTILE_DOMAIN.size(), HOSTILE_DOMAIN) != 0 )
		return loopback();
	std::this_thread::sleep_for( std::chrono::milliseconds(STALL_MS) );
	return {};
}

bool resolves( const std::string& host, std::chrono::milliseconds wait )
{
	try
	{
		return !net::NameLookup::resolve( host, 80, Clock::now() + wait, nullptr ).empty();
	}
	catch ( const lang::Exception& )
	{
		return false;
	}
}

/** How often a name was refused, and the longest time it stayed refused, in ms. */
struct Refusals
{
	int		count = 0;
	double	longestMs = 0;
	Clock::time_point	since;

	void	note( bool served )
	{
		const Clock::time_point now = Clock::now();
		if ( served )
		{
			since = Clock::time_point();
			return;
		}
		++count;
		if ( since == Clock::time_point() )
			since = now;
		longestMs = std::max( longestMs, double(std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count()) );
	}
};

/** Arg 0: the hostile server's one name again and again; 1: a new name of its domain each time. */
void BM_DownloadsWhileAHostileNameServerStalls( benchmark::State& state )
{
	net::NameLookup::setResolver( &stallingResolver );
	for ( auto _ : state )
	{
		Refusals numeric, name;
		int rounds = 0;
		const Clock::time_point start = Clock::now();
		for ( ; Clock::now() - start < std::chrono::milliseconds(RUN_MS) ; ++rounds )
		{
			const std::string hostile = state.range(0) == 0 ? "service" + HOSTILE_DOMAIN : "n" + std::to_string(rounds) + HOSTILE_DOMAIN;
			resolves( hostile, std::chrono::milliseconds(ROUND_MS) );
			numeric.note( resolves("127.0.0.1", std::chrono::seconds(1)) );
			name.note( resolves("levels.other.test", std::chrono::seconds(1)) );
			// a refusal comes at once; a round lasts at least as long as a game would wait
			std::this_thread::sleep_until( start + std::chrono::milliseconds(ROUND_MS) * (rounds + 1) );
		}
		state.counters["rounds"] = rounds;
		state.counters["numeric_refused"] = numeric.count;
		state.counters["numeric_longest_refused_ms"] = numeric.longestMs;
		state.counters["name_refused"] = name.count;
		state.counters["name_longest_refused_ms"] = name.longestMs;
	}
	// the given-up lookups end with the hostile server's stall
	std::this_thread::sleep_for( std::chrono::milliseconds(STALL_MS + 500) );
	net::NameLookup::setResolver( nullptr );
}
BENCHMARK( BM_DownloadsWhileAHostileNameServerStalls )->Arg( 0 )->Arg( 1 )->Iterations( 1 )->Unit( benchmark::kMillisecond );


} // namespace
