/*
 * Drives a Lua interpreter through LuaState, with a WebViewLuaInterface installed, to check
 * several things: that scripts can create and control web views through the WebView table and
 * handle methods, and that each view's observer carries link clicks, page loads and page calls
 * back into Lua. Each test runs Lua text with run and has scripts pass values to the global record
 * function. It reads them back, joined by '|', with recorded. The registry table under
 * WebViewLuaObserver::HANDLES_KEY maps each view's pointer to its Lua handle, and webViewOf
 * searches it to reach the C++ view and its observer. Tests compare the size of
 * pf::gWebViewOrientationDispatcher before and after to check that views are created and removed.
 */
#include <lua/WebViewLuaInterface.h>
#include <lua/WebViewLuaObserver.h>
#include <lua/LuaState.h>
#include <pf/WebView.h>
#include <pf/WebViewImpl.h>
#include <pf/WebViewOrientationDispatcher.h>
#include <pf/PlatformLoop.h>
#include <gtest/gtest.h>
#include <lua.h>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "ErrorText.h"
#include "PumpUntil.h"
#include "TempFolder.h"
#include "WindowSystemLeaks.h"
#include "XvfbDisplay.h"

using namespace lua;


namespace
{


// Bound during static initialization, so XvfbDisplay::ensure has run before any test creates a web
// view.
XvfbDisplay& gDisplay = XvfbDisplay::ensure();

/**
 * How long a test waits for a page load or a script answer: only a hang takes this
 * long, so a slow or busy machine never fails a test.
 */
const int EVENT_MS = 120000;

class WebViewLuaTest : public ::testing::Test
{
protected:
	LuaState	state;
	// Declared after state, so it is built after the interpreter it registers into and destroyed
	// before it.
	std::unique_ptr<WebViewLuaInterface>	webViews{ new WebViewLuaInterface(&state) };

	WebViewLuaTest()
	{
		// Every test starts with an empty log and a record function that converts each argument
		// with tostring, counting nils through select('#'), and joins them with ','; for example
		// record(true, nil, 3) appends 'true,nil,3'.
		run( "log = {}\n"
			"function record(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
			"  table.insert(log, table.concat(t, ',')) end\n" );
	}

	void run( const std::string& text )
	{
		// Errors raised by the text surface as LuaException, which errorOf catches.
		state.compile( text.c_str(), int(text.size()), "test.lua", nullptr );
	}

	std::string errorOf( const std::string& text )
	{
		// Runs text that is expected to fail and returns the exception's message for substring
		// checks.
		return thrownMessage<LuaException>( [&] {run( text );} );
	}

	/** What the scripts recorded since the last look, joined by '|'. */
	std::string recorded()
	{
		// Reading also empties the log, so each check sees only what was recorded after the
		// previous check.
		run( "result = table.concat(log, '|') log = {}" );
		return state.globals().getString( "result" ).c_str();
	}

	/** The web view behind the handle in the global w. */
	pf::WebView* webViewOf( const char* global )
	{
		lua_State* lua = state.handle();
		// Stack after this line and the next: handle, then the handle table.
		lua_getglobal( lua, global );
		lua_getfield( lua, LUA_REGISTRYINDEX, WebViewLuaObserver::HANDLES_KEY );
		pf::WebView* found = nullptr;
		lua_pushnil( lua );
		while ( lua_next(lua, -2) )
		{
			// With key and value pushed, the stack is handle, table, key, value, so -4 is the
			// handle being sought and -2 is the key, the view's pointer; rawequal keeps any __eq
			// metamethod out of the match.
			if ( lua_rawequal(lua, -1, -4) )
				found = static_cast<pf::WebView*>( lua_touserdata(lua, -2) );
			// Pops only the value, leaving the key for the next lua_next.
			lua_pop( lua, 1 );
		}
		// Removes the table and the handle, so the stack ends as it began.
		lua_pop( lua, 2 );
		// Stays nullptr when no entry holds this handle, as after delete.
		return found;
	}

