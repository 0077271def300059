// The interpreter state: libraries, error texts and traces, strict readers, chunks.
#include <lua/LuaState.h>
#include <lua/LuaStackRestore.h>
#include <io/ByteArrayInputStream.h>
#include <gtest/gtest.h>
#include <lua.h>
#include <lauxlib.h>
#include <functional>
#include <cstring>
#include <string>
#include <ErrorText.h>
#include <StringText.h>

using lua::LuaException;
using lua::LuaState;


namespace
{


// Line numbers of this chunk appear in the expected traces.
const char* const GAME_LOGIC =
	"function fail( value ) error( value ) end\n"                        // 1
	"function twice() fail( 'two levels' ) end\n"                         // 2
	"function deep( n ) if n == 0 then error( 'deep' ) end deep( n - 1 ) end\n" // 3
	"function withLevel() error( 'msg', 2 ) end\n"                        // 4
	"function broken() local t = nil; return t.x end\n"                   // 5
	"function ok() okCalls = (okCalls or 0) + 1 end\n";                   // 6

class LuaStateTest : public ::testing::Test
{
protected:
	LuaState state;

	LuaStateTest()
	{
		run( GAME_LOGIC, "gamelogic.lua" );
	}

	// Compiles and runs the text with no environment, so its globals land in the state's own
	// global table. Any compile or run error leaves as a LuaException.
	void run( const std::string& text, const char* name = "chunk" )
	{
		state.compile( text.c_str(), static_cast<int>(text.size()), name, nullptr );
	}

	// Gives the message of the LuaException that running the text throws, or "(no exception)" when
	// it runs through.
	std::string errorOf( const std::string& text )
	{
		return thrownMessage<LuaException>( [&] {run( text );} );
	}

	/** Calls the global function with one value made by the Lua expression arg. */
	std::string callError( const char* function, const char* arg = nullptr )
	{
		return thrownMessage<LuaException>( [&]
		{
			// Whether state.call returns or throws, the stack is meant to be back at the height it
			// had before the lambda, which expectUsable then checks.
			lua::LuaStackRestore restore( &state );
			lua_State* L = state.handle();
			lua_getglobal( L, function );
			if ( arg )
			{
				// The argument is built by compiling "return " followed by the expression and
				// calling that chunk for one result. For arg "'boom'" this leaves the string boom
				// just above the function.
				luaL_loadstring( L, (std::string("return ") + arg).c_str() );
				lua_call( L, 0, 1 );
			}
			// One argument when an expression was pushed, none otherwise. No results are kept.
			state.call( arg ? 1 : 0, 0 );
		} );
	}

	/** After a failure the same state runs a new call, and the stack top is where it was. */
	void expectUsable( int top )
	{
		EXPECT_EQ( top, state.top() );
		// The fixture's state lives through all cases of a test, so okCalls keeps growing across
		// calls of expectUsable; hence at least two rather than exactly two.
		run( "ok()" );
		run( "ok()" );
		lua_getglobal( state.handle(), "okCalls" );
		EXPECT_GE( lua_tonumber(state.handle(), -1), 2 );
		state.pop( 1 );
		EXPECT_EQ( top, state.top() );
	}
};


// The assert fails the run if any of string, table, io, os, math or require is missing, while the
// global debug must be absent.
TEST_F( LuaStateTest, OpensTheLibrariesButNotDebugAndReplacesError )
{
	run( "assert( type(string.format) == 'function' and type(table.insert) == 'function' and "
		 "type(io.write) == 'function' and type(os.time) == 'function' and type(math.floor) == 'function' and "
		 "type(require) == 'function' )\n"
		 "hasDebug = debug ~= nil" );
	lua_getglobal( state.handle(), "hasDebug" );
	EXPECT_FALSE( lua_toboolean(state.handle(), -1) );
	state.pop( 1 );
	EXPECT_EQ( 0, state.top() );
}

TEST_F( LuaStateTest, ErrorTextsCarryTheScriptTrace )
{
	struct Case { const char* function; const char* arg; std::string expected; };
	// The expected text for the 2100-character message, which comes back cut to its first 1999
	// characters with no trace.
	const std::string longText( 2100, 'a' );
	const Case cases[] =
	{
		{"fail", "'boom'", "boom\nCall stack:\ngamelogic.lua(1)\n(end)\n"},
		{"twice", nullptr, "two levels\nCall stack:\ngamelogic.lua(1)\ngamelogic.lua(2)\n(end)\n"},
		// The first argument is the message, not the level after it.
		{"withLevel", nullptr, "msg\nCall stack:\ngamelogic.lua(4)\n(end)\n"},
		{"fail", "12.5", "12.5\nCall stack:\ngamelogic.lua(1)\n(end)\n"},
		{"fail", "nil", "\nCall stack:\ngamelogic.lua(1)\n(end)\n"},
		{"fail", "{}", "\nCall stack:\ngamelogic.lua(1)\n(end)\n"},
		{"fail", "'{0} {1,x} \\\\ {'", "{0} {1,x} \\ {\nCall stack:\ngamelogic.lua(1)\n(end)\n"},
		// Too long for the buffer: cut, and no room left for a trace.
		{"fail", "string.rep('a', 2100)", longText.substr( 0, 1999 )},
		// An error of the interpreter itself has no trace.
		{"broken", nullptr, "[string \"gamelogic.lua\"]:5: attempt to index local 't' (a nil value) (call stack not available)"},
	};
	// Every case runs on the same state, so each one also proves that the failure before it left
	// the interpreter usable.
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.function );
		int top = state.top();
		EXPECT_EQ( c.expected, callError(c.function, c.arg) );
		expectUsable( top );
	}
}

