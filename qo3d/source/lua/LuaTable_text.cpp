// The text form of tables: Lua source that assigns the entries again when it runs
// with a table as its environment. Save files and level-editor files use it.
#include <lua/LuaTable.h>
#include <lua/CompileLimit.h>
#include <lua/LuaState.h>
#include <lua/LuaStackRestore.h>
#include <io/InputStream.h>
#include <io/OutputStream.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <lua.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>


namespace lua
{


namespace
{


const int NESTED_INDENT = 4;
static_assert( LuaTable::MAX_TEXT_BYTES == 1048576, "the cap's message names it in full" );
// Stack slots one nesting level needs: key, value, a copy of the value for the
// set of open tables, and room for the interpreter's own work.
const int SLOTS_PER_LEVEL = 6;

const char* const RESERVED_WORDS[] =
{
	"and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
	"local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
};

bool isNameStart( char c )		{return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';}
bool isNameChar( char c )		{return isNameStart(c) || (c >= '0' && c <= '9');}

/** True if the bytes form a Lua name: the only keys that read back bare. */
bool isLuaName( const char* text, size_t len )
{
	if ( len == 0 || !isNameStart(text[0]) )
		return false;
	for ( size_t i = 1; i < len; ++i )
		if ( !isNameChar(text[i]) )
			return false;
	for ( const char* word : RESERVED_WORDS )
		if ( std::strlen(word) == len && std::memcmp(word, text, len) == 0 )
			return false;
	return true;
}

/**
 * The shortest text of "%g" with 6 to 9 significant digits that reads back as the
 * same float. Six digits is the old form, kept wherever it is exact; nine always are.
 * Numbers that are not finite get expressions that evaluate to them.
 */
void formatNumber( char* buffer, int size, lua_Number value )
{
	if ( std::isnan(value) )
	{
		std::snprintf( buffer, size, "0/0" );
		return;
	}
	if ( std::isinf(value) )
	{
		// A numeral too large for any float reads as infinity. Not 1/0: the compiler
		// shares one constant slot between 0 and -0, so 1/0 may read as -inf.
		std::snprintf( buffer, size, value > 0 ? "1e999" : "-1e999" );
		return;
	}
	for ( int digits = 6; digits <= 9; ++digits )
	{
		std::snprintf( buffer, size, "%.*g", digits, static_cast<double>(value) );
		if ( static_cast<lua_Number>(std::strtod(buffer, nullptr)) == value )
			return;
	}
}

[[noreturn]] void refuse( const char* what, const char* typeName )
{
	lang::throwError( LuaException(lang::Format("Cannot write {0} {1} as Lua table text", what, typeName)) );
}

const char* typeName( lua_State* lua, int index )
{
	return LuaState::toString( static_cast<LuaState::Type>(lua_type(lua, index)) );
}


} // namespace


/**
 * Writes entries and values of one table text. The tables being written are kept
 * in a table on the stack, so a table that contains itself is refused in place of
 * being written without end.
 */
class LuaTable::Writer
{
public:
	Writer( lua_State* lua, io::OutputStream* out ) :
		m_lua( lua ),
		m_out( out ),
		m_written( 0 )
	{
		lua_newtable( m_lua );
		m_open = lua_gettop( m_lua );
	}

	/** Writes the table at index as statements (top level) or as the inside of braces. */
	void writeEntries( int table, int indent, bool commas, bool statements )
	{
		int written = 0;
		bool keyed = false;
		lua_pushnil( m_lua );
		while ( lua_next(m_lua, table) )
		{
			int key = lua_gettop( m_lua ) - 1;
			int value = key + 1;
			size_t len = 0;
			const char* name = lua_type(m_lua, key) == LUA_TSTRING ? lua_tolstring(m_lua, key, &len) : nullptr;
			if ( name && std::strcmp(name, "_G") == 0 && len == 2 )
			{
				// The globals of an object table are never part of its text.
			}
			else if ( name && isLuaName(name, len) )
			{
				startKeyed( written, keyed, indent );
				bytes( name, len );
				keyedValue( value, indent, commas );
			}
			else if ( !statements && !keyed && isNextPosition(key, written) )
			{
				if ( written == 0 )
					blanks( indent );
				else
					text( "," );
				writeValue( value, indent );
				++written;
			}
			else
			{
				if ( statements )
					refuse( "a top-level entry whose key is not a name, key type", typeName(m_lua, key) );
				startKeyed( written, keyed, indent );
				text( "[" );
				writeKey( key );
				text( "]" );
				keyedValue( value, indent, true );
			}
			lua_pop( m_lua, 1 );
		}
	}