	WebViewLuaObserver* observerOf( const char* global )
	{
		// Precondition: the global holds a live handle, since webViewOf's result is used
		// unchecked.
		return static_cast<WebViewLuaObserver*>( webViewOf(global)->getObserver() );
	}
};


TEST_F( WebViewLuaTest, TableConstantsAndHandleMethods )
{
	// The three link answers are the numbers 0, 1 and 2; the view is still created with a string
	// and a table as its size arguments.
	run( "record(WebView.DONT_LOAD_PAGE, WebView.LOAD_PAGE_INTO_WEBVIEW, WebView.LOAD_PAGE_INTO_EXTERNAL_BROWSER, "
		"type(WebView.DONT_LOAD_PAGE))\n"
		"w = WebView.new(0, 0, '100', {})\n" );
	ASSERT_NE( nullptr, webViewOf("w") );
	// Lets executeJavaScript below wait long enough for the page's answer.
	webViewOf( "w" )->impl()->setScriptTimeout( EVENT_MS );
	run( "record(type(w), type(w.show), w:executeJavaScript('1 + 2'), w:executeJavaScript(nil))\n"
		"w:show() w:hide() w:loadPage('about:blank') w:reloadPage()\n" );
	// '1 + 2' comes back as 3, and a nil script gives an empty string, hence the trailing comma.
	EXPECT_EQ( "0,1,2,string|userdata,function,3,", recorded() );

	// a second interface finds the types in place
	WebViewLuaInterface again( &state );
	run( "record(type(WebView.new))" );
	EXPECT_EQ( "function", recorded() );
}

TEST_F( WebViewLuaTest, ForgedAndDeletedHandlesAreRefused )
{
	const int before = pf::gWebViewOrientationDispatcher.size();
	run( "w = WebView.new(0, 0, 10, 10)" );
	EXPECT_EQ( before + 1, pf::gWebViewOrientationDispatcher.size() );

	// Each call passes something other than a live handle as self: a file handle, a plain table,
	// nil and a light userdata; each must be refused by the type check.
	const char* forged[] = { "w.show(io.stdout)", "w.show({})", "w.show(nil)", "w.show(t)" };
	state.globals().setTable( "t", *webViews );
	// The interface is stored under t and t[0] is read from it, giving a light userdata.
	run( "t = t[0]" );	// a light userdata, as old handles were
	for ( const char* call : forged )
		EXPECT_NE( std::string::npos, errorOf(call).find("mosswick.webview expected") ) << call;

	run( "w:delete()" );
	// Deleting removes the view at once, without waiting for garbage collection.
	EXPECT_EQ( before, pf::gWebViewOrientationDispatcher.size() );
	EXPECT_NE( std::string::npos, errorOf("w:show()").find("web view used after delete") );
	// A second delete is refused like any other use, rather than freeing twice.
	EXPECT_NE( std::string::npos, errorOf("w:delete()").find("web view used after delete") );
}

TEST_F( WebViewLuaTest, ADroppedHandleKeepsItsWebViewUntilDelete )
{
	const int before = pf::gWebViewOrientationDispatcher.size();
	run( "ui = { shown = function() record('called') end }\n"
		"do local w = WebView.new(0, 0, 10, 10) w:allowCallsFromJavaScript('ui') w:show() end\n"
		"collectgarbage() collectgarbage()" );
	ASSERT_EQ( before + 1, pf::gWebViewOrientationDispatcher.size() );

	// the view still shows and its observer still answers the page
	lua_State* lua = state.handle();
	lua_getfield( lua, LUA_REGISTRYINDEX, WebViewLuaObserver::HANDLES_KEY );
	lua_pushnil( lua );
	// This fresh state made only one view, so the first entry of the handle table is that view;
	// lua_next leaves its key and handle on the stack.
	ASSERT_NE( 0, lua_next(lua, -2) );
	pf::WebView* view = static_cast<pf::WebView*>( lua_touserdata(lua, -2) );
	// setglobal pops the handle into found, so Lua can reach it again; popping 2 then removes the
	// key and the table.
	lua_setglobal( lua, "found" );
	lua_pop( lua, 2 );
	// Alpha reaching 1 shows that the show call made inside the dropped block took effect.
	EXPECT_TRUE( pumpUntil([view]() { return view->impl()->alpha() == 1.f; }, EVENT_MS) );
	static_cast<WebViewLuaObserver*>( view->getObserver() )->callLuaFunction( "shown()" );
	EXPECT_EQ( "called", recorded() );

	// Only an explicit delete brings the count back down.
	run( "found:delete() found = nil collectgarbage()" );
	EXPECT_EQ( before, pf::gWebViewOrientationDispatcher.size() );
}

TEST_F( WebViewLuaTest, ClosingTheInterpreterClosesItsWebViews )
{
	const int before = pf::gWebViewOrientationDispatcher.size();
	{
		LuaState other;
		// Declared after other, so it is destroyed first; both are gone by the closing brace.
		WebViewLuaInterface views( &other );
		// The script drops its only reference, so the view is left for closing the interpreter to
		// remove.
		const std::string text = "w = WebView.new(0, 0, 10, 10) w = nil collectgarbage()";
		other.compile( text.c_str(), int(text.size()), "other.lua", nullptr );
		EXPECT_EQ( before + 1, pf::gWebViewOrientationDispatcher.size() );
	}
	// Tearing down the interpreter and its interface removed the view even though no script
	// deleted it.
	EXPECT_EQ( before, pf::gWebViewOrientationDispatcher.size() );
}

TEST_F( WebViewLuaTest, LinkCallbackAnswers )
{
	run( "w = WebView.new(0, 0, 10, 10)\n"
		"answer = nil\n"
		"w:setOnLinkClickedCallback(function(h, url) record(h == w, #url) if answer == 'fail' then error('boom') end return answer end)" );
	WebViewLuaObserver* observer = observerOf( "w" );
	ASSERT_NE( nullptr, observer );
	// 200 characters go in, but the callback sees a length of 150, so the URL passed to Lua is cut
	// to its first 150 characters.
	const std::string url( 200, 'u' );
	// Compared after the loop: no answer, not even an error, may leave values on the Lua stack.
	const int top = lua_gettop( state.handle() );

	// The callback's return value maps to the result as follows: 0, 1 and 2 pass through, another
	// number such as 5 gives 1, nil or a string gives 0, and a raised error gives 1.
	struct Case { const char* answer; int result; };
	const Case cases[] =
	{
		{ "WebView.LOAD_PAGE_INTO_EXTERNAL_BROWSER", 2 }, { "WebView.DONT_LOAD_PAGE", 0 }, { "1", 1 },
		{ "nil", 0 }, { "5", 1 }, { "'x'", 0 }, { "'fail'", 1 },
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.answer );
		run( std::string("answer = ") + c.answer );
		EXPECT_EQ( c.result, observer->onLinkClicked(url.c_str(), webViewOf("w")) );
		EXPECT_EQ( "true,150", recorded() );
	}
	EXPECT_EQ( top, lua_gettop(state.handle()) );

