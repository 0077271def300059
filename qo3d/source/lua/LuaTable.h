#ifndef _LUA_LUATABLE_H
#define _LUA_LUATABLE_H


#include <lang/Object.h>
#include <lang/String.h>


struct lua_State;

namespace io {
class InputStream;
class OutputStream;}


namespace lua
{


class LuaState;


/**
 * Native handle on one script table, kept alive through a registry reference of
 * its own. Access is raw and leaves the stack top as it was. The getters answer
 * 0, false or "" for a missing or mistyped value; only getTable() fails.
 * Every operation but assignment and destruction needs a reference that holds a
 * table and throws LuaException on an empty one.
 */
class LuaTable :
	public lang::Object
{
public:
	/** Largest table text written, and read as data: save and level texts are a few kilobytes. */
	static const int	MAX_TEXT_BYTES = 1 << 20;

	/** An empty reference. */
	LuaTable();
	/** A new empty table on state; with a null state, an empty reference. */
	explicit LuaTable( LuaState* state );
	/** Takes a registry reference of its own to the other's table. */
	LuaTable( const LuaTable& other );
	~LuaTable();

	LuaTable&		operator=( const LuaTable& other );

	LuaState*		luaState() const						{return m_state;}
	bool			isEmpty() const							{return m_state == nullptr;}

	bool			isBoolean( int index ) const;
	bool			isBoolean( const char* name ) const;
	bool			isTable( int index ) const;
	bool			isTable( const lang::String& name ) const;
	bool			isTable( const char* name ) const;
	bool			isNumber( int index ) const;
	bool			isNumber( const lang::String& name ) const;
	bool			isNumber( const char* name ) const;
	bool			isString( const char* name ) const;

	bool			getBoolean( int index ) const;
	bool			getBoolean( const char* name ) const;
	float			getNumber( int index ) const;
	float			getNumber( const char* name ) const;
	float			getNumber( const lang::String& name ) const;
	lang::String	getString( int index ) const;
	lang::String	getString( const char* name ) const;
	/** @exception LuaException when the value is not a table. */
	LuaTable		getTable( int index ) const;
	LuaTable		getTable( const lang::String& name ) const;
	LuaTable		getTable( const char* name ) const;

	void			setBoolean( const char* name, bool value );
	void			setBoolean( const lang::String& name, bool value );
	void			setNumber( const char* name, float value );
	void			setNumber( int index, float value );
	void			setString( const char* name, const char* value );
	void			setString( const char* name, const lang::String& value );
	void			setString( int index, const lang::String& value );
	/** A null pointer or an empty reference removes the entry. */
	void			setTable( const char* name, const LuaTable* value );
	void			setTable( const char* name, const LuaTable& value );
	void			setTable( const lang::String& name, const LuaTable& value );
	void			setTable( int index, const LuaTable& value );
	void			remove( const lang::String& name );

	/** The number of entries of every key kind. */
	int				size() const;
	/** Pushes the raw value t[name] and leaves it on the stack for the caller. */
	void			pushMember( const char* name ) const;

	/**
	 * Writes the table as Lua text that, run with a table as its environment,
	 * assigns the same entries again: one statement a top-level entry, nested
	 * tables in braces at four more blanks. Entries whose key has no statement
	 * form at the top level, values without a text form (functions, userdata,
	 * threads), tables that contain themselves and texts above MAX_TEXT_BYTES
	 * (a table met through many references is written once for each) are refused.
	 * @exception LuaException for what cannot be written; the text so far stays in the stream.
	 */
	void			write( io::OutputStream* out, int indent, bool commas );
	/** Writes the value at stack index as Lua text, nested tables indented from indent. */
	void			writeValue( io::OutputStream* out, int index, int indent );
	/**
	 * Runs the stream's Lua source text with this table as environment; precompiled chunks
	 * are refused, and the compile stops after CompileLimit::DEFAULT_MILLISECONDS.
	 */
	void			read( io::InputStream* in );

private:
	LuaState*	m_state;
	int			m_ref;

	lua_State*		handle() const;
	lua_State*		pushSelf() const;
	void			takeReference( LuaState* state, int index );
	void			releaseReference();
	template <class K, class F> auto withValue( K key, F f ) const;
	template <class K, class F> void set( K key, F pushValue );
	template <class K> LuaTable	tableAt( K key ) const;

	class Writer;
	friend class LuaState;
};


} // lua


#endif // _LUA_LUATABLE_H
