/*
 * Parses replay scripts and checks the events they give. Each line holds a time in seconds and
 * then an event, and # lines, blank lines, tabs and CRLF endings are all accepted. nextDue hands
 * out each event once, in file order, when its time is at or before the time asked. parse and load
 * throw a lang::Exception that names the file and the line.
 */
#include <framework/iphone/Replay.h>
#include <framework/App.h>
#include <lang/Exception.h>
#include "ErrorText.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <string>

using framework::Replay;


namespace
{


// Every text is named r.txt, the name the expected messages carry, and its length is passed
// explicitly.
Replay parse( const std::string& text )
{
	return Replay::parse( "r.txt", text.data(), int(text.size()) );
}


} // namespace


TEST( Replay, EventsComeOutOnceEachWhenTheirTimeIsDue )
{
	Replay replay = parse(
		"# a launch\n"
		"0.5 down 512 330\n"
		"\n"
		"  0.5\tmove 500.5 340\r\n"
		"1 up 10 20\n"
		"1 key KEY_BACK down\n"
		"2 key VOLUME_UP up\n"
		"3 quit" );
	// The comment line and the blank one make no event, so six remain.
	ASSERT_EQ( 6, replay.events() );
	EXPECT_EQ( nullptr, replay.nextDue(0.49f) );

	const Replay::Event* e = replay.nextDue( 0.5f );
	ASSERT_NE( nullptr, e );
	EXPECT_EQ( Replay::EVENT_TOUCH_DOWN, e->type );
	EXPECT_EQ( 512.0f, e->x );
	EXPECT_EQ( 330.0f, e->y );
	// Both events at 0.5 come out through two calls at the same time, and a third call gets null
	// because the next event is due at 1.
	e = replay.nextDue( 0.5f );
	ASSERT_NE( nullptr, e );
	EXPECT_EQ( Replay::EVENT_TOUCH_MOVE, e->type );
	EXPECT_EQ( 500.5f, e->x );
	EXPECT_EQ( nullptr, replay.nextDue(0.5f) );

	// A time past several events does not release them together: each call gives only the next one
	// due.
	e = replay.nextDue( 10.0f );
	ASSERT_NE( nullptr, e );
	EXPECT_EQ( Replay::EVENT_TOUCH_UP, e->type );
	e = replay.nextDue( 10.0f );
	ASSERT_NE( nullptr, e );
	EXPECT_EQ( Replay::EVENT_KEY_DOWN, e->type );
	EXPECT_EQ( framework::App::KEY_BACK, e->key );
	e = replay.nextDue( 10.0f );
	ASSERT_NE( nullptr, e );
	EXPECT_EQ( Replay::EVENT_KEY_UP, e->type );
	EXPECT_EQ( framework::App::KEY_VOLUME_UP, e->key );
	e = replay.nextDue( 10.0f );
	ASSERT_NE( nullptr, e );
	EXPECT_EQ( Replay::EVENT_QUIT, e->type );
	EXPECT_TRUE( replay.finished() );
	EXPECT_EQ( nullptr, replay.nextDue(10.0f) );
}

TEST( Replay, LinesThatAreNoEventNameTheirLineAndReason )
{
	struct Case { const char* text; const char* message; };
	// Refused are a time that is missing, negative or not a number, a time earlier than the one
	// before, and touch coordinates that are missing, not numbers or infinite.
	const Case cases[] =
	{
		{ "down 1 2\n", "Replay r.txt line 1: a line starts with the time in seconds, then the event" },
		{ "-1 quit\n", "Replay r.txt line 1: a line starts with the time in seconds, then the event" },
		{ "1\n", "Replay r.txt line 1: a line starts with the time in seconds, then the event" },
		{ "nan quit\n", "Replay r.txt line 1: a line starts with the time in seconds, then the event" },
		{ "1 quit\n0.5 quit\n", "Replay r.txt line 2: times must not go backwards" },
		{ "# x\n1 down 5\n", "Replay r.txt line 2: a touch needs its x and y" },
		{ "1 move 5 six\n", "Replay r.txt line 1: a touch needs its x and y" },
		{ "1 up 5 inf\n", "Replay r.txt line 1: a touch needs its x and y" },
		{ "1 key KEY_BACK\n", "Replay r.txt line 1: a key event is: key NAME down|up" },
		{ "1 key KEY_BACK pressed\n", "Replay r.txt line 1: a key event is: key NAME down|up" },
		{ "1 key NOSUCHKEY down\n", "Replay r.txt line 1: unknown key name" },
		{ "1 quit now\n", "Replay r.txt line 1: quit takes nothing more" },
		{ "1 tap 5 5\n", "Replay r.txt line 1: unknown event (down, move, up, key or quit)" },
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.message, thrownMessage<lang::Exception>([&]{ parse(c.text); }) ) << c.text;
}

TEST( Replay, FilesAreReadWholeAndAMissingOneIsAnError )
{
	TempFolder folder;
	folder.write( "r.txt", "0 down 1 2\n0.1 up 1 2\n" );
	EXPECT_EQ( 2, Replay::load(folder.file("r.txt").c_str()).events() );
	std::string message = thrownMessage<lang::Exception>( [&]{ Replay::load(folder.file("none.txt").c_str()); } );
	// Only the prefix is fixed: find returning 0 means the message starts with it.
	EXPECT_EQ( 0u, message.find("Failed to open replay ") ) << message;
}
