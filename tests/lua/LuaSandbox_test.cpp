#include "ErrorText.h"
#include <lua/LuaSandbox.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <string>
#include <string.h>
#include <thread>


namespace
{


/**
 * Runs text with small limits: a million instructions and the milliseconds for a short
 * text, which may spend a tenth of the sandbox's; the time is long enough that a busy
 * machine reaches the others first.
 */
std::string runIn( lua::LuaState* state, lua::LuaTable* env, const std::string& text, int milliseconds = 60000 )
{
	lua::LuaSandbox sandbox( state, 10000000, 4u << 20, 10 * milliseconds );
	return thrownMessage<lua::LuaException>( [&]() {sandbox.run(text.data(), static_cast<int>(text.size()), "level", env);} );
}


} // namespace


TEST( LuaSandboxTest, ConstantTablesRunIntoTheEnvironment )
{
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	lua::LuaTable env( state );
	EXPECT_EQ( "(no exception)", runIn(state, &env, "theme = 'forest'\nworld = { a = { x = 1.5, y = -2 } }\ncount = 3\ncopy = count") );
	EXPECT_EQ( "forest", std::string(env.getString("theme").c_str()) );
	EXPECT_EQ( 1.5f, env.getTable("world").getTable("a").getNumber("x") );
	EXPECT_EQ( 3.f, env.getNumber("copy") );
}

TEST( LuaSandboxTest, RunawayAndHostileTextsStopWithAClearError )
{
	struct Case { const char* text; const char* expectedStart; int milliseconds = 60000; };
	const Case cases[] =
	{
		{"while true do end", "level: stopped after more than 1000000 instructions"},
		{"local t = {} for i = 1, 1e9 do t[i] = i end", "level: stopped on building a string or table of more than 1048576 bytes"},
		{"local s = 'x' for i = 1, 40 do s = s .. s end", "level: stopped on building a string or table of more than 1048576 bytes"},
		// Comparing two strings of 8 MB made of zero bytes takes tens of milliseconds a time.
		{"local a = '\\0' for i = 1, 23 do a = a .. a end for i = 1, 120 do if a < a then end end world = {}",
			"level: stopped on building a string or table of more than 1048576 bytes"},
		{"local s = 'x' for i = 1, 10 do s = s .. s end local t = {} for i = 1, 1e9 do t[i] = s .. i end",
			"level: stopped on needing more than 4194304 bytes of memory"},
		// Half a megabyte compares in milliseconds, so the clock ends this long before the instruction limit.
		{"local a = '\\0' for i = 1, 19 do a = a .. a end while true do if a < a then end end",
			"level: stopped after running for more than 1000 milliseconds", 1000},
		{"x = ('x'):rep(1e15)", "[string \"level\"]:1: attempt to index a string value"},
		{"\x1bLua", "Error while compiling Lua: level: precompiled chunks are not accepted here"},
		// Data can only be built from constants: a function would outlive the run and its limits.
		{"f = function() return 1 end", "Error while compiling Lua: level: functions are not accepted here"},
		{"t = {x = 1, {y = function() end}}", "Error while compiling Lua: level: functions are not accepted here"},
		{"local function f() end", "Error while compiling Lua: level: functions are not accepted here"},
		{"x = math.sin(1)", ""},
		{"x = io.open('/etc/passwd')", ""},
	};
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	for ( const Case& c : cases )
	{
		lua::LuaTable env( state );
		std::string message = runIn( state, &env, c.text, c.milliseconds );
		EXPECT_NE( "(no exception)", message ) << c.text;
		EXPECT_EQ( 0u, message.find(c.expectedStart) ) << c.text << " gave " << message;
		if ( strncmp(c.expectedStart, "Error while compiling", 21) == 0 )
		{
			EXPECT_EQ( 0, env.size() ) << c.text << ": a refused text runs no statement";
		}
	}
}

