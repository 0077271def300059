#ifndef _LUA_WEBVIEWLUAOBSERVER_H
#define _LUA_WEBVIEWLUAOBSERVER_H


#include <pf/WebViewObserver.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/String.h>


struct lua_State;

namespace pf {
class WebView;}


namespace lua
{


/**
 * The observer behind every script handle of a web view: page loads and
 * followed links go to the script callbacks registered on the handle, and a
 * page's calls go to the functions of the one table that the script allowed.
 *
 * Everything runs on the interpreter's main thread, whichever coroutine made
 * the handle, and nothing that fails in a script leaves this class: failures
 * go to the debug trace.
 */
class WebViewLuaObserver :
	public pf::WebViewObserver,
	public lang::Object
{
public:
	/** Longest URL text that a link callback receives, in bytes. */
	static const int	MAX_LINK_TEXT = 150;

	/** A page call taken apart: the function's name and its argument texts. */
	struct Call
	{
		bool						valid = false;
		lang::String				name;
		lang::Array<lang::String>	args;
	};

	/** main: the interpreter's main thread. */
	WebViewLuaObserver( pf::WebView* webView, lua_State* main );

	void	onUrlLoadCompleted( bool ok, const lang::String& title, pf::WebView* webView ) override;
	int		onLinkClicked( const lang::String& url, pf::WebView* webView ) override;
	void	callLuaFunction( const lang::String& text ) override;

	/** The dotted path of the table whose functions the page may call; empty refuses every call. */
	void				setAllowedPath( const lang::String& path )	{m_path = path;}
	const lang::String&	allowedPath() const							{return m_path;}

	/** Forgets the web view; it hears nothing more afterwards. */
	void	detach()												{m_view = nullptr;}

	/**
	 * name(arg, ...) with the close bracket last; arguments are split at every
	 * comma, trimmed, and lose one leading and one trailing quote.
	 */
	static Call		parseCall( const lang::String& text );

	/** Pushes the script handle of the web view, or nil when it has none any more. */
	static void		pushHandle( lua_State* lua, pf::WebView* webView );

	/** Registry key of the table that holds the handles of web views until delete. */
	static const char* const	HANDLES_KEY;

private:
	pf::WebView*	m_view;
	lua_State*		m_main;
	lang::String	m_path;

	/** Runs body(lua) protected on the main thread; false after a failure, which is traced. */
	template <class F> bool	runProtected( F body );
};


} // lua


#endif // _LUA_WEBVIEWLUAOBSERVER_H
