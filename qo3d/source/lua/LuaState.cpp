#include <lua/LuaState.h>
#include <lua/CompileLimit.h>
#include <lua/LuaRandom.h>
#include <lua/LuaStackRestore.h>
#include <io/InputStream.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <lua.h>
#include <lauxlib.h>
#include <lualib.h>
#include <lobject.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>


/*
 * How an error of a running script reaches native code: always as a LuaException
 * thrown to the native caller, by one of three paths.
 *
 * - Panic: an error with no protected call around it. handleError is the panic
 *   function; the interpreter has already dropped its call stack, so it throws
 *   the message (with what trace is left) straight away.
 * - error(): the script's error is handleError too. It builds the whole text, the
 *   message and the script's call stack, while that stack still exists, marks it
 *   complete under sNativeErrorKey and raises it; throwCallError, behind the
 *   protected call, finds the mark and throws the text as it is.
 * - Native: a registered method's exception is caught in runNative and raised as a
 *   script error once the method's own objects are gone, marked complete the same
 *   way. Errors of the interpreter's own (a bad index, a failed arithmetic) carry
 *   no mark: their text gets NO_TRACE in place of a call stack.
 *
 * Some texts are misspelt, "Excepted type ..." and "Failed to initialized Lua
 * interpreter": they are this system's own wording, which the game's scripts and
 * tests match, so they stay as they are.
 */