TEST_F( LuaStateTest, TraceListsTenLevelsOfADeepError )
{
	std::string message = callError( "deep", "12" );
	std::string lines;
	for ( int i = 0; i < 10; ++i )
		lines += "gamelogic.lua(3)\n";
	EXPECT_EQ( "deep\nCall stack:\n" + lines + "(end)\n", message );
	expectUsable( 0 );
}

// 1990 characters of b plus the 9 of "\nCall sta" make 1999, the same length the long message is
// cut to, so the trace is cut off mid-word.
TEST_F( LuaStateTest, ErrorTextNearTheLimitGetsAPartialTrace )
{
	std::string message = callError( "fail", "string.rep('b', 1990)" );
	EXPECT_EQ( 1999u, message.size() );
	EXPECT_EQ( std::string(1990, 'b') + "\nCall sta", message );
}

// Even when a script catches the error with pcall, the message already carries the trace built
// where the error was raised: the failing function, pcall's C frame shown as "=[C](-1)", and the
// calling chunk.
TEST_F( LuaStateTest, ScriptPcallCatchesErrorWithItsText )
{
	run( "okCall, message = pcall( fail, 'caught' )" );
	lua_getglobal( state.handle(), "message" );
	EXPECT_STREQ( "caught\nCall stack:\ngamelogic.lua(1)\n=[C](-1)\nchunk(1)\n(end)\n", lua_tostring(state.handle(), -1) );
	state.pop( 1 );
}

TEST_F( LuaStateTest, ManyFailedCallsLeaveTheInterpreterAtItsBaseLevel )
{
	// Without unwinding, every failure would leave call records behind and the
	// interpreter would soon report a stack overflow.
	for ( int i = 0; i < 500; ++i )
		ASSERT_NE( "(no exception)", callError("deep", "5") );
	expectUsable( 0 );
}

// A syntax error gets the "Error while compiling Lua:" prefix. A run-time error gets none but ends
// in "(call stack not available)". An environment reference that holds no table is refused as a
// NIL found where a TABLE was expected.
TEST_F( LuaStateTest, CompileErrors )
{
	EXPECT_EQ( "Error while compiling Lua: [string \"chunk\"]:1: '=' expected near 'error'", errorOf("syntax error here") );
	lua::LuaTable empty;
	EXPECT_EQ( "Excepted type TABLE at stack position -1 but found NIL (call stack not available)",
		thrownMessage<LuaException>([&] {state.compile("x = 1", 5, "chunk", &empty);}) );
	EXPECT_EQ( "[string \"chunk\"]:1: attempt to call global 'missing' (a nil value) (call stack not available)",
		errorOf("missing()") );
	expectUsable( 0 );
}