	run( "w:setOnLinkClickedCallback(nil)" );
	// With no callback the observer answers 1 without calling into Lua.
	EXPECT_EQ( 1, observer->onLinkClicked("x", webViewOf("w")) );
	EXPECT_EQ( "", recorded() );
}

TEST_F( WebViewLuaTest, PageLoadedCallbackCanBeClearedAndFailuresStayInside )
{
	run( "w = WebView.new(0, 0, 10, 10)\n"
		"w:setOnLinkClickedCallback(function() record('link') return 1 end)\n"
		"w:setOnPageLoadedCallback(function(h, ok, title) record(h == w, ok, title) error('bad page handler') end)" );
	WebViewLuaObserver* observer = observerOf( "w" );
	const int top = lua_gettop( state.handle() );
	// The handler raises an error on every one of the 50 calls; each error must be contained, with
	// the stack left balanced.
	for ( int i = 0 ; i < 50 ; ++i )
		observer->onUrlLoadCompleted( i % 2 == 0, "T", webViewOf("w") );
	EXPECT_EQ( top, lua_gettop(state.handle()) );
	// The log holds 50 entries, so only the first two are compared: even i passes true, odd i
	// passes false.
	EXPECT_EQ( "true,true,T|true,false,T", recorded().substr(0, 24) );

	run( "w:setOnPageLoadedCallback(nil)" );
	// After clearing, only the link callback still records.
	observer->onUrlLoadCompleted( true, "T", webViewOf("w") );
	observer->onLinkClicked( "x", webViewOf("w") );
	EXPECT_EQ( "link", recorded() );
}

