// Name lookups against a name server that the test plays; no other name server is asked.
#include <net/NameLookup.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <ErrorText.h>
#include <SilentResolver.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>


namespace
{


const unsigned short PORT = 8080;

unsigned short portOf( const net::SocketAddress& address )
{
	if ( address.family == AF_INET6 )
		return ntohs( reinterpret_cast<const sockaddr_in6*>(address.bytes.data())->sin6_port );
	return ntohs( reinterpret_cast<const sockaddr_in*>(address.bytes.data())->sin_port );
}

/** What a lookup of host that waits at most wait ends in: the family and port of its first address, or the message thrown. */
std::string outcomeOf( const std::string& host, std::chrono::milliseconds wait = std::chrono::seconds(60), unsigned short port = PORT )
{
	std::string outcome = "(nothing)";
	const std::string thrown = thrownMessage<lang::Exception>( [&]()
	{
		const std::vector<net::SocketAddress> found = net::NameLookup::resolve( host, port,
			std::chrono::steady_clock::now() + wait, nullptr );
		if ( !found.empty() )
			outcome = std::string( found.front().family == AF_INET6 ? "IPv6" : "IPv4" ) + " port " + std::to_string( portOf(found.front()) );
	} );
	return thrown == "(no exception)" ? outcome : thrown;
}

/**
 * Gives up lookups of count names that the silent name server does not answer, each
 * after a few milliseconds and each for a port of its own; a name may also be refused.
 */
void abandonLookups( int count, const std::function<std::string(int)>& nameOf )
{
	for ( int i = 0 ; i < count ; ++i )
	{
		const std::string name = nameOf( i );
		const std::string outcome = outcomeOf( name, std::chrono::milliseconds(20), (unsigned short)(1000 + i) );
		EXPECT_TRUE( outcome == "Timed out resolving address for " + name ||
			outcome == "Failed to resolve address for " + name ||
			outcome == "Failed to resolve address for " + name + ": too many lookups running" ) << outcome;
	}
}


TEST( NameLookup, NumericAddressesNeedNoLookupEvenWhenEveryPlaceIsTaken )
{
	SilentResolver resolver;
	EXPECT_EQ( "IPv4 port 8080", outcomeOf("127.0.0.1") );
	EXPECT_EQ( "IPv6 port 8080", outcomeOf("::1") );
	EXPECT_EQ( 0, resolver.asked() );

	// names in two domains hold every place until their name server answers
	const int half = net::NameLookup::MAX_RUNNING_PER_DOMAIN;
	abandonLookups( half, [](int i) {return "h" + std::to_string(i) + ".one.test";} );
	abandonLookups( net::NameLookup::MAX_RUNNING - half, [](int i) {return "h" + std::to_string(i) + ".two.test";} );
	ASSERT_TRUE( resolver.waitForLookups(net::NameLookup::MAX_RUNNING) );

	EXPECT_EQ( "Failed to resolve address for other.test: too many lookups running", outcomeOf("other.test") );
	EXPECT_EQ( "IPv4 port 8080", outcomeOf("127.0.0.1") );
	EXPECT_EQ( "IPv6 port 8080", outcomeOf("::1") );
	EXPECT_EQ( net::NameLookup::MAX_RUNNING, resolver.asked() );
}

TEST( NameLookup, LookupsGivenUpInOneDomainLeaveOtherNamesTheirPlaces )
{
	// the domain's name server never answers; every other name is 127.0.0.1 at once
	SilentResolver resolver( "hostile.test" );
	struct Case
	{
		const char*		name;
		std::function<std::string(int)>	nameOf;
		int				mostBlocked;
	};
	const Case cases[] = {
		{ "the same name again and again", [](int) {return std::string( "hostile.test" );}, 1 },
		{ "the same name in other cases", [](int i) {return std::string( i % 2 ? "HOSTILE.test" : "Hostile.Test" );}, 1 },
		{ "the same name with its final dot", [](int) {return std::string( "hostile.test." );}, 2 },
		{ "a new name in the domain each time", [](int i) {return "n" + std::to_string(i) + ".hostile.test";},
			net::NameLookup::MAX_RUNNING_PER_DOMAIN },
		{ "deeper new names", [](int i) {return "a.n" + std::to_string(i) + ".HOSTILE.TEST.";},
			net::NameLookup::MAX_RUNNING_PER_DOMAIN },
		{ "new names with more final dots", [](int i) {return "n" + std::to_string(i) + ".hostile.test" + std::string( 1 + i % 3, '.' );},
			net::NameLookup::MAX_RUNNING_PER_DOMAIN },
		{ "the domain spelt with the resolver's escapes", [](int i) {
			std::string name = "n" + std::to_string(i) + ".hostile.test";
			return name.insert( name.size() - 1 - i % 10, "\\" );},
			net::NameLookup::MAX_RUNNING_PER_DOMAIN },
	};
	for ( const Case& c : cases )
	{
		abandonLookups( 3 * net::NameLookup::MAX_RUNNING, c.nameOf );
		EXPECT_LE( resolver.blocked(), c.mostBlocked ) << c.name;
		EXPECT_EQ( "IPv4 port 8080", outcomeOf("other.test") ) << c.name;
		EXPECT_EQ( "IPv4 port 8080", outcomeOf("a.hostile.test.other.test") ) << c.name;
		EXPECT_EQ( "IPv4 port 8080", outcomeOf("127.0.0.1") ) << c.name;
	}
}


} // namespace