// The chunk's global assignment goes into env, and the state's own global of that name stays nil.
TEST_F( LuaStateTest, CompileRunsInTheGivenEnvironment )
{
	lua::LuaTable env( &state );
	state.compile( "answer = 42", 11, "chunk", &env );
	EXPECT_EQ( 42.f, env.getNumber("answer") );
	lua_getglobal( state.handle(), "answer" );
	EXPECT_TRUE( lua_isnil(state.handle(), -1) );
	state.pop( 1 );
}

// About four hundred lines read from a stream whose whole length is given by available(). An empty
// stream of length zero compiles without error and leaves nothing on the stack.
TEST_F( LuaStateTest, CompileFromStreamInPieces )
{
	std::string text = "total = 0\n";
	for ( int i = 0; i < 400; ++i )
		text += "total = total + 1\n";
	io::ByteArrayInputStream in( text.data(), static_cast<int>(text.size()) );
	state.compile( &in, in.available(), "stream.lua", nullptr );
	EXPECT_EQ( 400.f, state.globals().getNumber("total") );

	io::ByteArrayInputStream empty;
	state.compile( &empty, 0, "empty.lua", nullptr );
	EXPECT_EQ( 0, state.top() );
}

// Stack slot 1 holds the string "12" and slot 2 nil. isNumber accepts the string as convertible,
// but toNumber refuses anything that is not really a number. Position 3, above the top, reports
// INVALID, and later a number at 3 passes isString but fails toString.
TEST_F( LuaStateTest, StrictReadersRefuseConversions )
{
	// Removes the pushed values when the test ends, whatever the readers throw.
	lua::LuaStackRestore restore( &state );
	state.pushString( "12" );
	state.pushNil();
	EXPECT_TRUE( state.isNumber(1) );
	struct Case { std::function<void()> read; const char* expected; };
	const Case cases[] =
	{
		{[&] {state.toNumber( 1 );}, "Excepted type NUMBER at stack position 1 but found STRING (call stack not available)"},
		{[&] {state.toBoolean( 2 );}, "Excepted type BOOLEAN at stack position 2 but found NIL (call stack not available)"},
		{[&] {state.toString( 3 );}, "Excepted type STRING at stack position 3 but found INVALID (call stack not available)"},
		{[&] {state.toTable( -1 );}, "Excepted type TABLE at stack position -1 but found NIL (call stack not available)"},
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.expected, thrownMessage<LuaException>(c.read) );
	state.pushNumber( 3 );
	EXPECT_EQ( "Excepted type STRING at stack position 3 but found NUMBER (call stack not available)",
		thrownMessage<LuaException>([&] {state.toString( 3 );}) );
	EXPECT_TRUE( state.isString(3) );
	EXPECT_EQ( 3, state.top() );
}

// "ab\0cd" arrives in Lua as "ab". The 255- and 256-character strings come through whole on either
// side of that length.
TEST_F( LuaStateTest, PushStringStopsAtTheFirstNul )
{
	lang::String withNul;
	withNul.assign( "ab\0cd", 5 );
	const std::string long255( 255, 'x' ), long256( 256, 'y' );
	const struct { lang::String text; std::string expected; } cases[] =
	{
		{withNul, "ab"},
		{long255.c_str(), long255},
		{long256.c_str(), long256},
	};
	for ( const auto& c : cases )
	{
		state.pushString( c.text );
		size_t len = 0;
		// The length comes from Lua itself, so a NUL kept inside the pushed string would show up
		// in the comparison.
		const char* pushed = lua_tolstring( state.handle(), -1, &len );
		EXPECT_EQ( c.expected, std::string(pushed, len) );
		state.pop( 1 );
	}
}

// The values 0 to 8 name the Lua types in order from NIL to THREAD. Values outside that range,
// such as -1 and 9, give "INVALID".
TEST_F( LuaStateTest, TypeNames )
{
	const char* names[] = {"NIL", "BOOLEAN", "LIGHTUSERDATA", "NUMBER", "STRING", "TABLE", "FUNCTION", "USERDATA", "THREAD"};
	for ( int i = 0; i < 9; ++i )
		EXPECT_STREQ( names[i], LuaState::toString(static_cast<LuaState::Type>(i)) );
	EXPECT_STREQ( "INVALID", LuaState::toString(static_cast<LuaState::Type>(-1)) );
	EXPECT_STREQ( "INVALID", LuaState::toString(static_cast<LuaState::Type>(9)) );
}


} // namespace