TEST( LuaSandboxTest, CompilingStopsAfterItsTimeOnRequestAndBeyondTheTextCap )
{
	// A chain of "or" compiles in time that grows with the square of its length:
	// 40,000 terms take seconds, far beyond the limit given here. A comment makes the
	// text long enough to have the sandbox's whole time.
	std::string chain = "x = true";
	for ( int i = 0; i < 40000; ++i )
		chain += " or true";
	chain += " --" + std::string( lua::LuaSandbox::MAX_TEXT_BYTES / 2, '-' );
	std::string tooLong = "x = 1 --" + std::string( lua::LuaSandbox::MAX_TEXT_BYTES - 8 + 1, '-' );
	struct Case { const std::string& text; int calls; const char* expected; };
	const Case cases[] =
	{
		{chain, -1, "level: stopped after compiling for more than 50 milliseconds"},
		{chain, 3, "level: stopped on request while compiling"},
		// The first question is asked by the compile, the next ones by the run.
		{"while true do end", 2, "level: stopped on request"},
		{tooLong, -1, "level: text of 1048577 bytes is larger than 1048576 bytes"},
	};
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	for ( const Case& c : cases )
	{
		lua::LuaTable env( state );
		lua::LuaSandbox sandbox( state, 1000000000, 32u << 20, 50 );
		int asked = 0;
		if ( c.calls > 0 )
			sandbox.stopWhen( [&asked, &c]() {return ++asked >= c.calls;} );
		const std::string message = thrownMessage<lua::LuaException>( [&]() {sandbox.run(c.text.data(), static_cast<int>(c.text.size()), "level", &env);} );
		EXPECT_EQ( c.expected, message ) << c.text.substr( 0, 30 );
		EXPECT_EQ( 0, env.size() ) << c.text.substr( 0, 30 );
	}
	// Just below the cap is still a text like any other.
	lua::LuaTable env( state );
	const std::string longest = tooLong.substr( 0, lua::LuaSandbox::MAX_TEXT_BYTES );
	EXPECT_EQ( "(no exception)", runIn(state, &env, longest) );
	EXPECT_EQ( 1.f, env.getNumber("x") );
}

TEST( LuaSandboxTest, TheInterpreterIsWholeAgainAfterAStoppedRun )
{
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	lua::LuaTable env( state );
	runIn( state, &env, "while true do end" );
	runIn( state, &env, "local s = 'x' for i = 1, 40 do s = s .. s end" );

	// No hook, no cap and the string methods back: ordinary scripts run as before.
	const char* text = "big = ('ab'):rep(3000000) n = 0 for i = 1, 3000000 do n = n + 1 end";
	state->compile( text, static_cast<int>(strlen(text)), "after", &state->globals() );
	EXPECT_EQ( 3000000.f, state->globals().getNumber("n") );
	EXPECT_EQ( 6000000, static_cast<int>(state->globals().getString("big").length()) );
}

TEST( LuaSandboxTest, AStopRequestIsSeenWithinAFewInstructions )
{
	// Every comparison of the half-megabyte string costs milliseconds: a stop asked for
	// only every thousand instructions would let a second or more go by.
	const std::string text = "n = 0 local a = '\\0' for i = 1, 19 do a = a .. a end while true do n = n + 1 if a < a then end end";
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	lua::LuaTable env( state );
	lua::LuaSandbox sandbox( state, 1000000000, 32u << 20, 60000 );
	// The other thread asks for the stop once the comparisons have begun.
	int questions = 0;
	std::atomic<bool> comparing( false );
	std::atomic<bool> stop( false );
	std::atomic<bool> ended( false );
	sandbox.stopWhen( [&]() {comparing = ++questions > 40; return stop.load();} );
	std::thread stopper( [&]() {
		while ( !comparing && !ended )
			std::this_thread::yield();
		stop = true;
	} );
	const auto before = std::chrono::steady_clock::now();
	const std::string message = thrownMessage<lua::LuaException>( [&]() {sandbox.run(text.data(), static_cast<int>(text.size()), "level", &env);} );
	ended = true;
	stopper.join();
	EXPECT_EQ( "level: stopped on request", message );
	EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(30) ) << "well before the run's own minute";

	// Asked to stop at the third question, the run has made only a few rounds of its loop.
	lua::LuaTable counted( state );
	questions = 0;
	sandbox.stopWhen( [&questions]() {return ++questions >= 3;} );
	const char* loop = "n = 0 while true do n = n + 1 end";
	EXPECT_EQ( "level: stopped on request", thrownMessage<lua::LuaException>( [&]() {sandbox.run(loop, static_cast<int>(strlen(loop)), "level", &counted);} ) );
	EXPECT_GE( 20.f, counted.getNumber("n") );
}