TEST_F( WebViewLuaTest, PageCallsReachOnlyTheAllowedTable )
{
	run( "ui = { web = { buy = function(...) record('buy', select('#', ...), ...) end,"
		"                f = function(...) record('f', select('#', ...), ...) end } }\n"
		"function hit() record('global hit') end\n"
		"open = setmetatable({}, { __index = _G })\n"
		"w = WebView.new(0, 0, 10, 10)" );
	WebViewLuaObserver* observer = observerOf( "w" );
	const int top = lua_gettop( state.handle() );

	// Until a table is allowed, page calls reach nothing.
	observer->callLuaFunction( "f(1)" );
	EXPECT_EQ( "", recorded() ) << "no path allowed yet";

	run( "w:allowCallsFromJavaScript('ui.web')" );
	struct Case { const char* call; const char* recorded; };
	// Arguments arrive as strings. Empty parentheses give none, while a blank between them gives
	// one empty argument. Quotes keep commas and inner spaces, and blanks outside quotes are
	// trimmed. Malformed calls and names not in the allowed table call nothing.
	const Case cases[] =
	{
		{ "buy(1, 'gold')", "buy,2,1,gold" },
		{ "f()", "f,0" },
		{ "f( )", "f,1," },
		{ "f('a,b')", "f,2,a,b" },
		{ "f(\" x \" , y)", "f,2, x ,y" },
		{ "f(a)(b)", "" }, { "f(a))", "" }, { "f", "" }, { ")f(", "" },
		{ "hit()", "" }, { "os.execute('true')", "" }, { "missing()", "" },
	};
	for ( const Case& c : cases )
	{
		observer->callLuaFunction( c.call );
		EXPECT_EQ( c.recorded, recorded() ) << c.call;
	}

	// paths that lead nowhere, to the globals or through metamethods call nothing
	run( "ui.web._G = _G" );
	// Each new path replaces the previous one, since buy(1) stops reaching ui.web. An empty path,
	// one made only of dots, a dead end, a path to the globals, a table whose lookups fall through
	// __index, and a path to a function are all refused.
	const char* paths[] = { "", "_G", "ui.web._G", "...", "ui.missing.deeper", "open", "ui.web.buy" };
	for ( const char* path : paths )
	{
		run( std::string("w:allowCallsFromJavaScript('") + path + "')" );
		observer->callLuaFunction( "hit()" );
		observer->callLuaFunction( "buy(1)" );
		EXPECT_EQ( "", recorded() ) << path;
	}
	// nor any table of the interpreter's libraries, under its own name or another
	run( "for _, lib in ipairs({os, io, string, table, math, package, coroutine}) do\n"
		"  lib.probe = function() record('library reached') end\n"
		"end\n"
		"alias = { lib = os }" );
	// The refusal follows the table itself, since the alias under another name is refused too.
	for ( const char* path : { "os", "io", "string", "table", "math", "package", "coroutine", "alias.lib" } )
	{
		run( std::string("w:allowCallsFromJavaScript('") + path + "')" );
		observer->callLuaFunction( "probe()" );
		EXPECT_EQ( "", recorded() ) << path;
	}
	// Removes the probes so the libraries are left as they were.
	run( "for _, lib in ipairs({os, io, string, table, math, package, coroutine}) do lib.probe = nil end" );

	// Splitting on dots drops the empty pieces, leaving ui.web.
	run( "w:allowCallsFromJavaScript('ui..web.')" );
	observer->callLuaFunction( "f(2)" );
	EXPECT_EQ( "f,1,2", recorded() ) << "empty segments are skipped";
	EXPECT_EQ( top, lua_gettop(state.handle()) );
}

