/*
 * Connects web view events to script functions, always running them on the interpreter's main
 * thread. Link clicks and finished loads call the functions whose registry references the view
 * holds, passing the script handle found in the HANDLES_KEY registry table. Page calls are parsed
 * from "name(args)" text and reach only functions of the table named by m_path. Every script run
 * goes through runProtected, which turns native exceptions into script errors, logs failures and
 * restores the main stack.
 */
#include <lua/WebViewLuaObserver.h>
#include <pf/WebView.h>
#include <lang/Debug.h>
#include <lang/Ptr.h>
#include <lang/Throwable.h>
#include <lang/Format.h>
#include <lua.h>
#include <lauxlib.h>
#include <exception>


namespace lua
{


// Registry table from a web view, as light userdata, to its script handle.
const char* const WebViewLuaObserver::HANDLES_KEY = "mosswick.webview.handles";


WebViewLuaObserver::WebViewLuaObserver( pf::WebView* webView, lua_State* main ) :
	m_view( webView ),
	m_main( main )
{
}

// Always leaves exactly one value: the handle, or nil when the registry holds no table under
// HANDLES_KEY or none for this view.
void WebViewLuaObserver::pushHandle( lua_State* lua, pf::WebView* webView )
{
	lua_getfield( lua, LUA_REGISTRYINDEX, HANDLES_KEY );
	if ( !lua_istable(lua, -1) )
	{
		lua_pop( lua, 1 );
		lua_pushnil( lua );
		return;
	}
	lua_pushlightuserdata( lua, webView );
	lua_rawget( lua, -2 );
	lua_remove( lua, -2 );
}

namespace
{
	template <class F> struct ProtectedBody
	{
		F*				body;
		lang::String	error;
	};

