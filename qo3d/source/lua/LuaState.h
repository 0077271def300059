#ifndef _LUA_LUASTATE_H
#define _LUA_LUASTATE_H


#include <lua/LuaException.h>
#include <lua/LuaFunctor.h>
#include <lua/LuaTable.h>
#include <lang/Object.h>
#include <lang/OutOfMemoryException.h>
#include <lang/String.h>
#include <exception>
#include <lua.h>

namespace io {
class InputStream;}


namespace lua
{


class CompileLimit;

/** One library that the state opens: its name (empty for the base library) and opener. */
struct LuaLibrary
{
	const char*	name;
	int			(*open)( lua_State* );
};

/** The libraries opened at construction, in order; ended by an entry without opener. */
extern const LuaLibrary libsToOpen[];


/**
 * The one Lua interpreter of the process. Every script error that reaches native
 * code leaves as LuaException: a script's own error() carries its text and a trace
 * of up to ten script levels, other errors end with " (call stack not available)".
 *
 * Native code never lets an exception cross the interpreter's own frames: calls into
 * scripts run protected and rethrow, and registered methods turn their exceptions
 * into script errors. So the interpreter is always back at the caller's level after
 * a failure, and a script's pcall sees the native text.
 */
class LuaState :
	public lang::Object
{
public:
	enum Type
	{
		// what the interpreter gives for a stack position past the top: there is no value
		NONE			= -1,
		NIL				= 0,
		BOOLEAN			= 1,
		LIGHTUSERDATA	= 2,
		NUMBER			= 3,
		STRING			= 4,
		TABLE			= 5,
		FUNCTION		= 6,
		USERDATA		= 7,
		THREAD			= 8,
	};

	/** @exception LuaException "Failed to initialized Lua interpreter" */
	LuaState();
	~LuaState();

	LuaState( const LuaState& ) = delete;
	LuaState& operator=( const LuaState& ) = delete;

	/** The global table, owned by the state. */
	LuaTable&		globals()										{return m_globals;}
	lua_State*		handle() const									{return m_lua;}

	/** Compiles count bytes of the stream as a chunk named name and runs it, in env when given. */
	void			compile( io::InputStream* in, int count, const lang::String& name, LuaTable* env );
	/** Compiles count bytes at text as a chunk named name and runs it, in env when given. */
	void			compile( const char* text, int count, const lang::String& name, LuaTable* env );
	/**
	 * As compile(), but refuses precompiled chunks: for text read as data. With a limit,
	 * the compile stops when the limit is reached; with dataOnly, a text that defines
	 * a function is refused before it runs.
	 * @exception LuaException as compile(), the limit's errors, and
	 *            "Error while compiling Lua: {name}: functions are not accepted here".
	 */
	void			compileSource( io::InputStream* in, int count, const lang::String& name, LuaTable* env,
						CompileLimit* limit = nullptr, bool dataOnly = false );

	static const char*	loadFile( lua_State* lua, void* data, unsigned long* size );
	static const char*	loadBuffer( lua_State* lua, void* data, unsigned long* size );
	void			handleLoadResult( int status, const lang::String& name, LuaTable* env );

	/** The panic function and the scripts' error(); never returns. */
	static int		handleError( lua_State* lua );
	/** Appends the trace of the running script's levels 1 to 10 to text (capacity bytes). */
	static void		appendStackTrace( char* text, int capacity, lua_State* lua );
	/** @exception LuaException unless the value at index has exactly the type. */
	void			checkType( int index, Type expected );
	static const char*	toString( Type type );

	int				top() const;
	void			pop( int n );
	Type			type( int index );
	void			push( int index );
	void			pushNil();
	void			pushBoolean( bool value )	{lua_pushboolean( m_lua, value );}
	void			pushNumber( float value )	{lua_pushnumber( m_lua, value );}
	void			pushString( const char* text );
	void			pushString( const lang::String& text );
	static void		pushString( lua_State* lua, const char* text );
	static void		pushString( lua_State* lua, const lang::String& text );
	void			pushLightUserData( void* data );
	void			pushCClosure( int (*fn)( lua_State* ), int upvalues );
	static void		pushTable( lua_State* lua, const LuaTable* table );
	void			newTable();

	/**
	 * Calls the function below args arguments. An error leaves as LuaException
	 * with the interpreter back at this level; the stack then holds what it held
	 * below the function.
	 */
	void			call( int args, int results );

	bool			isBoolean( int index );
	bool			isNumber( int index );
	bool			isString( int index );
	// The readers sit on the path of every typed method call, so they are inline.
	const char*		toString( int index )		{checkTypeFast( index, STRING ); return lua_tostring( m_lua, index );}
	float			toNumber( int index )		{checkTypeFast( index, NUMBER ); return lua_tonumber( m_lua, index );}
	bool			toBoolean( int index )		{checkTypeFast( index, BOOLEAN ); return lua_toboolean( m_lua, index ) != 0;}
	LuaTable		toTable( int index );
	bool			next( int index );
	void			setTable( int index );
	void			rawSetI( int index, int n );

	/**
	 * The state of the running interpreter and the binding of the running closure.
	 * The registry also holds the state under the main thread's handle, but coroutines
	 * run on threads of their own; the allocator's user data serves every thread.
	 * Inline, as it runs on every call of a registered method.
	 */
	static void		getDispatchData( lua_State* lua, LuaState** state, LuaFunctor* functor )
	{
		void* owner = nullptr;
		lua_getallocf( lua, &owner );
		*state = static_cast<LuaState*>( owner );
		functor->object = lua_touserdata( lua, lua_upvalueindex(1) );
		functor->method[0] = lua_touserdata( lua, lua_upvalueindex(2) );
		functor->method[1] = lua_touserdata( lua, lua_upvalueindex(3) );
	}

	/**
	 * Runs body as the work of a registered method: an exception it throws
	 * becomes a script error with the exception's text, raised after body's own
	 * objects are gone, so the interpreter unwinds its frames properly.
	 */
	template <class F> static int runNative( lua_State* lua, F&& body )
	{
		try
		{
			return body();
		}
		catch ( const lang::OutOfMemoryException& )
		{
			// A failed allocation carries no text, but the script must still learn what failed.
			pushString( lua, "Out of memory" );
		}
		catch ( const lang::Throwable& e )
		{
			pushThrowableText( lua, e );
		}
		catch ( const std::exception& e )
		{
			pushString( lua, e.what() );
		}
		return raiseNativeError( lua );
	}

	/**
	 * Runs a registered method bound to an object of class C: call gets the state,
	 * the object and the binding, with the state pointed at the running thread.
	 * A binding whose object is gone raises a script error instead.
	 */
	template <class C, class F> static int runMethod( lua_State* lua, F&& call )
	{
		return runNative( lua, [lua, &call]()
		{
			LuaState* state;
			LuaFunctor functor;
			getDispatchData( lua, &state, &functor );
			if ( !functor.object )
				throwTargetGone( lua );
			RunningThread thread( state, lua );
			return call( state, static_cast<C*>( functor.object ), functor );
		} );
	}

	/**
	 * Points the state at the interpreter thread that runs a registered method for
	 * the length of the call, so a method called from a coroutine reads and writes
	 * that coroutine's stack.
	 */
	class RunningThread
	{
	public:
		RunningThread( LuaState* state, lua_State* lua ) : m_state(state), m_saved(state->m_lua)	{state->m_lua = lua;}
		~RunningThread()																		{m_state->m_lua = m_saved;}
		RunningThread( const RunningThread& ) = delete;
		RunningThread& operator=( const RunningThread& ) = delete;
	private:
		LuaState*	m_state;
		lua_State*	m_saved;
	};

	/** @exception LuaException for a call of a method whose native object is gone. */
	[[noreturn]] static void	throwTargetGone( lua_State* lua );

private:
	lua_State*	m_lua;
	LuaTable	m_globals;

	struct SourceRules;
	void			compileStream( io::InputStream* in, int count, const lang::String& name, LuaTable* env, const SourceRules& rules );
	[[noreturn]] void	throwCallError( int status );
	/** True when the compiled chunk on top of the stack holds functions of its own. */
	static bool		definesFunctions( lua_State* lua );

	void			checkTypeFast( int index, Type type )
	{
		if ( lua_type(m_lua, index) != type )
			checkType( index, type );
	}
	static void		pushThrowableText( lua_State* lua, const lang::Throwable& e );
	static int		raiseNativeError( lua_State* lua );
};


} // lua


#endif // _LUA_LUASTATE_H