	void writeValue( int index, int indent )
	{
		switch ( lua_type(m_lua, index) )
		{
		case LUA_TNIL:
			text( "nil" );
			break;
		case LUA_TBOOLEAN:
			text( lua_toboolean(m_lua, index) ? "true" : "false" );
			break;
		case LUA_TNUMBER:
			number( lua_tonumber(m_lua, index) );
			break;
		case LUA_TSTRING:
			quoted( index );
			break;
		case LUA_TTABLE:
			table( index, indent );
			break;
		default:
			refuse( "a value of type", typeName(m_lua, index) );
		}
	}

private:
	lua_State*			m_lua;
	io::OutputStream*	m_out;
	int					m_open;
	size_t				m_written;

	// The stream gets every byte on its own, as the file writers expect.
	void bytes( const char* data, size_t len )
	{
		// A table shared by many entries is written again for each, which can double
		// the text with every level of sharing; the cap keeps that from exhausting memory.
		m_written += len;
		if ( m_written > static_cast<size_t>(MAX_TEXT_BYTES) )
			lang::throwError( LuaException(lang::Format("Cannot write Lua table text longer than {0} bytes", lang::String("1048576"))) );
		for ( size_t i = 0; i < len; ++i )
			m_out->write( data + i, 1 );
	}

	void text( const char* data )		{bytes( data, std::strlen(data) );}

	void blanks( int count )
	{
		for ( int i = 0; i < count; ++i )
			text( " " );
	}

	void startKeyed( int written, bool& keyed, int indent )
	{
		if ( written > 0 && !keyed )
			text( "," );
		keyed = true;
		blanks( indent );
	}

	void keyedValue( int value, int indent, bool comma )
	{
		text( " = " );
		writeValue( value, indent );
		if ( comma )
			text( "," );
		text( "\n" );
	}

	bool isNextPosition( int key, int written )
	{
		return lua_type(m_lua, key) == LUA_TNUMBER && lua_tonumber(m_lua, key) == static_cast<lua_Number>(written + 1);
	}

	void writeKey( int key )
	{
		switch ( lua_type(m_lua, key) )
		{
		case LUA_TSTRING:
			quoted( key );
			break;
		case LUA_TNUMBER:
			number( lua_tonumber(m_lua, key) );
			break;
		case LUA_TBOOLEAN:
			text( lua_toboolean(m_lua, key) ? "true" : "false" );
			break;
		default:
			refuse( "a key of type", typeName(m_lua, key) );
		}
	}

	void number( lua_Number value )
	{
		char buffer[64];
		formatNumber( buffer, sizeof(buffer), value );
		text( buffer );
	}

	void quoted( int index )
	{
		size_t len = 0;
		const char* data = lua_tolstring( m_lua, index, &len );
		text( "\"" );
		for ( size_t i = 0; i < len; ++i )
		{
			switch ( data[i] )
			{
			case '\\':	text( "\\\\" ); break;
			case '"':	text( "\\\"" ); break;
			case '\n':	text( "\\n" ); break;
			case '\r':	text( "\\r" ); break;
			// Three digits, so that a digit after the byte is not taken into the escape.
			case '\0':	text( "\\000" ); break;
			default:	bytes( data + i, 1 );
			}
		}
		text( "\"" );
	}

	void table( int index, int indent )
	{
		if ( !lua_checkstack(m_lua, SLOTS_PER_LEVEL) )
			lang::throwError( LuaException(lang::Format("Cannot write tables nested this deep as Lua table text")) );
		lua_pushvalue( m_lua, index );
		lua_rawget( m_lua, m_open );
		bool open = !lua_isnil( m_lua, -1 );
		lua_pop( m_lua, 1 );
		if ( open )
			lang::throwError( LuaException(lang::Format("Cannot write a table that contains itself as Lua table text")) );

		setOpen( index, true );
		text( "{\n" );
		writeEntries( index, indent + NESTED_INDENT, true, false );
		text( "\n" );
		blanks( indent );
		text( "}" );
		setOpen( index, false );
	}

	void setOpen( int index, bool open )
	{
		lua_pushvalue( m_lua, index );
		if ( open )
			lua_pushboolean( m_lua, 1 );
		else
			lua_pushnil( m_lua );
		lua_rawset( m_lua, m_open );
	}
};


void LuaTable::write( io::OutputStream* out, int indent, bool commas )
{
	LuaStackRestore restore( handle() );
	Writer writer( handle(), out );
	lua_State* lua = pushSelf();
	int table = lua_gettop( lua );
	// The root is read as a chunk of statements; it is an open table like any other.
	lua_pushvalue( lua, table );
	lua_pushboolean( lua, 1 );
	lua_rawset( lua, table - 1 );
	writer.writeEntries( table, indent, commas, true );
}

void LuaTable::writeValue( io::OutputStream* out, int index, int indent )
{
	lua_State* lua = handle();
	if ( index < 0 && index > LUA_REGISTRYINDEX )
		index = lua_gettop( lua ) + index + 1;
	LuaStackRestore restore( lua );
	Writer writer( lua, out );
	writer.writeValue( index, indent );
}

void LuaTable::read( io::InputStream* in )
{
	handle();
	CompileLimit limit;
	m_state->compileSource( in, in->available(), in->toString(), this, &limit );
}


} // lua