TEST_F( WebViewLuaTest, CallbacksRunOnTheMainThreadAfterTheCreatingCoroutineEnded )
{
	// The view and its allowed table are set up inside a coroutine that finishes and is then
	// collected.
	run( "ui = { go = function(x) record('go', x, coroutine.running() == nil) end }\n"
		"local co = coroutine.create(function()\n"
		"  w = WebView.new(0, 0, 10, 10)\n"
		"  w:allowCallsFromJavaScript('ui')\n"
		"end)\n"
		"assert(coroutine.resume(co))\n"
		"co = nil collectgarbage()" );
	observerOf( "w" )->callLuaFunction( "go(7)" );
	// The call still arrives, and coroutine.running() is nil, so it ran on the main thread.
	EXPECT_EQ( "go,7,true", recorded() );
}

TEST_F( WebViewLuaTest, LocalPageCallsScriptsAndReportsItsLoad )
{
	TempFolder folder;
	folder.write( "page.html",
		"<html><head><title>Shop</title></head><body>"
		"<a id='buy' href='js-call:buy(1,%20%27gold%27)'>buy</a></body></html>" );
	run( "shop = { buy = function(...) record('buy', ...) end }\n"
		"w = WebView.new(0, 0, 200, 100)\n"
		"w:allowCallsFromJavaScript('shop')\n"
		"w:setOnPageLoadedCallback(function(h, ok, title) record('loaded', ok, title) end)\n"
		"w:loadPage('file://" + folder.file("page.html") + "')" );
	webViewOf( "w" )->impl()->setScriptTimeout( EVENT_MS );
	// Pumps the platform loop until the first log entry appears, here the page-load report.
	ASSERT_TRUE( pumpUntil([this]() { return state.globals().getTable("log").getString(1).length() > 0; }, EVENT_MS) );
	EXPECT_EQ( "loaded,true,Shop", recorded() );

	// Clicking the js-call link sends the call from the page to the allowed shop table.
	run( "w:executeJavaScript(\"document.getElementById('buy').click()\")" );
	ASSERT_TRUE( pumpUntil([this]() { return state.globals().getTable("log").getString(1).length() > 0; }, EVENT_MS) );
	EXPECT_EQ( "buy,1,gold", recorded() );
	run( "w:delete()" );
}


} // namespace


namespace
{


TEST_F( WebViewLuaTest, HandleDeletedFromItsOwnCallback )
{
	TempFolder folder;
	folder.write( "page.html", "<html><head><title>Bye</title></head><body>bye</body></html>" );
	const int before = pf::gWebViewOrientationDispatcher.size();
	run( "w = WebView.new(0, 0, 200, 100)\n"
		"w:setOnPageLoadedCallback(function(h, ok, title) record(title) h:delete() end)\n"
		"w:loadPage('file://" + folder.file("page.html") + "')" );
	ASSERT_TRUE( pumpUntil([this]() { return state.globals().getTable("log").getString(1).length() > 0; }, EVENT_MS) );
	// Keeps the loop running after the handler deleted its own view, so any work still queued for
	// that view runs before the checks.
	pumpUntil( []() { return false; }, 200 );
	EXPECT_EQ( "Bye", recorded() );
	// The view was removed from inside its own callback.
	EXPECT_EQ( before, pf::gWebViewOrientationDispatcher.size() );
	EXPECT_NE( std::string::npos, errorOf("w:show()").find("web view used after delete") );
}


} // namespace
