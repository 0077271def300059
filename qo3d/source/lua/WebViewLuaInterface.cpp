#include <lua/WebViewLuaInterface.h>
#include <lua/WebViewLuaObserver.h>
#include <pf/WebView.h>
#include <lang/Ptr.h>
#include <lua.h>
#include <lauxlib.h>
#include <new>


namespace lua
{


WebViewLuaInterface*	WebViewLuaInterface::s_instance = nullptr;
const char* const		WebViewLuaInterface::s_tableName = "WebView";
const char* const		WebViewLuaInterface::s_metaTableName = "mosswick.webview";

/** Registry key of the interpreter's main thread, where every callback runs. */
static const char* const MAIN_THREAD_KEY = "mosswick.webview.main";


namespace
{


/** What a script handle holds; both pointers are null after delete. */
struct Handle
{
	pf::WebView*		view;
	WebViewLuaObserver*	observer;
};

/** Argument 1 as a handle; anything else, a light userdata included, is a bad argument. */
Handle* toHandle( lua_State* lua )
{
	if ( lua_type(lua, 1) != LUA_TUSERDATA )
		luaL_typerror( lua, 1, WebViewLuaInterface::s_metaTableName );
	return static_cast<Handle*>( luaL_checkudata(lua, 1, WebViewLuaInterface::s_metaTableName) );
}

Handle* checkHandle( lua_State* lua )
{
	Handle* handle = toHandle( lua );
	if ( !handle->view )
		luaL_error( lua, "web view used after delete" );
	return handle;
}

/** A string argument, or a number's text; anything else reads as empty. */
lang::String textArgument( lua_State* lua, int index )
{
	size_t length = 0;
	const char* text = lua_isstring( lua, index ) ? lua_tolstring( lua, index, &length ) : nullptr;
	lang::String value;
	if ( text )
		value.assign( text, int(length) );
	return value;
}

void releaseCallback( lua_State* lua, int* ref )
{
	if ( *ref != -1 )
		luaL_unref( lua, LUA_REGISTRYINDEX, *ref );
	*ref = -1;
}

void setCallback( lua_State* lua, int* ref )
{
	releaseCallback( lua, ref );
	if ( lua_isfunction(lua, 2) )
	{
		lua_pushvalue( lua, 2 );
		*ref = luaL_ref( lua, LUA_REGISTRYINDEX );
	}
}

void forgetHandle( lua_State* lua, pf::WebView* view )
{
	lua_getfield( lua, LUA_REGISTRYINDEX, WebViewLuaObserver::HANDLES_KEY );
	lua_pushlightuserdata( lua, view );
	lua_pushnil( lua );
	lua_rawset( lua, -3 );
	lua_pop( lua, 1 );
}

// The web view goes first, so that nothing is told to the observer afterwards;
// either may live on to the end of an event that is running right now.
void destroy( lua_State* lua, Handle* handle )
{
	pf::WebView* view = handle->view;
	WebViewLuaObserver* observer = handle->observer;
	handle->view = nullptr;
	handle->observer = nullptr;
	if ( !view )
		return;
	releaseCallback( lua, &view->m_onPageLoadedCallback );
	releaseCallback( lua, &view->m_onLinkClickedCallback );
	forgetHandle( lua, view );
	observer->detach();
	view->release();
	observer->release();
}

/** Runs body as a script function: native failures become script errors. */
template <class F> int scriptFunction( lua_State* lua, F body )
{
	return LuaState::runNative( lua, [&]() { return body(); } );
}

int webViewNew( lua_State* lua )
{
	return scriptFunction( lua, [lua]()
	{
		int x = int( lua_tonumber(lua, 1) );
		int y = int( lua_tonumber(lua, 2) );
		int width = int( lua_tonumber(lua, 3) );
		int height = int( lua_tonumber(lua, 4) );

		lua_getfield( lua, LUA_REGISTRYINDEX, MAIN_THREAD_KEY );
		lua_State* main = static_cast<lua_State*>( lua_touserdata(lua, -1) );
		lua_pop( lua, 1 );

		// the handle exists first, so that a failure below leaves nothing behind
		Handle* handle = static_cast<Handle*>( lua_newuserdata(lua, sizeof(Handle)) );
		handle->view = nullptr;
		handle->observer = nullptr;
		luaL_getmetatable( lua, WebViewLuaInterface::s_metaTableName );
		lua_setmetatable( lua, -2 );

		lang::Ptr<pf::WebView> view = new pf::WebView( x, y, width, height );
		lang::Ptr<WebViewLuaObserver> observer = new WebViewLuaObserver( view, main ? main : lua );
		view->setObserver( observer );

		lua_getfield( lua, LUA_REGISTRYINDEX, WebViewLuaObserver::HANDLES_KEY );
		lua_pushlightuserdata( lua, view );
		lua_pushvalue( lua, -3 );
		lua_rawset( lua, -3 );
		lua_pop( lua, 1 );

		view->addReference();
		observer->addReference();
		handle->view = view;
		handle->observer = observer;
		return 1;
	} );
}

int webViewDelete( lua_State* lua )
{
	destroy( lua, checkHandle(lua) );
	return 0;
}

// The registry holds every handle until delete, so only the interpreter's
// close collects a handle whose view is still there.
int webViewCollect( lua_State* lua )
{
	destroy( lua, toHandle(lua) );
	return 0;
}

int webViewShow( lua_State* lua )
{
	Handle* handle = checkHandle( lua );
	return scriptFunction( lua, [handle]() { handle->view->show(); return 0; } );
}

int webViewHide( lua_State* lua )
{
	Handle* handle = checkHandle( lua );
	return scriptFunction( lua, [handle]() { handle->view->hide(); return 0; } );
}

int webViewLoadPage( lua_State* lua )
{
	Handle* handle = checkHandle( lua );
	return scriptFunction( lua, [lua, handle]() { handle->view->loadUrl( textArgument(lua, 2) ); return 0; } );
}

int webViewReloadPage( lua_State* lua )
{
	Handle* handle = checkHandle( lua );
	return scriptFunction( lua, [handle]() { handle->view->reload(); return 0; } );
}

int webViewSetOnLinkClickedCallback( lua_State* lua )
{
	Handle* handle = checkHandle( lua );
	setCallback( lua, &handle->view->m_onLinkClickedCallback );
	return 0;
}

int webViewSetOnPageLoadedCallback( lua_State* lua )
{
	Handle* handle = checkHandle( lua );
	setCallback( lua, &handle->view->m_onPageLoadedCallback );
	return 0;
}

int webViewAllowCallsFromJavaScript( lua_State* lua )
{
	Handle* handle = checkHandle( lua );
	return scriptFunction( lua, [lua, handle]() { handle->observer->setAllowedPath( textArgument(lua, 2) ); return 0; } );
}

int webViewExecuteJavaScript( lua_State* lua )
{
	Handle* handle = checkHandle( lua );
	return scriptFunction( lua, [lua, handle]()
	{
		lang::String* result = handle->view->executeJavaScript( textArgument(lua, 2) );
		lang::String text = result ? *result : lang::String();
		delete result;
		lua_pushlstring( lua, text.c_str(), text.length() );
		return 1;
	} );
}

const luaL_Reg METHODS[] =
{
	{ "delete", webViewDelete },
	{ "show", webViewShow },
	{ "hide", webViewHide },
	{ "loadPage", webViewLoadPage },
	{ "reloadPage", webViewReloadPage },
	{ "setOnLinkClickedCallback", webViewSetOnLinkClickedCallback },
	{ "setOnPageLoadedCallback", webViewSetOnPageLoadedCallback },
	{ "allowCallsFromJavaScript", webViewAllowCallsFromJavaScript },
	{ "executeJavaScript", webViewExecuteJavaScript },
	{ "__gc", webViewCollect },
	{ nullptr, nullptr },
};


} // namespace


WebViewLuaInterface::WebViewLuaInterface( LuaState* state ) :
	LuaObject( state ),
	m_state( state )
{
	registerTypes( state->handle() );
	s_instance = this;
}

WebViewLuaInterface::~WebViewLuaInterface()
{
	if ( s_instance == this )
		s_instance = nullptr;
}

// Once per interpreter: a second interface over the same state finds the types there.
void WebViewLuaInterface::registerTypes( lua_State* lua )
{
	LuaStackRestore restore( lua );
	if ( !luaL_newmetatable(lua, s_metaTableName) )
		return;
	lua_pushvalue( lua, -1 );
	lua_setfield( lua, -2, "__index" );
	luaL_register( lua, nullptr, METHODS );

	lua_newtable( lua );
	lua_pushcfunction( lua, webViewNew );
	lua_setfield( lua, -2, "new" );
	lua_pushstring( lua, "0" );
	lua_setfield( lua, -2, "DONT_LOAD_PAGE" );
	lua_pushstring( lua, "1" );
	lua_setfield( lua, -2, "LOAD_PAGE_INTO_WEBVIEW" );
	lua_pushstring( lua, "2" );
	lua_setfield( lua, -2, "LOAD_PAGE_INTO_EXTERNAL_BROWSER" );
	lua_setglobal( lua, s_tableName );

	// handles by web view, held until delete: a view on the screen stays there
	// when the script lets go of its handle
	lua_newtable( lua );
	lua_setfield( lua, LUA_REGISTRYINDEX, WebViewLuaObserver::HANDLES_KEY );

	// the interface is made by native code, on the main thread
	lua_pushlightuserdata( lua, lua );
	lua_setfield( lua, LUA_REGISTRYINDEX, MAIN_THREAD_KEY );
}


} // lua