	// Runs inside lua_cpcall: native exceptions become script errors here,
	// before they could reach the interpreter's own frames.
	template <class F> int runBody( lua_State* lua )
	{
		ProtectedBody<F>* data = static_cast<ProtectedBody<F>*>( lua_touserdata(lua, 1) );
		// lua_cpcall passes data as the only stack value; popping it gives the body an empty
		// stack.
		lua_pop( lua, 1 );
		try
		{
			(*data->body)( lua );
			return 0;
		}
		catch ( const lang::Throwable& e )
		{
			// The message is stored in data, so its text survives the unwinding of the catch
			// before lua_error.
			data->error = e.getMessage().format();
		}
		catch ( const std::exception& e )
		{
			data->error = e.what();
		}
		lua_pushstring( lua, data->error.c_str() );
		// Pushing the message first makes it the error value that lua_cpcall reports.
		return lua_error( lua );
	}
}

template <class F> bool WebViewLuaObserver::runProtected( F body )
{
	// the handle may be deleted by the script that is called: this object stays until the end
	lang::Ptr<WebViewLuaObserver> keep( this );
	try
	{
		ProtectedBody<F> data = { &body, lang::String() };
		// Restoring this top drops the error message or anything the body left, so nothing builds
		// up on the main stack from event to event.
		int top = lua_gettop( m_main );
		int status = lua_cpcall( m_main, runBody<F>, &data );
		if ( status != 0 )
		{
			const char* message = lua_tostring( m_main, -1 );
			lang::Debug::printf( "WebView Lua: %s\n", message ? message : "error object is not a string" );
		}
		lua_settop( m_main, top );
		return status == 0;
	}
	catch ( ... )
	{
		lang::Debug::printf( "WebView Lua: %s\n", "failure outside the interpreter" );
		return false;
	}
}

int WebViewLuaObserver::onLinkClicked( const lang::String& url, pf::WebView* )
{
	// With no view or no callback, the link opens in the view itself.
	if ( !m_view || m_view->m_onLinkClickedCallback == -1 )
		return LOAD_PAGE_INTO_WEBVIEW;

	int result = LOAD_PAGE_INTO_WEBVIEW;
	const int ref = m_view->m_onLinkClickedCallback;
	pf::WebView* view = m_view;
	runProtected( [&]( lua_State* lua )
	{
		lua_rawgeti( lua, LUA_REGISTRYINDEX, ref );
		pushHandle( lua, view );
		// The URL is cut to at most MAX_LINK_TEXT bytes.
		lua_pushlstring( lua, url.c_str(), url.length() < MAX_LINK_TEXT ? url.length() : MAX_LINK_TEXT );
		if ( lua_pcall(lua, 2, 1, 0) != 0 )
			lua_error( lua );

		// numbers and numeric strings, so the constants of the WebView table work
		int answer = lua_isnumber( lua, -1 ) ? int( lua_tonumber(lua, -1) ) : DONT_LOAD_PAGE;
		// A non-numeric answer, nil included, means DONT_LOAD_PAGE; numbers are truncated, so "2"
		// or 2.7 both give 2.
		if ( answer == DONT_LOAD_PAGE || answer == LOAD_PAGE_INTO_WEBVIEW || answer == LOAD_PAGE_INTO_EXTERNAL_BROWSER )
			result = answer;
		else
			lang::Debug::printf( "WebView Lua: unknown return code from onLinkClicked()\n" );
	} );
	return result;
}

void WebViewLuaObserver::onUrlLoadCompleted( bool ok, const lang::String& title, pf::WebView* )
{
	if ( !m_view || m_view->m_onPageLoadedCallback == -1 )
		return;
	const int ref = m_view->m_onPageLoadedCallback;
	pf::WebView* view = m_view;
	runProtected( [&]( lua_State* lua )
	{
		lua_rawgeti( lua, LUA_REGISTRYINDEX, ref );
		pushHandle( lua, view );
		lua_pushboolean( lua, ok );
		lua_pushlstring( lua, title.c_str(), title.length() );
		if ( lua_pcall(lua, 3, 0, 0) != 0 )
			lua_error( lua );
	} );
}

// For "save('a', 2)" the name is "save" and the args are "a" and "2". Text without '(' or not
// ending in the first ')' after it is invalid. Commas are not quote-aware, so a quoted comma still
// splits an argument.
WebViewLuaObserver::Call WebViewLuaObserver::parseCall( const lang::String& text )
{
	Call call;
	int open = text.indexOf( "(" );
	if ( open < 0 )
		return call;
	int close = text.indexOf( ")", open + 1 );
	if ( close < 0 || close != text.length() - 1 )
		return call;

	call.name.assign( text, 0, open );
	lang::String inside;
	inside.assign( text, open + 1, close - open - 1 );
	lang::Array<lang::String> items = inside.split( "," );
	// "f()" has no arguments, but "f( )" has one empty argument.
	if ( items.size() == 1 && items[0].length() == 0 )
		items = lang::Array<lang::String>();

	for ( const lang::String& item : items )
	{
		lang::String arg = item.trim();
		int begin = 0;
		int end = arg.length();
		// One leading and one trailing quote of either kind are dropped independently, so
		// mismatched quotes are accepted.
		if ( end > 0 && (arg.charAt(0) == '"' || arg.charAt(0) == '\'') )
			++begin;
		if ( end > begin && (arg.charAt(end-1) == '"' || arg.charAt(end-1) == '\'') )
			--end;
		lang::String unquoted;
		unquoted.assign( arg, begin, end - begin );
		call.args.add( unquoted );
	}
	call.valid = true;
	return call;
}

/** The tables of the interpreter's own libraries, found where the interpreter keeps them, whatever the globals now say. */
static bool isStandardLibrary( lua_State* lua, int index )
{
	static const char* const LIBRARIES[] = { "_G", "coroutine", "debug", "io", "math", "os", "package", "string", "table" };
	// An absolute index is needed because pushing _LOADED shifts every relative one.
	const int table = index < 0 ? lua_gettop( lua ) + 1 + index : index;
	lua_getfield( lua, LUA_REGISTRYINDEX, "_LOADED" );
	bool found = false;
	for ( const char* name : LIBRARIES )
	{
		// Stops at the first match, or at once when _LOADED is not a table.
		if ( !lua_istable(lua, -1) || found )
			break;
		lua_getfield( lua, -1, name );
		found = lua_rawequal( lua, -1, table ) != 0;
		lua_pop( lua, 1 );
	}
	lua_pop( lua, 1 );
	return found;
}

// A page is outside input: it reaches only the functions of the table the
// script chose, through plain table lookups (no metamethods), and never the
// global table itself nor a library table such as os or io, from which it
// could reach the whole interpreter or the system.
void WebViewLuaObserver::callLuaFunction( const lang::String& text )
{
	if ( !m_view || m_path.length() == 0 )
		return;
	Call call = parseCall( text );
	if ( !call.valid )
		return;

	// Empty segments are skipped below, so "game..ui" walks the same tables as "game.ui".
	lang::Array<lang::String> segments = m_path.split( "." );
	runProtected( [&]( lua_State* lua )
	{
		lua_pushvalue( lua, LUA_GLOBALSINDEX );
		bool walked = false;
		for ( const lang::String& segment : segments )
		{
			if ( segment.length() == 0 )
				continue;
			if ( !lua_istable(lua, -1) )
				luaL_error( lua, "attempt to index a %s value (path segment '%s')", luaL_typename(lua, -1), segment.c_str() );
			lua_pushlstring( lua, segment.c_str(), segment.length() );
			// Raw lookups keep __index metamethods from running on page input.
			lua_rawget( lua, -2 );
			lua_remove( lua, -2 );
			walked = true;
		}
		if ( !lua_istable(lua, -1) )
			luaL_error( lua, "attempt to index a %s value (path '%s')", luaL_typename(lua, -1), m_path.c_str() );
		lua_pushvalue( lua, LUA_GLOBALSINDEX );
		// walked stays false when the path has only empty segments, such as ".".
		if ( !walked || lua_rawequal(lua, -1, -2) )
			luaL_error( lua, "calls from pages cannot reach the global table (path '%s')", m_path.c_str() );
		lua_pop( lua, 1 );
		if ( isStandardLibrary(lua, -1) )
			luaL_error( lua, "calls from pages cannot reach a standard library table (path '%s')", m_path.c_str() );

		lua_pushlstring( lua, call.name.c_str(), call.name.length() );
		lua_rawget( lua, -2 );
		if ( !lua_isfunction(lua, -1) )
			luaL_error( lua, "'%s' is not a function of '%s'", call.name.c_str(), m_path.c_str() );
		for ( const lang::String& arg : call.args )
			lua_pushlstring( lua, arg.c_str(), arg.length() );
		// Every argument arrives as a string; a failure in the function is raised again and logged
		// by runProtected.
		if ( lua_pcall(lua, call.args.size(), 0, 0) != 0 )
			lua_error( lua );
	} );
}


} // lua
