// Table references: typed raw access by every key form, references and their copies.
#include <lua/LuaTable.h>
#include <lua/LuaState.h>
#include <gtest/gtest.h>
#include <lua.h>
#include <cstring>
#include <string>
#include <ErrorText.h>
#include <StringText.h>

using lua::LuaException;
using lua::LuaState;
using lua::LuaTable;


namespace
{


// The table under test is also the global t, and its metatable has an __index that answers 99. The
// C++ getters read 0 instead of 99, which shows they bypass __index.
class LuaTableTest : public ::testing::Test
{
protected:
	LuaState state;
	// Members are built in the order they are declared, so state already exists when this
	// reference is made.
	LuaTable table {&state};

	LuaTableTest()
	{
		state.globals().setTable( "t", table );
		run( "t.half = '2.5'; t.three = 3; t.zero = 0; t.empty = ''; t.sub = {}; t.list = {10, 20}\n"
			 "setmetatable( t, {__index = function() return 99 end} )" );
	}

	void run( const std::string& text )
	{
		state.compile( text.c_str(), static_cast<int>(text.size()), "chunk", nullptr );
	}
};


// The string "2.5" reads as the number 2.5, while a table reads as 0. getString turns the number 3
// into "3" but leaves the stored value a number. getBoolean follows Lua truth, so 0 and the empty
// string are true and only a missing value is false.
TEST_F( LuaTableTest, GettersAnswerDefaultsForMissingAndMistypedValues )
{
	EXPECT_EQ( 2.5f, table.getNumber("half") );
	EXPECT_TRUE( table.isNumber("half") );
	EXPECT_TRUE( table.isString("half") );
	EXPECT_EQ( 0.f, table.getNumber("sub") );
	// Raw access: the metatable's __index never answers.
	EXPECT_EQ( 0.f, table.getNumber("missing") );
	EXPECT_FALSE( table.isNumber(lang::String("missing")) );

	EXPECT_EQ( "3", textOf(table.getString("three")) );
	run( "kind = type( rawget(t, 'three') )" );
	EXPECT_EQ( "number", textOf(state.globals().getString("kind")) );
	EXPECT_EQ( "", textOf(table.getString("sub")) );

	EXPECT_FALSE( table.getBoolean("missing") );
	EXPECT_TRUE( table.getBoolean("zero") );
	EXPECT_TRUE( table.getBoolean("empty") );
	EXPECT_FALSE( table.isBoolean("zero") );

	LuaTable list = table.getTable( "list" );
	EXPECT_EQ( 20.f, list.getNumber(2) );
	EXPECT_TRUE( table.isTable(lang::String("sub")) );
	EXPECT_EQ( 0, state.top() );
}

// The message names the key, numeric keys included, and the type found in its place.
TEST_F( LuaTableTest, GetTableOfANonTableNamesKeyAndType )
{
	EXPECT_EQ( "Tried to get value missing from table, but type was NIL instead of TABLE",
		thrownMessage<LuaException>([&] {table.getTable( "missing" );}) );
	EXPECT_EQ( "Tried to get value three from table, but type was NUMBER instead of TABLE",
		thrownMessage<LuaException>([&] {table.getTable( lang::String("three") );}) );
	EXPECT_EQ( "Tried to get value 7 from table, but type was NIL instead of TABLE",
		thrownMessage<LuaException>([&] {table.getTable( 7 );}) );
	EXPECT_EQ( 0, state.top() );
}

// Number key 1 stays apart from string key '1'. A string with an embedded NUL is stored only up to
// the NUL. Setting an empty reference or nullptr as a table removes the entry, just as remove
// does.
TEST_F( LuaTableTest, SettersStoreRawValues )
{
	table.setNumber( 1, 5.f );
	table.setString( "name", lang::String("x") );
	table.setBoolean( lang::String("flag"), true );
	lang::String withNul;
	withNul.assign( "ab\0cd", 5 );
	table.setString( 2, withNul );
	table.setString( "c", "plain" );
	run( "ok = t[1] == 5 and t.name == 'x' and t.flag == true and t[2] == 'ab' and t.c == 'plain' and rawget( t, '1' ) == nil" );
	EXPECT_TRUE( state.globals().getBoolean("ok") );

	LuaTable other( &state );
	table.setTable( "other", other );
	EXPECT_TRUE( table.isTable("other") );
	table.setTable( "other", LuaTable() );
	table.setTable( "sub", nullptr );
	table.remove( "half" );
	EXPECT_FALSE( table.isTable("other") );
	EXPECT_FALSE( table.isTable("sub") );
	EXPECT_FALSE( table.isNumber("half") );
	EXPECT_EQ( 0, state.top() );
}

// Positional and named keys both count, 3 + 2 = 5. Setting x to nullptr deletes it, leaving 4.
TEST_F( LuaTableTest, SizeCountsEveryKeyKind )
{
	LuaTable counted( &state );
	for ( int i = 1; i <= 3; ++i )
		counted.setNumber( i, static_cast<float>(i) );
	counted.setNumber( "x", 1 );
	counted.setNumber( "y", 2 );
	EXPECT_EQ( 5, counted.size() );
	counted.setTable( "x", nullptr );
	EXPECT_EQ( 4, counted.size() );
}

// After self-assignment, copying, deleting the copy and clearing global t, a full collection still
// leaves the table alive. a and c refer to the same table, so a write through c shows through a.
TEST_F( LuaTableTest, ReferencesKeepTheirTableAlive )
{
	LuaTable a( &state );
	a.setNumber( "v", 1 );
	const LuaTable& itself = a;
	a = itself;
	LuaTable* b = new LuaTable( a );
	LuaTable c;
	c = *b;
	delete b;
	state.globals().setTable( "t", nullptr );
	lua_gc( state.handle(), LUA_GCCOLLECT, 0 );
	EXPECT_EQ( 1.f, a.getNumber("v") );
	EXPECT_EQ( 1.f, c.getNumber("v") );
	c.setNumber( "v", 2 );
	EXPECT_EQ( 2.f, a.getNumber("v") );
}

// A default reference and one made from nullptr hold no table, and any read or write through them
// throws.
TEST_F( LuaTableTest, EmptyReferenceRefusesAccess )
{
	LuaTable empty;
	LuaTable none( nullptr );
	EXPECT_TRUE( none.isEmpty() );
	EXPECT_EQ( "Table reference holds no table", thrownMessage<LuaException>([&] {empty.getNumber( "x" );}) );
	EXPECT_EQ( "Table reference holds no table", thrownMessage<LuaException>([&] {empty.setNumber( "x", 1 );}) );
	empty = none;
	EXPECT_TRUE( empty.isEmpty() );
}

// The value stays on the stack for the caller, who must pop it.
TEST_F( LuaTableTest, PushMemberLeavesTheValue )
{
	table.pushMember( "three" );
	EXPECT_EQ( 1, state.top() );
	EXPECT_EQ( 3.f, state.toNumber(-1) );
	state.pop( 1 );
}


} // namespace
