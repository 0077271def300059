// Sockets against a server on the loopback address inside the test; no name server is asked.
#include <net/CancelFlag.h>
#include <net/InetSocket.h>
#include <net/InetStream.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <ErrorText.h>
#include <LoopbackServer.h>
#include <SilentResolver.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>


namespace
{


TEST( InetStream, ReceivesShortTotalWhenPeerCloses )
{
	LoopbackServer server( []( int fd ) { LoopbackServer::sendAll( fd, std::string( 40, 'x' ) ); } );
	net::InetStream stream( "127.0.0.1", (unsigned short)server.port() );
	char buf[100];
	EXPECT_EQ( 40, stream.recv( buf, 100 ) );
	EXPECT_EQ( 0, stream.recv( buf, 0 ) );
}

TEST( InetStream, SendsWholeBufferAndReceivesAnswer )
{
	std::string got;
	LoopbackServer server( [&]( int fd )
	{
		got = LoopbackServer::readRequest( fd );
		LoopbackServer::sendAll( fd, "pong" );
	} );
	net::InetStream stream( "localhost", (unsigned short)server.port() );
	const std::string ping = std::string( 90000, 'p' ) + "\r\n\r\n";
	stream.send( ping.data(), (int)ping.size() );
	char buf[4];
	EXPECT_EQ( 4, stream.recv( buf, 4 ) );
	EXPECT_EQ( "pong", std::string( buf, 4 ) );
	server.join();
	EXPECT_TRUE( ping == got ) << got.size() << " bytes arrived";
}

TEST( InetStream, PeerThatClosesGivesSendErrorNotSignal )
{
	LoopbackServer server( []( int ) {} );
	net::InetStream stream( "127.0.0.1", (unsigned short)server.port() );
	server.join();

	// the first sends may still be taken by the system; a later one meets the closed peer
	const std::string block( 65536, 'b' );
	const std::string message = thrownMessage<lang::Exception>( [&]
	{
		for ( int i = 0 ; i < 100 ; ++i )
			stream.send( block.data(), (int)block.size() );
	} );
	EXPECT_TRUE( message == "Send failed, error: 32" || message == "Send failed, error: 104" ) << message;
}

TEST( InetSocket, FailedConnectLeavesSocketUnconnected )
{
	net::InetSocket socket;
	EXPECT_EQ( "Could not connect to host 127.0.0.1",
		thrownMessage<lang::Exception>( [&]{ socket.connect( "127.0.0.1", (unsigned short)LoopbackServer::unusedPort() ); } ) );
	char c = 0;
	EXPECT_EQ( "Trying to recv from unconnected socket", thrownMessage<lang::Exception>( [&]{ socket.recv( &c, 1 ); } ) );
	EXPECT_EQ( "Trying to send to unconnected socket", thrownMessage<lang::Exception>( [&]{ socket.send( &c, 1 ); } ) );
}

TEST( InetSocket, NameThatCannotResolve )
{
	// the .invalid domain never resolves, with or without a network
	net::InetSocket socket;
	EXPECT_EQ( "Failed to resolve address for no-such-host.invalid",
		thrownMessage<lang::Exception>( [&]{ socket.connect( "no-such-host.invalid", 80 ); } ) );
	char c = 0;
	EXPECT_EQ( "Trying to recv from unconnected socket", thrownMessage<lang::Exception>( [&]{ socket.recv( &c, 1 ); } ) );
}

/** A name whose addresses are the given loopback ports, in that order, as a resolver would list them. */
class StubResolvedSocket :
	public net::InetSocket
{
public:
	explicit StubResolvedSocket( std::vector<int> ports ) : m_ports( ports ) {}

protected:
	std::vector<Address> resolve( const lang::String&, unsigned short ) const override
	{
		std::vector<Address> addresses;
		for ( int port : m_ports )
		{
			sockaddr_in addr = {};
			addr.sin_family = AF_INET;
			addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
			addr.sin_port = htons( (unsigned short)port );
			const unsigned char* bytes = reinterpret_cast<const unsigned char*>( &addr );
			addresses.push_back( Address{ AF_INET, std::vector<unsigned char>(bytes, bytes + sizeof(addr)) } );
		}
		return addresses;
	}

private:
	std::vector<int>	m_ports;
};

TEST( InetSocket, AnAddressThatRefusesGivesWayToTheNext )
{
	LoopbackServer server( []( int fd ) { LoopbackServer::sendAll( fd, "second" ); } );
	StubResolvedSocket socket( { LoopbackServer::unusedPort(), server.port() } );
	socket.connect( "two-addresses", 0 );
	char buf[6];
	EXPECT_EQ( 6, socket.recv( buf, 6 ) );
	EXPECT_EQ( "second", std::string( buf, 6 ) );

	StubResolvedSocket none( { LoopbackServer::unusedPort(), LoopbackServer::unusedPort() } );
	EXPECT_EQ( "Could not connect to host two-refusing",
		thrownMessage<lang::Exception>( [&]{ none.connect( "two-refusing", 0 ); } ) );
}

TEST( InetSocket, ADeadlineEndsAWaitThatEachTimeOutWouldAllow )
{
	// the server says nothing; the socket's own time-out is 10 s
	LoopbackServer server( []( int fd ) { LoopbackServer::readRequest( fd ); }, 120000 );
	net::InetSocket socket;
	socket.setDeadline( std::chrono::steady_clock::now() + std::chrono::milliseconds(300) );
	socket.connect( "127.0.0.1", (unsigned short)server.port() );
	char c = 0;
	const auto before = std::chrono::steady_clock::now();
	EXPECT_EQ( "Receive failed, error: 11", thrownMessage<lang::Exception>( [&]{ socket.recv( &c, 1 ); } ) );
	EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(8) );
	EXPECT_EQ( "Receive failed, error: 110", thrownMessage<lang::Exception>( [&]{ socket.recv( &c, 1 ); } ) );
	EXPECT_EQ( "Send failed, error: 110", thrownMessage<lang::Exception>( [&]{ socket.send( &c, 1 ); } ) );
}


TEST( InetSocket, ALookupThatNeverAnswersEndsAtTheDeadlineOrTheStop )
{
	// a blocked lookup returns only when the resolver goes, after the checks, or after 90 s
	SilentResolver resolver;
	{
		net::InetSocket socket;
		const auto before = std::chrono::steady_clock::now();
		socket.setDeadline( before + std::chrono::seconds(1) );
		EXPECT_EQ( "Timed out resolving address for silent.test",
			thrownMessage<lang::Exception>( [&]{ socket.connect( "silent.test", 80 ); } ) );
		const auto waited = std::chrono::steady_clock::now() - before;
		EXPECT_GE( waited, std::chrono::seconds(1) );
		EXPECT_LT( waited, std::chrono::seconds(30) );
	}

	// without a deadline the socket would wait 10 s: the stop ends it first, and says so
	// (another name, as a lookup of the same one would wait for the lookup given up above)
	lang::Ptr<net::CancelFlag> cancel = new net::CancelFlag;
	std::thread stopper( [&]()
	{
		if ( resolver.waitForLookups( 2 ) )
			cancel->cancel();
	} );
	net::InetSocket socket;
	socket.setCancelFlag( cancel );
	EXPECT_EQ( "Connection cancelled", thrownMessage<lang::Exception>( [&]{ socket.connect( "quiet.test", 80 ); } ) );
	stopper.join();
}


} // namespace