namespace lua
{


const LuaLibrary libsToOpen[] =
{
	{"", luaopen_base},
	{LUA_LOADLIBNAME, luaopen_package},
	{LUA_TABLIBNAME, luaopen_table},
	{LUA_IOLIBNAME, luaopen_io},
	{LUA_OSLIBNAME, luaopen_os},
	{LUA_STRLIBNAME, luaopen_string},
	{LUA_MATHLIBNAME, luaopen_math},
	{nullptr, nullptr},
};


namespace
{


const int ERROR_TEXT_SIZE = 2000;
const int TYPE_ERROR_TEXT_SIZE = 1000;
const int TRACE_LINE_SIZE = 512;
const int TRACE_LEVELS = 10;
const int READ_PIECE_SIZE = 2048;
const char* const NO_TRACE = " (call stack not available)";

// Registry key of our own; its address is unique in the process.
char sNativeErrorKey;

struct StreamReader
{
	io::InputStream*	in;
	int					remaining;
	bool				sourceOnly;
	CompileLimit*		limit;
	bool				refused;
	bool				started;
	char				buffer[READ_PIECE_SIZE];
};

struct BufferReader
{
	const char*		data;
	size_t			size;
};

/** Appends text while the whole stays below capacity bytes; text stays NUL-terminated. */
void appendText( char* buffer, int capacity, const char* text )
{
	int len = static_cast<int>( std::strlen(buffer) );
	int room = capacity - 1 - len;
	int add = std::min( room, static_cast<int>(std::strlen(text)) );
	if ( add <= 0 )
		return;
	std::memcpy( buffer + len, text, add );
	buffer[len + add] = 0;
}

/** The text of the value at index: a string, a number's text, else "". */
const char* valueText( lua_State* lua, int index )
{
	int t = lua_type( lua, index );
	if ( t != LUA_TSTRING && t != LUA_TNUMBER )
		return "";
	return lua_tostring( lua, index );
}

/** Collects text (at most 1999 bytes) and then the trace into buffer, as the error handler reports. */
void collectErrorText( char* buffer, const char* text, lua_State* traceFrom )
{
	std::memset( buffer, 0, ERROR_TEXT_SIZE );
	std::strncpy( buffer, text, ERROR_TEXT_SIZE - 1 );
	if ( traceFrom )
		LuaState::appendStackTrace( buffer, ERROR_TEXT_SIZE, traceFrom );
	else
		appendText( buffer, ERROR_TEXT_SIZE, NO_TRACE );
}

/**
 * The auxiliary library's allocator, but with the state as its user data: every
 * interpreter thread reaches it in one call, which keeps native method calls cheap.
 */
void* allocate( void*, void* block, size_t, size_t size )
{
	if ( size == 0 )
	{
		std::free( block );
		return nullptr;
	}
	return std::realloc( block, size );
}

[[noreturn]] void throwText( const char* text )
{
	// The text is an argument, never a pattern: script messages may hold braces.
	lang::throwError( LuaException(lang::Format("{0}", lang::String(text))) );
}


} // namespace


LuaState::LuaState() :
	m_lua( nullptr )
{
	m_lua = lua_newstate( allocate, this );
	if ( !m_lua )
		lang::throwError( LuaException(lang::Format("Failed to initialized Lua interpreter")) );
	lua_atpanic( m_lua, handleError );

	for ( const LuaLibrary* lib = libsToOpen; lib->open; ++lib )
	{
		lua_pushcfunction( m_lua, lib->open );
		lua_pushstring( m_lua, lib->name );
		lua_call( m_lua, 1, 0 );
	}
	LuaRandom::install( m_lua );

	lua_pushlightuserdata( m_lua, this );
	lua_pushcclosure( m_lua, handleError, 1 );
	lua_setglobal( m_lua, "error" );

	lua_pushlightuserdata( m_lua, m_lua );
	lua_pushlightuserdata( m_lua, this );
	lua_rawset( m_lua, LUA_REGISTRYINDEX );

	m_globals = toTable( LUA_GLOBALSINDEX );
}

LuaState::~LuaState()
{
	m_globals = LuaTable();
	lua_close( m_lua );
}

/** What a text must keep to while it compiles; see compileSource(). */
struct LuaState::SourceRules
{
	bool			sourceOnly;
	CompileLimit*	limit;
	bool			dataOnly;
};

void LuaState::compile( io::InputStream* in, int count, const lang::String& name, LuaTable* env )
{
	compileStream( in, count, name, env, SourceRules{false, nullptr, false} );
}

void LuaState::compileSource( io::InputStream* in, int count, const lang::String& name, LuaTable* env, CompileLimit* limit, bool dataOnly )
{
	compileStream( in, count, name, env, SourceRules{true, limit, dataOnly} );
}

void LuaState::compileStream( io::InputStream* in, int count, const lang::String& name, LuaTable* env, const SourceRules& rules )
{
	LuaStackRestore restore( m_lua );
	StreamReader reader {in, count, rules.sourceOnly, rules.limit, false, false, {}};
	int status = lua_load( m_lua, reinterpret_cast<lua_Reader>(loadFile), &reader, name.c_str() );
	// A stopped reader looks like the end of the text, and a cut text may still compile.
	if ( rules.limit && rules.limit->reached() )
		rules.limit->throwReached( name );
	if ( reader.refused )
		lang::throwError( LuaException(lang::Format("Error while compiling Lua: {0}",
			name + ": precompiled chunks are not accepted here")) );
	if ( status == 0 && rules.dataOnly && definesFunctions(m_lua) )
		lang::throwError( LuaException(lang::Format("Error while compiling Lua: {0}",
			name + ": functions are not accepted here")) );
	handleLoadResult( status, name, env );
}

bool LuaState::definesFunctions( lua_State* lua )
{
	// Every function expression of a text compiles to a prototype nested in the chunk's.
	const Closure* chunk = static_cast<const Closure*>( lua_topointer(lua, -1) );
	return !chunk->c.isC && chunk->l.p->sizep > 0;
}

void LuaState::compile( const char* text, int count, const lang::String& name, LuaTable* env )
{
	LuaStackRestore restore( m_lua );
	BufferReader reader {text, static_cast<size_t>(std::max(count, 0))};
	int status = lua_load( m_lua, reinterpret_cast<lua_Reader>(loadBuffer), &reader, name.c_str() );
	handleLoadResult( status, name, env );
}

const char* LuaState::loadFile( lua_State*, void* data, unsigned long* size )
{
	StreamReader* reader = static_cast<StreamReader*>( data );
	*size = 0;
	if ( reader->remaining == 0 || reader->refused )
		return nullptr;
	if ( reader->limit && !reader->limit->allowsMore() )
		return nullptr;
	int got = reader->in->read( reader->buffer, READ_PIECE_SIZE );
	if ( got <= 0 )
		return nullptr;
	// The compiler takes a chunk that starts with the escape byte as precompiled code,
	// which it does not verify; text read as data must be source.
	if ( reader->sourceOnly && !reader->started && reader->buffer[0] == LUA_SIGNATURE[0] )
	{
		reader->refused = true;
		return nullptr;
	}
	reader->started = true;
	reader->remaining -= got;
	*size = static_cast<unsigned long>( got );
	return reader->buffer;
}

const char* LuaState::loadBuffer( lua_State*, void* data, unsigned long* size )
{
	BufferReader* reader = static_cast<BufferReader*>( data );
	*size = reader->size;
	reader->size = 0;
	return *size ? reader->data : nullptr;
}

void LuaState::handleLoadResult( int status, const lang::String&, LuaTable* env )
{
	if ( status != 0 )
	{
		checkType( -1, STRING );
		lang::throwError( LuaException(lang::Format("Error while compiling Lua: {0}", lang::String(lua_tostring(m_lua, -1)))) );
	}
	if ( env )
	{
		pushTable( m_lua, env );
		checkType( -2, FUNCTION );
		checkType( -1, TABLE );
		lua_setfenv( m_lua, -2 );
	}
	call( 0, 0 );
}

int LuaState::handleError( lua_State* lua )
{
	char text[ERROR_TEXT_SIZE];
	lua_Debug ar;
	if ( !lua_getstack(lua, 0, &ar) )
	{
		// The panic function: the interpreter has already reset its call stack.
		collectErrorText( text, valueText(lua, -1), lua );
		throwText( text );
	}

	// A script's error(message, level): the message is the first argument.
	collectErrorText( text, valueText(lua, 1), lua );
	lua_pushstring( lua, text );
	return raiseNativeError( lua );
}

void LuaState::appendStackTrace( char* text, int capacity, lua_State* lua )
{
	int listed = 0;
	for ( int level = 1; level <= TRACE_LEVELS; ++level )
	{
		lua_Debug ar;
		if ( !lua_getstack(lua, level, &ar) || !lua_getinfo(lua, "Snl", &ar) )
			break;
		if ( listed++ == 0 )
			appendText( text, capacity, "\nCall stack:\n" );
		char line[TRACE_LINE_SIZE];
		// A source name too long for the line is cut so that the line number stays.
		std::snprintf( line, sizeof(line), "%.480s(%i)\n", ar.source, ar.currentline );
		appendText( text, capacity, line );
	}
	appendText( text, capacity, listed > 0 ? "(end)\n" : NO_TRACE );
}

void LuaState::checkType( int index, Type expected )
{
	Type found = type( index );
	if ( found == expected )
		return;
	char trace[TYPE_ERROR_TEXT_SIZE] = {};
	appendStackTrace( trace, TYPE_ERROR_TEXT_SIZE, m_lua );
	lang::throwError( LuaException(lang::Format("Excepted type {0} at stack position {1} but found {2}{3}",
		toString(expected), index, toString(found), lang::String(trace))) );
}

const char* LuaState::toString( Type type )
{
	static const char* const names[] =
		{"NIL", "BOOLEAN", "LIGHTUSERDATA", "NUMBER", "STRING", "TABLE", "FUNCTION", "USERDATA", "THREAD"};
	if ( type < NIL || type > THREAD )
		return "INVALID";
	return names[type];
}

int LuaState::top() const							{return lua_gettop( m_lua );}
void LuaState::pop( int n )							{lua_pop( m_lua, n );}
LuaState::Type LuaState::type( int index )			{return static_cast<Type>( lua_type(m_lua, index) );}
void LuaState::push( int index )					{lua_pushvalue( m_lua, index );}
void LuaState::pushNil()							{lua_pushnil( m_lua );}
void LuaState::pushString( const char* text )		{pushString( m_lua, text );}
void LuaState::pushString( const lang::String& text )	{pushString( m_lua, text );}
void LuaState::pushLightUserData( void* data )		{lua_pushlightuserdata( m_lua, data );}
void LuaState::newTable()							{lua_newtable( m_lua );}

void LuaState::pushString( lua_State* lua, const char* text )
{
	lua_pushstring( lua, text );
}

void LuaState::pushString( lua_State* lua, const lang::String& text )
{
	// Scripts get the bytes before the first NUL, straight from the string's own buffer.
	const char* bytes = text.c_str();
	lua_pushlstring( lua, bytes, std::strlen(bytes) );
}

void LuaState::pushCClosure( int (*fn)( lua_State* ), int upvalues )
{
	lua_pushcclosure( m_lua, fn, upvalues );
}

void LuaState::pushTable( lua_State* lua, const LuaTable* table )
{
	if ( !table || table->isEmpty() )
		lua_pushnil( lua );
	else
		lua_rawgeti( lua, LUA_REGISTRYINDEX, table->m_ref );
}

void LuaState::call( int args, int results )
{
	int status = lua_pcall( m_lua, args, results, 0 );
	if ( status != 0 )
		throwCallError( status );
}

void LuaState::throwCallError( int status )
{
	// An error raised by error() or by a registered method already carries its
	// whole text; any other error is the interpreter's own and gets no trace.
	lua_pushlightuserdata( m_lua, &sNativeErrorKey );
	lua_rawget( m_lua, LUA_REGISTRYINDEX );
	bool complete = lua_rawequal( m_lua, -1, -2 ) != 0;
	lua_pop( m_lua, 1 );
	lua_pushlightuserdata( m_lua, &sNativeErrorKey );
	lua_pushnil( m_lua );
	lua_rawset( m_lua, LUA_REGISTRYINDEX );

	char text[ERROR_TEXT_SIZE];
	if ( complete )
	{
		std::memset( text, 0, ERROR_TEXT_SIZE );
		std::strncpy( text, lua_tostring(m_lua, -1), ERROR_TEXT_SIZE - 1 );
	}
	else
		collectErrorText( text, status == -1 ? "" : valueText(m_lua, -1), nullptr );
	lua_pop( m_lua, 1 );
	throwText( text );
}

void LuaState::pushThrowableText( lua_State* lua, const lang::Throwable& e )
{
	lang::String text = e.getMessage().format();
	lua_pushstring( lua, text.c_str() );
}

int LuaState::raiseNativeError( lua_State* lua )
{
	// Marks the message on top as complete, so the native caller passes it on unchanged.
	lua_pushlightuserdata( lua, &sNativeErrorKey );
	lua_pushvalue( lua, -2 );
	lua_rawset( lua, LUA_REGISTRYINDEX );
	return lua_error( lua );
}

void LuaState::throwTargetGone( lua_State* lua )
{
	char text[ERROR_TEXT_SIZE];
	collectErrorText( text, "Script method called after its native object was destroyed", lua );
	throwText( text );
}

bool LuaState::isBoolean( int index )		{return lua_isboolean( m_lua, index );}
bool LuaState::isNumber( int index )		{return lua_isnumber( m_lua, index ) != 0;}
bool LuaState::isString( int index )		{return lua_isstring( m_lua, index ) != 0;}

LuaTable LuaState::toTable( int index )
{
	checkType( index, TABLE );
	LuaTable table;
	table.takeReference( this, index );
	return table;
}

bool LuaState::next( int index )
{
	checkType( index, TABLE );
	return lua_next( m_lua, index ) != 0;
}

void LuaState::setTable( int index )
{
	checkType( index, TABLE );
	lua_settable( m_lua, index );
}

void LuaState::rawSetI( int index, int n )
{
	checkType( index, TABLE );
	lua_rawseti( m_lua, index, n );
}


} // lua
