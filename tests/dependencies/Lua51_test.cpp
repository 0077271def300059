// The interpreter as the engine configures it: float numbers, C++ exceptions for errors,
// and no debug library.
#include <lua.h>
#include <lauxlib.h>
#include <lualib.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <TempFolder.h>


namespace
{


struct ScriptPanic : std::runtime_error
{
	using std::runtime_error::runtime_error;
};

// Lua calls the panic function on an error outside any protected call; throwing here
// unwinds out of lua_call, which only works because the library is built as C++.
int throwingPanic( lua_State* L )
{
	const char* message = lua_tostring( L, -1 );
	throw ScriptPanic( message ? message : "(error object is not a string)" );
}

class Lua51Test : public ::testing::Test
{
protected:
	lua_State* L = luaL_newstate();

	Lua51Test()
	{
		luaL_openlibs( L );
		lua_atpanic( L, throwingPanic );
	}

	~Lua51Test() override
	{
		lua_close( L );
	}

	// Runs a chunk in protected mode and returns its one result as a string.
	std::string run( const char* chunk )
	{
		if ( luaL_loadstring( L, chunk ) != 0 || lua_pcall( L, 0, 1, 0 ) != 0 )
		{
			std::string error = lua_tostring( L, -1 );
			lua_pop( L, 1 );
			ADD_FAILURE() << chunk << ": " << error;
			return error;
		}
		std::string result = lua_isstring( L, -1 ) ? lua_tostring( L, -1 ) : luaL_typename( L, -1 );
		lua_pop( L, 1 );
		return result;
	}
};

static_assert( sizeof( lua_Number ) == sizeof( float ), "script numbers are floats" );

TEST_F( Lua51Test, NumbersAreFloatsWrittenWithSixDigits )
{
	struct Case { const char* chunk; const char* result; };
	const Case cases[] = {
		{ "return tostring(1/3)", "0.333333" },
		{ "return tostring(16777217 == 16777216)", "true" },
		{ "return string.format('%d', tonumber('16777217'))", "16777216" },
		{ "return tostring(16777216)", "1.67772e+07" },
		{ "return tostring(0.1 + 0.2 == 0.3)", "true" },
		{ "return tostring(1e39)", "inf" },
		{ "return tostring(2^10)", "1024" },
		{ "return tostring(-7 % 3)", "2" },
		{ "return tostring(5.5 % 2)", "1.5" },
		{ "return tostring(0x10)", "16" },
		{ "return string.format('%d', 7.9)", "7" },
		{ "return tostring(math.floor(-2.5))", "-3" },
		{ "local t = {} t[3] = 'x' return t[6/2]", "x" },
		{ "local n = 0 for i = 1, 2, 0.5 do n = n + 1 end return tostring(n)", "3" },
		{ "return tostring(#{ 10, 20, 30 })", "3" },
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.result, run( c.chunk ) ) << c.chunk;
}

TEST_F( Lua51Test, ReadsNumbersFromFilesAsFloats )
{
	TempFolder temp;
	ASSERT_FALSE( temp.path().empty() );
	temp.write( "numbers.txt", "3.25 16777217\n" );

	lua_pushstring( L, temp.file( "numbers.txt" ).c_str() );
	lua_setglobal( L, "path" );
	EXPECT_EQ( "3.25 16777216", run(
		"local f = io.open(path) local a, b = f:read('*n', '*n') f:close()"
		" return a .. ' ' .. string.format('%d', b)" ) );
}

TEST_F( Lua51Test, OpensEveryLibraryButDebug )
{
	EXPECT_EQ( "table table table table table table", run(
		"return type(package) .. ' ' .. type(table) .. ' ' .. type(io) .. ' ' .."
		" type(os) .. ' ' .. type(string) .. ' ' .. type(math)" ) );
	EXPECT_EQ( "nil", run( "return type(debug)" ) );
}

TEST_F( Lua51Test, UnprotectedErrorUnwindsAsCppException )
{
	ASSERT_EQ( 0, luaL_loadstring( L, "error('boom from script')" ) );
	try
	{
		lua_call( L, 0, 0 );
		FAIL() << "lua_call returned after an error";
	}
	catch ( const ScriptPanic& e )
	{
		EXPECT_NE( std::string::npos, std::string( e.what() ).find( "boom from script" ) ) << e.what();
	}
}

int failingNative( lua_State* L )
{
	return luaL_error( L, "native failure %d", 42 );
}

TEST_F( Lua51Test, ErrorOfNativeFunctionUnwindsAsCppException )
{
	lua_pushcfunction( L, failingNative );
	try
	{
		lua_call( L, 0, 0 );
		FAIL() << "lua_call returned after an error";
	}
	catch ( const ScriptPanic& e )
	{
		EXPECT_STREQ( "native failure 42", e.what() );
	}
}

struct SetOnDestruction
{
	bool& flag;
	~SetOnDestruction() { flag = true; }
};

bool g_destructorRan = false;

// A script error raised from native code must run the destructors of that code's
// locals on its way out; a longjmp-based build would skip them.
int failingNativeWithLocal( lua_State* L )
{
	SetOnDestruction guard{ g_destructorRan };
	return luaL_error( L, "native failure with a local" );
}

TEST_F( Lua51Test, ScriptPcallCatchesErrorsAndNativeLocalsAreDestroyed )
{
	g_destructorRan = false;
	lua_register( L, "failingNative", failingNativeWithLocal );
	EXPECT_EQ( "false native failure with a local",
		run( "local ok, message = pcall(failingNative) return tostring(ok) .. ' ' .. message" ) );
	EXPECT_TRUE( g_destructorRan );
	EXPECT_EQ( "false x", run( "local ok, message = pcall(error, 'x', 0) return tostring(ok) .. ' ' .. message" ) );
	EXPECT_EQ( "after", run( "pcall(error, 'ignored') return 'after'" ) );
}


} // namespace
