// Stopping an HTTP transfer from another thread.
#include <net/CancelFlag.h>
#include <net/HttpFileInputStream.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <ErrorText.h>
#include <LoopbackServer.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>


namespace
{


/** Takes the request, sends the header and part of the body, then waits for the client to go. */
void stallMidBody( int fd, std::atomic<bool>* stalled )
{
	LoopbackServer::readRequest( fd );
	// Promises 100 body bytes but sends only 4, so the client's read of 100 bytes blocks.
	LoopbackServer::sendAll( fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart" );
	*stalled = true;
	pollfd pfd = { fd, POLLIN, 0 };
	// Holds the connection open until the client sends or closes, for up to 120 seconds.
	poll( &pfd, 1, 120000 );
}


} // namespace


TEST( CancelFlag, CancelWakesABlockedReadAndItThrows )
{
	std::atomic<bool> stalled( false );
	// The handler runs the stalling server for the single request made below.
	LoopbackServer server( [&]( int fd ) { stallMidBody(fd, &stalled); } );
	lang::Ptr<net::CancelFlag> cancel = new net::CancelFlag;
	net::HttpFileInputStream stream( ("http://127.0.0.1:" + std::to_string(server.port()) + "/l").c_str(), "", cancel );
	EXPECT_EQ( 200, stream.status() );

	std::thread canceller( [&] {
		while ( !stalled )
			std::this_thread::sleep_for( std::chrono::milliseconds(5) );
		// The extra 50 ms lets the main thread reach its blocked read before the cancel.
		std::this_thread::sleep_for( std::chrono::milliseconds(50) );
		cancel->cancel();
	} );
	const auto before = std::chrono::steady_clock::now();
	char body[100];
	// The read waits for the 96 missing bytes until the cancel from the other thread wakes it and
	// it throws.
	const std::string message = thrownMessage<lang::Exception>( [&] { stream.read( body, sizeof(body) ); } );
	canceller.join();
	EXPECT_EQ( "Connection cancelled", message );
	// Far below the server's 120-second wait, so the cancel, not the server, ended the read.
	EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(60) );
}

TEST( CancelFlag, ACancelledFlagRefusesNewConnections )
{
	LoopbackServer server( []( int fd ) { LoopbackServer::readRequest( fd ); }, 300 );
	lang::Ptr<net::CancelFlag> cancel = new net::CancelFlag;
	cancel->cancel();
	// Cancelling again is allowed and the flag stays set.
	cancel->cancel();
	EXPECT_TRUE( cancel->cancelled() );
	const std::string url = "http://127.0.0.1:" + std::to_string( server.port() ) + "/l";
	// The constructor throws the same message without completing a transfer.
	EXPECT_EQ( "Connection cancelled", thrownMessage<lang::Exception>([&] { net::HttpFileInputStream stream( url.c_str(), "", cancel ); }) );
	EXPECT_FALSE( server.join() );
}
