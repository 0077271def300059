// Sockets against a server on the loopback address inside the test; no name server is asked.
#include <net/InetSocket.h>
#include <net/InetStream.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <ErrorText.h>
#include <LoopbackServer.h>
#include <string>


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


} // namespace
