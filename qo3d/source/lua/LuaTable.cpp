/*
 * Holds a script table through a registry reference paired with its LuaState; an empty LuaTable
 * has no state and LUA_NOREF. Each accessor pushes the table with pushSelf, pushes a key, reads or
 * writes it raw (without metamethods), and a LuaStackRestore resets the stack afterwards, also
 * when an exception leaves. A copy takes a registry reference of its own, so each object releases
 * only its own reference on destruction.
 */
#include <lua/LuaTable.h>
#include <lua/LuaState.h>
#include <lua/LuaStackRestore.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <lua.h>
#include <lauxlib.h>
#include <cstring>


namespace lua
{


namespace
{


void pushKey( lua_State* lua, const char* name )				{lua_pushstring( lua, name );}
void pushKey( lua_State* lua, const lang::String& name )		{LuaState::pushString( lua, name );}
// Integer keys are pushed as numbers, so index 1 here is the same slot as t[1] in a script.
void pushKey( lua_State* lua, int index )						{lua_pushnumber( lua, static_cast<lua_Number>(index) );}

lang::Formattable keyText( const char* name )					{return lang::Formattable( name );}
lang::Formattable keyText( const lang::String& name )			{return lang::Formattable( name );}
lang::Formattable keyText( int index )							{return lang::Formattable( static_cast<double>(index) );}


} // namespace


LuaTable::LuaTable() :
	m_state( nullptr ),
	m_ref( LUA_NOREF )
{
}

LuaTable::LuaTable( LuaState* state ) :
	LuaTable()
{
	if ( !state )
		return;
	lua_State* lua = state->handle();
	// takeReference references a pushed copy and leaves the new table itself on the stack; the
	// guard pops it.
	LuaStackRestore restore( lua );
	lua_newtable( lua );
	takeReference( state, -1 );
}

// Starts empty and lets operator= take a separate reference to the same table.
LuaTable::LuaTable( const LuaTable& other ) :
	lang::Object(),
	m_state( nullptr ),
	m_ref( LUA_NOREF )
{
	*this = other;
}

LuaTable::~LuaTable()
{
	releaseReference();
}

LuaTable& LuaTable::operator=( const LuaTable& other )
{
	// The new reference is taken before the old one goes, so assigning a table to
	// itself or to another reference of the same table keeps it alive.
	LuaState* state = other.m_state;
	int ref = other.m_ref;
	LuaState* oldState = m_state;
	int oldRef = m_ref;
	// Cleared first so that copying an empty LuaTable leaves this one empty too.
	m_state = nullptr;
	m_ref = LUA_NOREF;
	// Negative references such as LUA_NOREF name no table, so nothing is pushed for them.
	if ( state && ref >= 0 )
	{
		lua_State* lua = state->handle();
		lua_rawgeti( lua, LUA_REGISTRYINDEX, ref );
		takeReference( state, -1 );
		// luaL_ref has already popped takeReference's copy; this pops the value from lua_rawgeti.
		lua_pop( lua, 1 );
	}
	if ( oldState && oldRef >= 0 )
		luaL_unref( oldState->handle(), LUA_REGISTRYINDEX, oldRef );
	return *this;
}

// Needs a non-null state. It overwrites m_ref without releasing it, so it is called on a LuaTable
// that holds no reference; the value at index stays on the stack.
void LuaTable::takeReference( LuaState* state, int index )
{
	lua_State* lua = state->handle();
	lua_pushvalue( lua, index );
	m_ref = luaL_ref( lua, LUA_REGISTRYINDEX );
	m_state = state;
}

void LuaTable::releaseReference()
{
	if ( m_state && m_ref >= 0 )
		luaL_unref( m_state->handle(), LUA_REGISTRYINDEX, m_ref );
	m_state = nullptr;
	m_ref = LUA_NOREF;
}

// Every accessor passes through here first, so an empty LuaTable throws before it touches any
// stack.
lua_State* LuaTable::handle() const
{
	if ( !m_state )
		lang::throwError( LuaException(lang::Format("Table reference holds no table")) );
	return m_state->handle();
}

// Leaves the table on top of the stack; the caller removes it.
lua_State* LuaTable::pushSelf() const
{
	lua_State* lua = handle();
	lua_rawgeti( lua, LUA_REGISTRYINDEX, m_ref );
	return lua;
}

template <class K, class F> auto LuaTable::withValue( K key, F f ) const
{
	// f reads the value at -1, nil for a missing key, and its result is built before the guard
	// pops the stack, so f must copy what it keeps, as stringValue does.
	LuaStackRestore restore( handle() );
	lua_State* lua = pushSelf();
	pushKey( lua, key );
	lua_rawget( lua, -2 );
	return f( lua );
}

template <class K, class F> void LuaTable::set( K key, F pushValue )
{
	LuaStackRestore restore( handle() );
	lua_State* lua = pushSelf();
	pushKey( lua, key );
	pushValue( lua );
	// The stack holds table, key, value; the raw set pops key and value, and the guard pops the
	// table. A nil value deletes the key.
	lua_rawset( lua, -3 );
}

template <class K> LuaTable LuaTable::tableAt( K key ) const
{
	// A value that is not a table throws with the key and the found type, e.g. "... type was
	// NUMBER instead of TABLE"; otherwise the result takes its own reference before the guard pops
	// the value.
	return withValue( key, [this, key]( lua_State* lua )
	{
		if ( !lua_istable(lua, -1) )
			lang::throwError( LuaException(lang::Format("Tried to get value {0} from table, but type was {1} instead of {2}",
				keyText(key), LuaState::toString(static_cast<LuaState::Type>(lua_type(lua, -1))), "TABLE")) );
		LuaTable table;
		table.takeReference( m_state, -1 );
		return table;
	} );
}

namespace
{

bool isBooleanValue( lua_State* lua )			{return lua_isboolean( lua, -1 );}
bool isTableValue( lua_State* lua )				{return lua_istable( lua, -1 );}
bool isNumberValue( lua_State* lua )			{return lua_isnumber( lua, -1 ) != 0;}
bool isStringValue( lua_State* lua )			{return lua_isstring( lua, -1 ) != 0;}
// Only nil and false read as false; any other value, including 0, reads as true.
bool booleanValue( lua_State* lua )				{return lua_toboolean( lua, -1 ) != 0;}
// A value that is neither a number nor a numeric string reads as 0, as does a missing key; the
// result is narrowed to float.
float numberValue( lua_State* lua )				{return lua_tonumber( lua, -1 );}

lang::String stringValue( lua_State* lua )
{
	// lua_tostring converts a number only in this stack slot, not in the table.
	if ( !lua_isstring(lua, -1) )
		return lang::String();
	return lang::String( lua_tostring(lua, -1) );
}

} // namespace

bool LuaTable::isBoolean( int index ) const					{return withValue( index, isBooleanValue );}
bool LuaTable::isBoolean( const char* name ) const			{return withValue( name, isBooleanValue );}
bool LuaTable::isTable( int index ) const					{return withValue( index, isTableValue );}
bool LuaTable::isTable( const lang::String& name ) const	{return withValue( name, isTableValue );}
bool LuaTable::isTable( const char* name ) const			{return withValue( name, isTableValue );}
bool LuaTable::isNumber( int index ) const					{return withValue( index, isNumberValue );}
bool LuaTable::isNumber( const lang::String& name ) const	{return withValue( name, isNumberValue );}
bool LuaTable::isNumber( const char* name ) const			{return withValue( name, isNumberValue );}
bool LuaTable::isString( const char* name ) const			{return withValue( name, isStringValue );}

bool LuaTable::getBoolean( int index ) const				{return withValue( index, booleanValue );}
bool LuaTable::getBoolean( const char* name ) const			{return withValue( name, booleanValue );}
float LuaTable::getNumber( int index ) const				{return withValue( index, numberValue );}
float LuaTable::getNumber( const char* name ) const			{return withValue( name, numberValue );}
float LuaTable::getNumber( const lang::String& name ) const	{return withValue( name, numberValue );}
lang::String LuaTable::getString( int index ) const			{return withValue( index, stringValue );}
lang::String LuaTable::getString( const char* name ) const	{return withValue( name, stringValue );}
LuaTable LuaTable::getTable( int index ) const				{return tableAt( index );}
LuaTable LuaTable::getTable( const lang::String& name ) const	{return tableAt( name );}
LuaTable LuaTable::getTable( const char* name ) const		{return tableAt( name );}

void LuaTable::setBoolean( const char* name, bool value )
{
	set( name, [value]( lua_State* lua ) {lua_pushboolean( lua, value );} );
}

void LuaTable::setBoolean( const lang::String& name, bool value )
{
	set( name, [value]( lua_State* lua ) {lua_pushboolean( lua, value );} );
}

void LuaTable::setNumber( const char* name, float value )
{
	set( name, [value]( lua_State* lua ) {lua_pushnumber( lua, value );} );
}

void LuaTable::setNumber( int index, float value )
{
	set( index, [value]( lua_State* lua ) {lua_pushnumber( lua, value );} );
}

void LuaTable::setString( const char* name, const char* value )
{
	set( name, [value]( lua_State* lua ) {lua_pushstring( lua, value );} );
}

void LuaTable::setString( const char* name, const lang::String& value )
{
	set( name, [&value]( lua_State* lua ) {LuaState::pushString( lua, value );} );
}

void LuaTable::setString( int index, const lang::String& value )
{
	set( index, [&value]( lua_State* lua ) {LuaState::pushString( lua, value );} );
}

// A null or empty value pushes nil, which deletes the key.
void LuaTable::setTable( const char* name, const LuaTable* value )
{
	set( name, [value]( lua_State* lua ) {LuaState::pushTable( lua, value );} );
}

void LuaTable::setTable( const char* name, const LuaTable& value )		{setTable( name, &value );}

void LuaTable::setTable( const lang::String& name, const LuaTable& value )
{
	set( name, [&value]( lua_State* lua ) {LuaState::pushTable( lua, &value );} );
}

void LuaTable::setTable( int index, const LuaTable& value )
{
	set( index, [&value]( lua_State* lua ) {LuaState::pushTable( lua, &value );} );
}

void LuaTable::remove( const lang::String& name )
{
	set( name, []( lua_State* lua ) {lua_pushnil( lua );} );
}

// Counts every pair, not only the array part: {1, 2, x = 3} gives 3. Each step pops the value and
// keeps the key for the next lua_next.
int LuaTable::size() const
{
	LuaStackRestore restore( handle() );
	lua_State* lua = pushSelf();
	int count = 0;
	lua_pushnil( lua );
	while ( lua_next(lua, -2) )
	{
		++count;
		lua_pop( lua, 1 );
	}
	return count;
}

// Without a guard: it leaves exactly one value, the member or nil, for the caller to pop; the
// table below it is removed.
void LuaTable::pushMember( const char* name ) const
{
	lua_State* lua = pushSelf();
	lua_pushstring( lua, name );
	lua_rawget( lua, -2 );
	lua_remove( lua, -2 );
}


} // lua
