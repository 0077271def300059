// The text form of tables: what is written reads back equal, the layout of the save
// files stays, old texts still read, and what has no text form is refused.
#include <lua/LuaTable.h>
#include <lua/LuaState.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <gtest/gtest.h>
#include <lua.h>
#include <string>
#include <ErrorText.h>
#include <StringText.h>

using lua::LuaException;
using lua::LuaState;
using lua::LuaTable;


namespace
{


// Compares two values recursively, treating NaN as equal to NaN through the a ~= a test. Keys
// named _G in a are skipped, because the writer leaves them out, and the second loop catches keys
// present only in b.
const char* const DEEP_EQUAL =
	"function deepEqual( a, b )\n"
	"  if type(a) ~= 'table' or type(b) ~= 'table' then return a == b or (a ~= a and b ~= b) end\n"
	"  for k, v in pairs(a) do if k ~= '_G' and not deepEqual(v, b[k]) then return false end end\n"
	"  for k in pairs(b) do if a[k] == nil then return false end end\n"
	"  return true\n"
	"end";

// Every test gets a fresh state with deepEqual defined, and texts are written and read through
// in-memory byte streams.
class LuaTableTextTest : public ::testing::Test
{
protected:
	LuaState state;

	LuaTableTextTest()
	{
		run( DEEP_EQUAL );
	}

	void run( const std::string& text )
	{
		state.compile( text.c_str(), static_cast<int>(text.size()), "chunk", nullptr );
	}

	/** The table that the Lua expression gives, also stored as the global "original". */
	LuaTable make( const std::string& expression )
	{
		run( "original = " + expression );
		return state.globals().getTable( "original" );
	}

	// When commas is true, even top-level entries end in a comma, as in "flag = false,". The
	// written bytes are copied into a std::string for comparison.
	std::string write( LuaTable& table, bool commas = false )
	{
		io::ByteArrayOutputStream out;
		table.write( &out, 0, commas );
		return std::string( out.array().data(), out.array().size() );
	}

