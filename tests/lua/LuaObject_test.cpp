// Script objects: their table, typed and stack-reading dispatch, calls by name, and
// what scripts and native callers see when something fails.
#include <lua/LuaObject.h>
#include <lua/LuaRawMethodDispatcher.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <gtest/gtest.h>
#include <lua.h>
#include <cstring>
#include <memory>
#include <string>
#include <ErrorText.h>
#include <StringText.h>

using lua::LuaException;
using lua::LuaFunctor;
using lua::LuaObject;
using lua::LuaRawMethodDispatcher;
using lua::LuaState;


namespace
{


// A script object whose methods cover each argument and result type the typed dispatcher handles,
// native failures, a call back into scripts, and one method that reads the stack itself; calls
// logs each take in call order.
class Probe :
	public LuaObject
{
public:
	std::string	calls;

	explicit Probe( LuaState* state ) :
		LuaObject( state )
	{
		// Each add registers a method for typed dispatch, which checks and converts the arguments
		// before calling it.
		add( "take", &Probe::take );
		add( "add3", &Probe::add3 );
		add( "negate", &Probe::negate );
		add( "nulText", &Probe::nulText );
		add( "emptyTable", &Probe::emptyTable );
		add( "pairTable", &Probe::pairTable );
		add( "fail", &Probe::fail );
		add( "runOutOfMemory", &Probe::runOutOfMemory );
		add( "callScript", &Probe::callScript );
		// sum is registered through registerLuaMethod and gets the interpreter state, reading its
		// arguments itself.
		registerLuaMethod( "sum", this, &Probe::sum );
	}

	void take( lang::String name, float value )
	{
		// The float is cut to an int for the log, so take('a', 1) logs "a=1;".
		calls += std::string( name.c_str() ) + "=" + std::to_string( static_cast<int>(value) ) + ";";
	}

	float add3( float a, float b, float c )			{return a + b + c;}
	bool negate( bool value )						{return !value;}
	lua::LuaTable emptyTable()						{return lua::LuaTable();}

	lang::String nulText()
	{
		lang::String text;
		// Five characters with a NUL inside; the test expects scripts to end up with "ab".
		text.assign( "ab\0cd", 5 );
		return text;
	}

	lua::LuaTable pairTable()
	{
		// Table created in this object's interpreter, with x = 1.
		lua::LuaTable table( luaState() );
		table.setNumber( "x", 1 );
		return table;
	}

	void fail( lang::String message )
	{
		// Throws a lang::Exception whose text the tests expect scripts and native callers to
		// receive as "native: " plus the message.
		lang::throwError( lang::Exception(lang::Format("native: {0}", message)) );
	}

	void runOutOfMemory()							{lang::throw_OutOfMemoryException();}

	// Calls a script function by name from inside a native method, so a failure can pass through
	// script, native, script and native code in turn.
	void callScript( lang::String name )			{call( name.c_str() );}

	int sum( LuaState* state )
	{
		float total = 0;
		// Lua stack positions start at 1, and on entry top() is the argument count.
		for ( int i = 1; i <= state->top(); ++i )
			total += state->toNumber( i );
		state->pushNumber( total );
		// After the total is pushed top() is one higher, so subtracting 1 gives the argument
		// count: sum(1, 2, 3) has top 3, pushes 6, then pushes 4 - 1 = 3.
		state->pushNumber( static_cast<float>(state->top() - 1) );
		// Two results: the total, then the count.
		return 2;
	}

private:
	// Binds this object and the method into a LuaFunctor and registers it with the dispatcher made
	// for Probe and that method type.
	template <class M> void add( const char* name, M method )
	{
		LuaFunctor functor( this, method );
		registerClosure( name, &functor, LuaRawMethodDispatcher<Probe, M>::dispatch );
	}
};


class LuaObjectTest : public ::testing::Test
{
protected:
	// Declared before probe so that probe is destroyed first, while the interpreter still exists.
	LuaState state;
	// A unique_ptr so a test can destroy the object while scripts still hold its methods.
	std::unique_ptr<Probe> probe {new Probe( &state )};

	LuaObjectTest()
	{
		// Scripts reach the object as the global probe.
		state.globals().setTable( "probe", *probe );
	}

	void run( const std::string& text )
	{
		// Compiles and runs the chunk as test.lua with no object environment; that name appears in
		// the call stacks the errors carry.
		state.compile( text.c_str(), static_cast<int>(text.size()), "test.lua", nullptr );
	}

	std::string errorOf( const std::string& text )
	{
		// The message of the LuaException that running the text throws.
		return thrownMessage<LuaException>( [&] {run( text );} );
	}