TEST( LuaSandboxTest, AShortTextThatAStallStopsOnceRunsAgain )
{
	// The text stands for a stall that is not its own: it holds the thread the first time
	// it runs, past its tenth of the time, and then never again. Saves, which have shares
	// of their own, are run again; a level is not.
	const std::string stalledOnce = "if not stalled then stalled = true\n"
		"local a = '\\0' for i = 1, 19 do a = a .. a end while true do if a < a then end end end\n"
		"volume = 0.5\n";
	const std::string comparing = "local a = '\\0' for i = 1, 19 do a = a .. a end while true do if a < a then end end";
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	lua::LuaSandbox sandbox( state, 1000000000, 32u << 20, 1000 );
	sandbox.keepSharesFor( 2 );
	lua::LuaTable settings( state ), costly( state );
	EXPECT_EQ( "(no exception)", thrownMessage<lua::LuaException>( [&]() {sandbox.run(stalledOnce.data(), static_cast<int>(stalledOnce.size()), "settings", &settings);} ) );
	EXPECT_EQ( 0.5f, settings.getNumber("volume") );
	// A text that costs every time it runs is still stopped.
	EXPECT_EQ( "level: stopped after running for more than 100 milliseconds",
		thrownMessage<lua::LuaException>( [&]() {sandbox.run(comparing.data(), static_cast<int>(comparing.size()), "level", &costly);} ) );

	lua::LuaSandbox levels( state, 1000000000, 32u << 20, 1000 );
	lua::LuaTable level( state );
	EXPECT_EQ( "level: stopped after running for more than 100 milliseconds",
		thrownMessage<lua::LuaException>( [&]() {levels.run(stalledOnce.data(), static_cast<int>(stalledOnce.size()), "level", &level);} ) );
}

TEST( LuaSandboxTest, TheRunsOfOneSandboxShareItsTimeAndInstructions )
{
	const std::string counting = "n = 0 while true do n = n + 1 end";
	const std::string comparing = "local a = '\\0' for i = 1, 19 do a = a .. a end while true do if a < a then end end";
	// A comment makes a text long enough to have all that is left.
	const std::string padding = "\n--" + std::string( lua::LuaSandbox::MAX_TEXT_BYTES / 2, '-' );
	std::string honest = "world = {";
	for ( int i = 0; i < 30000; ++i )
		honest += "{ x = 1.5, y = 2 },";
	honest += "}";
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	auto run = []( lua::LuaSandbox& sandbox, lua::LuaTable& env, const std::string& text ) {
		return thrownMessage<lua::LuaException>( [&]() {sandbox.run(text.data(), static_cast<int>(text.size()), "level", &env);} );
	};

	// Short costly texts one after the other each spend a tenth, and an honest one after them still reads.
	lua::LuaSandbox instructions( state, 10000000, 32u << 20, 600000 );
	for ( int i = 0; i < 3; ++i )
	{
		lua::LuaTable env( state );
		EXPECT_EQ( "level: stopped after more than 1000000 instructions", run(instructions, env, counting) ) << i;
		EXPECT_GE( 250001.f, env.getNumber("n") ) << "four instructions a round";
	}
	lua::LuaTable world( state );
	EXPECT_EQ( "(no exception)", run(instructions, world, honest) );
	EXPECT_EQ( 30000, world.getTable("world").size() );

	// So with the thread's time: a second of it, a tenth a short text.
	lua::LuaSandbox time( state, 1000000000, 32u << 20, 1000 );
	for ( int i = 0; i < 3; ++i )
	{
		lua::LuaTable env( state );
		EXPECT_EQ( "level: stopped after running for more than 100 milliseconds", run(time, env, comparing) ) << i;
	}

	// A text long enough to spend all of it leaves nothing to the texts after it.
	lua::LuaSandbox whole( state, 10000000, 32u << 20, 600000 );
	lua::LuaTable first( state ), second( state );
	EXPECT_EQ( "level: stopped after more than 10000000 instructions", run(whole, first, counting + padding) );
	EXPECT_EQ( "level: not run: the texts read before it spent the time and instructions they share", run(whole, second, "x = 1") );
	EXPECT_EQ( 0, second.size() );

	// Unless the texts after it keep their shares: each of them has its tenth.
	lua::LuaSandbox kept( state, 10000000, 32u << 20, 600000 );
	kept.keepSharesFor( 3 );
	lua::LuaTable costly( state ), honestAfter( state ), last( state );
	EXPECT_EQ( "level: stopped after more than 8000000 instructions", run(kept, costly, counting + padding) );
	EXPECT_EQ( "(no exception)", run(kept, honestAfter, "x = 1") );
	EXPECT_EQ( 1.f, honestAfter.getNumber("x") );
	EXPECT_EQ( "level: stopped after more than 1000000 instructions", run(kept, last, counting) );
}