	// The stream's class name becomes the chunk name in error messages, as in "[string
	// \"ByteArrayInputStream\"]:2".
	void read( LuaTable& table, const std::string& text )
	{
		io::ByteArrayInputStream in( text.data(), static_cast<int>(text.size()) );
		table.read( &in );
	}
};


// The cases cover escapes including NUL and byte 255, sparse number keys, boolean and non-name
// string keys, infinities, NaN and -0.0, and one subtable shared three times. Sharing without a
// cycle is written out and reads back equal.
TEST_F( LuaTableTextTest, WrittenTablesReadBackEqual )
{
	const char* cases[] =
	{
		"{sound = true, score = 1234567, stars = {3, 2, 0}, best = {['12'] = 1200, name = 'ab'}}",
		"{s = 'q\"b\\\\n\\nr\\rz\\0end 1\\0002', t = 'tab\\tx\\255', empty = ''}",
		"{n = {[5] = 'a', [9] = 'b', [1.5] = 1, [true] = 2, ['a b'] = 3, ['end'] = 4, [-3] = 5, ['1'] = 6, ['_x'] = 7}}",
		"{l = {1, 2, x = 3, [4] = 4, [5] = 5}, h = {1, nil, 3}}",
		"{a = 0.1, b = 1e-7, c = 3.4e38, d = -0.0, e = 16777216, f = 1/0, g = -1/0, h = 0/0, pi = math.pi, m = -123456.7}",
		"{e = {}, deep = {{{}}, {{1}}}}",
		"(function() local s = {1, 2} return {a = s, b = {s, s}} end)()",
		"{_G = _G, inner = {_G = 1, v = 2}}",
	};
	for ( const char* expression : cases )
	{
		SCOPED_TRACE( expression );
		LuaTable original = make( expression );
		std::string text = write( original );
		LuaTable copy( &state );
		read( copy, text );
		// The copy is bound to a global so that deepEqual can compare it with "original" inside
		// Lua.
		state.globals().setTable( "copy", copy );
		run( "same = deepEqual( original, copy )" );
		EXPECT_TRUE( state.globals().getBoolean("same") ) << text;
		EXPECT_EQ( 0, state.top() );
	}
}

// Positional values sit on one indented line joined by commas. Keyed entries each end in a comma,
// and a blank line comes before the closing brace. A round million is written as 1e+06, while
// 1234567 keeps all its digits, and minus infinity becomes -1e999. _G keys are left out at every
// level.
TEST_F( LuaTableTextTest, LayoutOfTheSaveFilesStays )
{
	struct Case { const char* expression; bool commas; const char* text; };
	const Case cases[] =
	{
		{"{}", false, ""},
		{"{stars = {3, 2, 0}}", false, "stars = {\n    3,2,0\n}\n"},
		{"{best = {name = 'ab'}}", false, "best = {\n    name = \"ab\",\n\n}\n"},
		{"{n = {1, 2, x = 3}}", false, "n = {\n    1,2,    x = 3,\n\n}\n"},
		{"{e = {}}", false, "e = {\n\n}\n"},
		{"{k = {['12'] = 1200}}", false, "k = {\n    [\"12\"] = 1200,\n\n}\n"},
		{"{score = 1000000}", false, "score = 1e+06\n"},
		{"{x = 0.8}", false, "x = 0.8\n"},
		{"{x = -1/0}", false, "x = -1e999\n"},
		{"{big = 1234567}", false, "big = 1234567\n"},
		{"{s = 'a\"b\\\\c\\nd'}", false, "s = \"a\\\"b\\\\c\\nd\"\n"},
		{"{_G = 5, a = {_G = {}}}", false, "a = {\n\n}\n"},
		{"{flag = false}", true, "flag = false,\n"},
		{"{n = {[2] = 'b'}}", false, "n = {\n    [2] = \"b\",\n\n}\n"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.expression );
		LuaTable table = make( c.expression );
		EXPECT_EQ( c.text, write(table, c.commas) );
	}
}

TEST_F( LuaTableTextTest, TextsOfTheOldWriterStillRead )
{
	// As the earlier writer wrote them: "%g" numbers, positional values read as 1, 2, ...
	LuaTable table( &state );
	read( table,
		"sound = true\nscore = 1e+06\nstars = {\n    3,2,0\n}\n"
		"best = {\n    [\"12\"] = 1200,\n    name = \"ab\",\n\n}\n"
		"n = {\n    1,2,    x = 3,\n\n}\n"
		"sparse = {\n    7,9\n}\nratio = 0.333333\n" );
	// Bound to the global "loaded" so that a single Lua expression can check every value read.
	state.globals().setTable( "loaded", table );
	run( "ok = loaded.sound == true and loaded.score == 1000000 and #loaded.stars == 3 and loaded.stars[3] == 0\n"
		 "  and loaded.best['12'] == 1200 and loaded.best.name == 'ab' and loaded.n[2] == 2 and loaded.n.x == 3\n"
		 "  and loaded.sparse[1] == 7 and loaded.sparse[2] == 9 and math.abs(loaded.ratio - 1/3) < 1e-6" );
	EXPECT_TRUE( state.globals().getBoolean("ok") );
}

// A cycle is refused even when it runs through two levels. Functions, threads and table keys have
// no text form, top-level keys must be plain names, and the whole text is capped at 1048576 bytes.
// Each refusal leaves the stack empty.
TEST_F( LuaTableTextTest, WhatHasNoTextFormIsRefused )
{
	struct Case { const char* expression; const char* message; };
	const Case cases[] =
	{
		{"(function() local t = {} t.self = t return t end)()", "Cannot write a table that contains itself as Lua table text"},
		{"(function() local t = {a = {b = {}}} t.a.b.up = t.a return t end)()", "Cannot write a table that contains itself as Lua table text"},
		{"{f = print}", "Cannot write a value of type FUNCTION as Lua table text"},
		{"{list = {coroutine.create(function() end)}}", "Cannot write a value of type THREAD as Lua table text"},
		{"{inner = {[{}] = 1}}", "Cannot write a key of type TABLE as Lua table text"},
		{"{1, 2}", "Cannot write a top-level entry whose key is not a name, key type NUMBER as Lua table text"},
		{"{['a b'] = 1}", "Cannot write a top-level entry whose key is not a name, key type STRING as Lua table text"},
		// Each level shares its table twice, so the text doubles with every level.
		{"(function() local t = {a0 = {}} for i = 1, 24 do t['a' .. i] = {t['a' .. (i - 1)], t['a' .. (i - 1)]} end return t end)()",
			"Cannot write Lua table text longer than 1048576 bytes"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.expression );
		LuaTable table = make( c.expression );
		EXPECT_EQ( c.message, thrownMessage<LuaException>([&] {write( table );}) );
		EXPECT_EQ( 0, state.top() );
	}
}

TEST_F( LuaTableTextTest, ReadAssignsIntoTheTableAndKeepsTheRest )
{
	LuaTable table = make( "{a = 1, keep = 'k'}" );
	read( table, "a = 2\nb = a + 1\n" );
	EXPECT_EQ( 2.f, table.getNumber("a") );
	EXPECT_EQ( 3.f, table.getNumber("b") );
	EXPECT_EQ( "k", textOf(table.getString("keep")) );

	EXPECT_EQ( "Error while compiling Lua: [string \"ByteArrayInputStream\"]:2: unexpected symbol near '?'",
		thrownMessage<LuaException>([&] {read( table, "a = 5\n?" );}) );
	EXPECT_EQ( 2.f, table.getNumber("a") );
	EXPECT_EQ( 0, state.top() );
}

// Sixty thousand terms compile for longer than the one-second limit, the compile is stopped, and x
// is never assigned.
TEST_F( LuaTableTextTest, ReadStopsACompileThatRunsTooLong )
{
	// A chain of "or" compiles in time that grows with the square of its length.
	std::string chain = "x = true";
	for ( int i = 0; i < 60000; ++i )
		chain += " or true";
	LuaTable table( &state );
	EXPECT_EQ( "ByteArrayInputStream: stopped after compiling for more than 1000 milliseconds",
		thrownMessage<LuaException>([&] {read( table, chain );}) );
	EXPECT_FALSE( table.isBoolean("x") );
	EXPECT_EQ( 0, state.top() );
}

TEST_F( LuaTableTextTest, ReadRefusesPrecompiledChunks )
{
	run( "code = string.dump( function() a = 99 end )" );
	lang::String code = state.globals().getString( "code" );
	lua_getglobal( state.handle(), "code" );
	size_t len = 0;
	// The dumped chunk may hold NUL bytes, so its bytes are taken with their length rather than as
	// a C string.
	const char* bytes = lua_tolstring( state.handle(), -1, &len );
	std::string binary( bytes, len );
	state.pop( 1 );

	LuaTable table( &state );
	EXPECT_EQ( "Error while compiling Lua: ByteArrayInputStream: precompiled chunks are not accepted here",
		thrownMessage<LuaException>([&] {read( table, binary );}) );
	EXPECT_FALSE( table.isNumber("a") );
	EXPECT_EQ( 0, state.top() );
}


} // namespace