	std::string global( const char* name )
	{
		return textOf( state.globals().getString(name) );
	}
};


TEST_F( LuaObjectTest, TableHoldsTheObjectTheGlobalsAndItself )
{
	run( "selfIsThis = rawequal( probe.this, probe )\n"
		 "globalsAreG = rawequal( probe._G, _G )\n"
		 "objectType = type( probe[0] )" );
	EXPECT_TRUE( state.globals().getBoolean("selfIsThis") );
	EXPECT_TRUE( state.globals().getBoolean("globalsAreG") );
	EXPECT_EQ( "userdata", global("objectType") );
	// Pushes the object's table and reads index 0 raw; the userdata there is the Probe's own
	// address.
	lua_State* L = state.handle();
	LuaState::pushTable( L, probe.get() );
	lua_rawgeti( L, -1, 0 );
	EXPECT_EQ( static_cast<void*>(probe.get()), lua_touserdata(L, -1) );
	// Pops the userdata and the table so the stack is empty again.
	state.pop( 2 );
}

TEST_F( LuaObjectTest, TypedDispatchReadsArgumentsStrictly )
{
	struct Case { const char* call; std::string expected; };
	// Arguments are read strictly: the string '1' is not converted to a number, and a missing
	// argument is reported as INVALID. Each error names the argument's stack position and ends
	// with the script call stack.
	const Case cases[] =
	{
		{"probe.take( 'a', '1' )", "Excepted type NUMBER at stack position 2 but found STRING\nCall stack:\ntest.lua(1)\n(end)\n"},
		{"probe.take( 'a' )", "Excepted type NUMBER at stack position 2 but found INVALID\nCall stack:\ntest.lua(1)\n(end)\n"},
		{"probe.take( 1, 2 )", "Excepted type STRING at stack position 1 but found NUMBER\nCall stack:\ntest.lua(1)\n(end)\n"},
		// The colon form passes the table first.
		{"probe:take( 'a', 1 )", "Excepted type STRING at stack position 1 but found TABLE\nCall stack:\ntest.lua(1)\n(end)\n"},
		{"probe.negate( nil )", "Excepted type BOOLEAN at stack position 1 but found NIL\nCall stack:\ntest.lua(1)\n(end)\n"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.call );
		EXPECT_EQ( c.expected, errorOf(c.call) );
		// No failing call reached take, and each failure left the stack empty.
		EXPECT_EQ( "", probe->calls );
		EXPECT_EQ( 0, state.top() );
	}
	// A surplus argument is ignored.
	run( "probe.take( 'a', 1, true )\nprobe.take( 'b', 2 )" );
	EXPECT_EQ( "a=1;b=2;", probe->calls );
}

TEST_F( LuaObjectTest, TypedDispatchPushesResults )
{
	// 1 + 2 + 3.5 gives 6.5; an empty LuaTable reaches the script as nil; sum returns total and
	// count as two values.
	run( "sum3 = probe.add3( 1, 2, 3.5 )\n"
		 "negated = probe.negate( false )\n"
		 "text = probe.nulText()\n"
		 "emptyIsNil = probe.emptyTable() == nil\n"
		 "pairX = probe.pairTable().x\n"
		 "total, count = probe.sum( 1, 2, 3 )" );
	lua::LuaTable& g = state.globals();
	EXPECT_EQ( 6.5f, g.getNumber("sum3") );
	EXPECT_TRUE( g.getBoolean("negated") );
	// Only the part before the NUL is read back.
	EXPECT_EQ( "ab", global("text") );
	EXPECT_TRUE( g.getBoolean("emptyIsNil") );
	EXPECT_EQ( 1.f, g.getNumber("pairX") );
	EXPECT_EQ( 6.f, g.getNumber("total") );
	EXPECT_EQ( 3.f, g.getNumber("count") );
}

TEST_F( LuaObjectTest, MethodsAreGlobalsOfAChunkInTheObjectsEnvironment )
{
	const char* text = "take( 'env', 4 )\nfunction onEvent( name, n, flag ) take( name, n ) seen = flag end";
	// Compiled with the probe as its environment: take resolves to the probe's method without a
	// prefix, and the function onEvent and the global seen land in the probe's table.
	state.compile( text, static_cast<int>(std::strlen(text)), "object.lua", probe.get() );
	// Calls the script function by name with a String, a float and a bool; 7.f is logged as 7.
	probe->call( "onEvent", lang::String("ev"), 7.f, true );
	EXPECT_EQ( "env=4;ev=7;", probe->calls );
	EXPECT_TRUE( probe->getBoolean("seen") );
	EXPECT_EQ( 0, state.top() );
}

TEST_F( LuaObjectTest, NativeExceptionTextReachesScriptsAndNativeCallers )
{
	// pcall catches the native failure and gets its text unchanged.
	run( "ok, message = pcall( probe.fail, 'inside' )" );
	EXPECT_FALSE( state.globals().getBoolean("ok") );
	EXPECT_EQ( "native: inside", global("message") );

	// Uncaught, the text reaches the native caller as is, without the call stack that type errors
	// append.
	EXPECT_EQ( "native: outside", errorOf("probe.fail( 'outside' )") );
	EXPECT_EQ( 0, state.top() );

	// A failed allocation has no text of its own; the script still learns what failed.
	EXPECT_EQ( "Out of memory", errorOf("probe.runOutOfMemory()") );

	// Through native code and scripts in turn: the innermost text arrives unchanged.
	const char* text = "function inner() fail( 'nested' ) end";
	state.compile( text, static_cast<int>(std::strlen(text)), "object.lua", probe.get() );
	// A native call into a script that fails in native code: the innermost text arrives unchanged
	// whether the outer call came from a script or from native code.
	EXPECT_EQ( "native: nested", errorOf("probe.callScript( 'inner' )") );
	EXPECT_EQ( "native: nested", thrownMessage<LuaException>([&] {probe->call( "inner" );}) );
	EXPECT_EQ( 0, state.top() );
}

TEST_F( LuaObjectTest, InterpreterStaysUsableAfterManyFailedDispatches )
{
	// Repeats failures from native exceptions and from type errors; if either left values on the
	// stack or broke the interpreter, a later round or the final call would show it.
	for ( int i = 0; i < 300; ++i )
	{
		ASSERT_EQ( "native: x", errorOf("probe.fail( 'x' )") );
		// take with no arguments must throw every time; any message will do.
		ASSERT_NE( "(no exception)", errorOf("probe.take()") );
	}
	run( "probe.take( 'after', 1 )" );
	EXPECT_EQ( "after=1;", probe->calls );
	EXPECT_EQ( 0, state.top() );
}

TEST_F( LuaObjectTest, CallByNameOfAMissingFunction )
{
	// No script function has that name: the interpreter's own error, with no call stack to add.
	EXPECT_EQ( "attempt to call a nil value (call stack not available)",
		thrownMessage<LuaException>([&] {probe->call( "noSuchFunction" );}) );
	EXPECT_EQ( 0, state.top() );
}

TEST_F( LuaObjectTest, MethodsOfADestroyedObjectRaiseAScriptError )
{
	run( "kept = probe.take" );
	// The script still holds the method in kept after the object is gone.
	probe.reset();
	EXPECT_EQ( "Script method called after its native object was destroyed\nCall stack:\ntest.lua(1)\n(end)\n",
		errorOf("kept( 'a', 1 )") );
	// The same failure can also be caught by pcall.
	run( "ok = pcall( probe.take, 'a', 1 )" );
	EXPECT_FALSE( state.globals().getBoolean("ok") );
	EXPECT_EQ( 0, state.top() );
}

TEST_F( LuaObjectTest, NativeCallsFromACoroutineFindTheirState )
{
	// sum(5, 2) gives total 7 and count 2; the coroutine yields 7, then on resume logs "co=2;" and
	// returns add3(1, 1, 1) = 3. The second coroutine fails in take, and resume returns false with
	// the error text.
	run( "co = coroutine.create( function( a ) local s, n = probe.sum( a, 2 ) coroutine.yield( s ) probe.take( 'co', n ) return probe.add3( 1, 1, 1 ) end )\n"
		 "ok1, first = coroutine.resume( co, 5 )\n"
		 "ok2, second = coroutine.resume( co )\n"
		 "co2 = coroutine.create( function() probe.take( 'x' ) end )\n"
		 "ok3, message = coroutine.resume( co2 )" );
	lua::LuaTable& g = state.globals();
	EXPECT_TRUE( g.getBoolean("ok1") );
	EXPECT_EQ( 7.f, g.getNumber("first") );
	EXPECT_TRUE( g.getBoolean("ok2") );
	EXPECT_EQ( 3.f, g.getNumber("second") );
	EXPECT_EQ( "co=2;", probe->calls );
	EXPECT_FALSE( g.getBoolean("ok3") );
	// The error text starts with the type error; what follows is not checked.
	EXPECT_EQ( 0u, global("message").find("Excepted type NUMBER at stack position 2 but found INVALID") );
	EXPECT_EQ( 0, state.top() );
}

TEST_F( LuaObjectTest, LaterRegistrationReplacesEarlier )
{
	LuaFunctor functor( probe.get(), &Probe::negate );
	// Registers negate under the name add3, which the constructor already used.
	probe->registerClosure( "add3", &functor, LuaRawMethodDispatcher<Probe, decltype(&Probe::negate)>::dispatch );
	run( "result = probe.add3( true )" );
	// The later registration wins: add3(true) now returns the boolean false.
	EXPECT_TRUE( state.globals().isBoolean("result") );
	EXPECT_FALSE( state.globals().getBoolean("result") );
}


} // namespace
