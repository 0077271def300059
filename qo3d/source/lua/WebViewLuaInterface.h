#ifndef _LUA_WEBVIEWLUAINTERFACE_H
#define _LUA_WEBVIEWLUAINTERFACE_H


#include <lua/LuaObject.h>


namespace lua
{


/**
 * Gives scripts web views: the global table "WebView" with new and the
 * link answers DONT_LOAD_PAGE, LOAD_PAGE_INTO_WEBVIEW and
 * LOAD_PAGE_INTO_EXTERNAL_BROWSER, and handles whose methods (called with
 * the colon form) load pages, show and hide the view, run page script and
 * register callbacks.
 *
 * A handle is a full userdata of the type "mosswick.webview" that holds its
 * web view until delete, or until the interpreter closes: the interpreter
 * keeps the handle meanwhile, whether the script does or not. Methods refuse
 * any other value, and a handle after delete raises a script error.
 */
class WebViewLuaInterface :
	public LuaObject
{
public:
	static WebViewLuaInterface*	s_instance;
	static const char* const	s_tableName;
	static const char* const	s_metaTableName;

	/** Registers the script types in the state unless they are there already. */
	explicit WebViewLuaInterface( LuaState* state );
	~WebViewLuaInterface();

private:
	/** Part of the interface's layout: the state it was made for, kept though nothing reads it. */
	[[maybe_unused]] LuaState*	m_state;

	static void	registerTypes( lua_State* lua );
};


} // lua


#endif // _LUA_WEBVIEWLUAINTERFACE_H
