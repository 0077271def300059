// Script calls into native code: a method registered through the typed dispatcher
// against a plain lua_CFunction doing the same work. Compare the two "calls" rates.
#include <lua/LuaObject.h>
#include <lua/LuaRawMethodDispatcher.h>
#include <lua.h>
#include <lauxlib.h>
#include <benchmark/benchmark.h>
#include <cstring>

namespace
{

const int CALLS_PER_LOOP = 10000;

// A script object whose add3 method is reached from Lua through LuaRawMethodDispatcher, which
// gives the typed call path being measured.
class Adder :
	public lua::LuaObject
{
public:
	explicit Adder( lua::LuaState* state ) :
		lua::LuaObject( state )
	{
		lua::LuaFunctor functor( this, &Adder::add3 );
		registerClosure( "add3", &functor, lua::LuaRawMethodDispatcher<Adder, decltype(&Adder::add3)>::dispatch );
	}

	float add3( float a, float b, float c )		{return a + b + c;}
};

int plainAdd3( lua_State* lua )
{
	// luaL_checknumber raises a Lua error on a non-number argument, and the single pushed sum is
	// the one result returned.
	float a = static_cast<float>( luaL_checknumber(lua, 1) );
	float b = static_cast<float>( luaL_checknumber(lua, 2) );
	float c = static_cast<float>( luaL_checknumber(lua, 3) );
	lua_pushnumber( lua, a + b + c );
	return 1;
}

// Each function copies the callee into a local before its loop, so the n timed calls don't include
// a global or table lookup; both pass the arguments (i, 2, 3).
const char* const LOOPS =
	"function viaDispatcher( n ) local f = adder.add3 local s = 0 for i = 1, n do s = f( i, 2, 3 ) end return s end\n"
	"function viaPlain( n ) local f = plainAdd3 local s = 0 for i = 1, n do s = f( i, 2, 3 ) end return s end\n";

void runLoop( benchmark::State& bench, const char* function )
{
	// A fresh state per benchmark; all setup happens before the timed loop, and each iteration
	// runs one script call of 10000 native calls.
	lua::LuaState state;
	Adder adder( &state );
	state.globals().setTable( "adder", adder );
	lua_register( state.handle(), "plainAdd3", plainAdd3 );
	state.compile( LOOPS, static_cast<int>(std::strlen(LOOPS)), "bench.lua", nullptr );
	for ( auto _ : bench )
	{
		lua_getglobal( state.handle(), function );
		state.pushNumber( static_cast<float>(CALLS_PER_LOOP) );
		state.call( 1, 1 );
		benchmark::DoNotOptimize( lua_tonumber(state.handle(), -1) );
		// Popping the result keeps the Lua stack the same size from one iteration to the next.
		state.pop( 1 );
	}
	// kIsRate divides the total, iterations x 10000, by elapsed time, so the counter reads as
	// native calls per second.
	bench.counters["calls"] = benchmark::Counter( static_cast<double>(bench.iterations()) * CALLS_PER_LOOP,
		benchmark::Counter::kIsRate );
}

void BM_RawMethodDispatcher( benchmark::State& bench )		{runLoop( bench, "viaDispatcher" );}
void BM_PlainCFunction( benchmark::State& bench )			{runLoop( bench, "viaPlain" );}

} // namespace

BENCHMARK( BM_RawMethodDispatcher );
BENCHMARK( BM_PlainCFunction );
