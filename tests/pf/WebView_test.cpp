#include <pf/WebView.h>
#include <pf/WebViewObserver.h>
#include <pf/PlatformLoop.h>
#include <pf/WebViewOrientationDispatcher.h>
#include <framework/GameHooks.h>
#include <gtest/gtest.h>
#include <GLES/gl.h>
#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <poll.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "LoopbackServer.h"
#include "PumpUntil.h"
#include "TempFolder.h"
#include "WindowSystemLeaks.h"
#include "XvfbDisplay.h"


namespace
{


XvfbDisplay& gDisplay = XvfbDisplay::ensure();

struct RecordingObserver : pf::WebViewObserver
{
	std::vector<std::string>	loads;
	std::vector<std::string>	links;
	std::vector<std::string>	calls;
	int							linkAnswer = LOAD_PAGE_INTO_WEBVIEW;

	void onUrlLoadCompleted( bool ok, const lang::String& title, pf::WebView* ) override
	{
		loads.push_back( std::string(ok ? "ok:" : "failed:") + title.c_str() );
	}

	int onLinkClicked( const lang::String& url, pf::WebView* ) override
	{
		links.push_back( url.c_str() );
		return linkAnswer;
	}

	void callLuaFunction( const lang::String& call ) override
	{
		calls.push_back( call.c_str() );
	}
};

/**
 * How long a test waits for a page load, a script answer or a window to change: only a
 * hang takes this long, so a slow or busy machine never fails a test.
 */
const int EVENT_MS = 120000;

void pumpFor( int ms )
{
	pumpUntil( []() { return false; }, ms );
}

/**
 * A local web server for many connections: it serves the page it was given,
 * counts requests for "/ran", and answers a request for "/hold" only once release is
 * called, so a page's script that asks for it synchronously stays busy until then.
 */
class HoldingServer
{
public:
	/** Serves the page at path. */
	HoldingServer( const std::string& path, const std::string& page ) :
		m_path( path ),
		m_page( page )
	{
		m_listener = socket( AF_INET, SOCK_STREAM, 0 );
		sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
		socklen_t length = sizeof( addr );
		if ( m_listener < 0 || bind(m_listener, (sockaddr*)&addr, sizeof(addr)) != 0 ||
			listen(m_listener, 16) != 0 || getsockname(m_listener, (sockaddr*)&addr, &length) != 0 )
			throw std::runtime_error( "no local server socket" );
		m_port = ntohs( addr.sin_port );
		m_acceptor = std::thread( [this]() { acceptAll(); } );
	}

	~HoldingServer()
	{
		{
			std::lock_guard<std::mutex> lock( m_mutex );
			m_stopping = true;
		}
		m_changed.notify_all();
		m_acceptor.join();
		for ( std::thread& t : m_connections )
			t.join();
		close( m_listener );
	}

	std::string url( const std::string& path ) const	{return "http://127.0.0.1:" + std::to_string( m_port ) + path;}

	/** Requests for "/hold" that wait for release now. */
	int holding()
	{
		std::lock_guard<std::mutex> lock( m_mutex );
		return m_holding;
	}

	/** Answers every request for "/hold" that waits now. */
	void release()
	{
		{
			std::lock_guard<std::mutex> lock( m_mutex );
			++m_releases;
		}
		m_changed.notify_all();
	}

	HoldingServer( const HoldingServer& ) = delete;
	HoldingServer& operator=( const HoldingServer& ) = delete;

	/** Requests for "/ran" so far. */
	int ran()
	{
		std::lock_guard<std::mutex> lock( m_mutex );
		return m_ran;
	}

private:
	std::string					m_path;
	std::string					m_page;
	int							m_listener;
	int							m_port;
	std::thread					m_acceptor;
	std::vector<std::thread>	m_connections;
	std::mutex					m_mutex;
	std::condition_variable		m_changed;
	bool						m_stopping = false;
	int							m_holding = 0;
	int							m_releases = 0;
	int							m_ran = 0;

	bool stopping()
	{
		std::lock_guard<std::mutex> lock( m_mutex );
		return m_stopping;
	}

	void acceptAll()
	{
		while ( !stopping() )
		{
			pollfd pfd = { m_listener, POLLIN, 0 };
			if ( poll(&pfd, 1, 50) != 1 )
				continue;
			const int fd = accept( m_listener, nullptr, nullptr );
			if ( fd >= 0 )
				m_connections.emplace_back( [this, fd]() { serve( fd ); close( fd ); } );
		}
	}

	/** The request's header; empty when the server stops first (a connection opened ahead of need sends none). */
	std::string readRequest( int fd )
	{
		std::string request;
		while ( request.find("\r\n\r\n") == std::string::npos && request.size() < 100000 && !stopping() )
		{
			pollfd pfd = { fd, POLLIN, 0 };
			if ( poll(&pfd, 1, 50) != 1 )
				continue;
			char bytes[1024];
			const ssize_t got = recv( fd, bytes, sizeof(bytes), 0 );
			if ( got <= 0 )
				break;
			request.append( bytes, size_t(got) );
		}
		return request;
	}

	void serve( int fd )
	{
		const std::string request = readRequest( fd );
		if ( request.find(' ') == std::string::npos )
			return;
		const size_t start = request.find( ' ' ) + 1;
		const std::string path = request.substr( start, request.find(' ', start) - start );
		std::string body = "ok";
		if ( path == "/hold" )
		{
			std::unique_lock<std::mutex> lock( m_mutex );
			const int ticket = m_releases;
			++m_holding;
			m_changed.wait( lock, [this, ticket]() { return m_stopping || m_releases != ticket; } );
			--m_holding;
		}
		else if ( path == "/ran" )
		{
			std::lock_guard<std::mutex> lock( m_mutex );
			++m_ran;
		}
		else if ( path == m_path )
		{
			body = m_page;
		}
		LoopbackServer::sendAll( fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
			"Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body );
	}
};


/** A local server that takes connections and requests and never answers them. */
class SilentServer
{
public:
	SilentServer()
	{
		m_socket = socket( AF_INET, SOCK_STREAM, 0 );
		sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
		socklen_t length = sizeof( addr );
		if ( m_socket < 0 || bind(m_socket, (sockaddr*)&addr, sizeof(addr)) != 0 ||
			listen(m_socket, 4) != 0 || getsockname(m_socket, (sockaddr*)&addr, &length) != 0 )
			throw std::runtime_error( "no local server socket" );
		m_port = ntohs( addr.sin_port );
	}

	~SilentServer()
	{
		for ( int fd : m_clients )
			close( fd );
		close( m_socket );
	}

	std::string url() const					{return "http://127.0.0.1:" + std::to_string( m_port ) + "/";}

	/**
	 * Whether a client has sent its request (and waits for an answer that never comes). The
	 * browser engine connects ahead of need, before it has decided on the load: only a request
	 * shows that the load is on its way.
	 */
	bool hasRequest()
	{
		pollfd listener = { m_socket, POLLIN, 0 };
		while ( poll(&listener, 1, 0) == 1 )
		{
			const int fd = accept( m_socket, nullptr, nullptr );
			if ( fd < 0 )
				break;
			m_clients.push_back( fd );
		}
		for ( int fd : m_clients )
		{
			pollfd client = { fd, POLLIN, 0 };
			char byte;
			if ( poll(&client, 1, 0) == 1 && recv(fd, &byte, 1, MSG_PEEK) == 1 )
				return true;
		}
		return false;
	}

	SilentServer( const SilentServer& ) = delete;
	SilentServer& operator=( const SilentServer& ) = delete;

private:
	int					m_socket;
	int					m_port;
	std::vector<int>	m_clients;
};

std::string script( pf::WebView& view, const char* text )
{
	std::unique_ptr<lang::String> result( view.executeJavaScript(text) );
	return result ? result->c_str() : "(none)";
}

class WebViewTest : public ::testing::Test
{
protected:
	TempFolder			m_folder;
	RecordingObserver	m_observer;
	lang::Ptr<pf::WebView>	m_view;

	void SetUp() override
	{
		m_folder.write( "one.html",
			"<html><head><title>One</title></head><body>"
			"<a id='call' href='js-call:buy(1,%20%27gold%27)'>buy</a>"
			"<a id='next' href='two.html'>next</a>"
			"<form id='form' action='two.html'><input name='q' value='1'></form>"
			"</body></html>" );
		m_folder.write( "two.html", "<html><head><title>Two</title></head><body>two</body></html>" );
		m_view = new pf::WebView( 10, 20, 320, 240 );
		m_view->setObserver( &m_observer );
		m_view->impl()->setScriptTimeout( EVENT_MS );
	}

	std::string url( const char* name ) const	{return "file://" + m_folder.file( name );}

	void loadOne()
	{
		m_observer.loads.clear();
		m_view->loadUrl( url("one.html").c_str() );
		ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }, EVENT_MS) );
		ASSERT_EQ( "ok:One", m_observer.loads.back() );
		m_observer.loads.clear();
	}

	void click( const char* id )
	{
		script( *m_view, (std::string("document.getElementById('") + id + "').click(); 1").c_str() );
	}
};


TEST_F( WebViewTest, PageLoadsRunScriptsAndCallTheGameDecoded )
{
	loadOne();
	EXPECT_EQ( "One", script(*m_view, "document.title") );
	EXPECT_EQ( "(none)", script(*m_view, "undefined") );
	EXPECT_EQ( &m_observer, m_view->getObserver() );
	EXPECT_EQ( m_view.ptr(), m_observer.webView() );

	// the page's own function, then a link with escapes
	script( *m_view, "callLuaFunction('x(1)'); 1" );
	ASSERT_TRUE( pumpUntil([this]() { return m_observer.calls.size() == 1; }, EVENT_MS) );
	EXPECT_EQ( "x(1)", m_observer.calls[0] );
	click( "call" );
	ASSERT_TRUE( pumpUntil([this]() { return m_observer.calls.size() == 2; }, EVENT_MS) );
	EXPECT_EQ( "buy(1, 'gold')", m_observer.calls[1] );

	pumpFor( 200 );
	EXPECT_TRUE( m_observer.links.empty() ) << "page calls are no links";
	EXPECT_TRUE( m_observer.loads.empty() ) << "page calls load nothing";
	EXPECT_EQ( url("one.html"), m_view->impl()->currentUrl().c_str() );
}

TEST_F( WebViewTest, LinkAnswersDecideWhereTheLinkOpens )
{
	struct Case { int answer; const char* page; };
	// 2 hands the link to the desktop's opener, which refuses local files
	const Case cases[] = { {0, "one.html"}, {2, "one.html"}, {1, "two.html"}, {7, "two.html"} };
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.answer );
		loadOne();
		m_observer.links.clear();
		m_observer.linkAnswer = c.answer;
		click( "next" );
		ASSERT_TRUE( pumpUntil([this]() { return !m_observer.links.empty(); }, EVENT_MS) );
		EXPECT_EQ( url("two.html"), m_observer.links[0] );
		if ( std::string(c.page) == "two.html" )
			ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }, EVENT_MS) );
		else
			pumpFor( 300 );
		EXPECT_EQ( url(c.page), m_view->impl()->currentUrl().c_str() );
	}
}

TEST_F( WebViewTest, FailedLoadsFailAndReplacedOnesLoadWithTheShownTitle )
{
	m_view->loadUrl( url("missing.html").c_str() );
	ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }, EVENT_MS) );
	EXPECT_EQ( "failed:", m_observer.loads[0] );

	// a newer load replaces one that waits for a server that never answers: the
	// replaced one is told as loaded, with the title of the page shown then
	struct Case { bool pageShown; const char* replacedReport; };
	const Case cases[] = { {false, "ok:"}, {true, "ok:One"} };
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.replacedReport );
		if ( c.pageShown )
			loadOne();
		SilentServer server;
		m_observer.loads.clear();
		m_view->loadUrl( server.url().c_str() );
		ASSERT_TRUE( pumpUntil([&server]() { return server.hasRequest(); }, EVENT_MS) );
		EXPECT_TRUE( m_observer.loads.empty() );
		m_view->loadUrl( url("two.html").c_str() );
		ASSERT_TRUE( pumpUntil([this]() { return m_observer.loads.size() == 2; }, EVENT_MS) );
		EXPECT_EQ( (std::vector<std::string>{c.replacedReport, "ok:Two"}), m_observer.loads );
	}
}

TEST_F( WebViewTest, APageNavigationThatReplacesTheGamesLoadTellsItFirst )
{
	// page One shows and the game's load of a server that never answers is on its way
	// when the page leaves for another in each of the ways a page can: the game's load is
	// told first, as loaded with the title then shown
	struct Case { const char* navigation; const char* next; };
	const Case cases[] =
	{
		{ "document.getElementById('next').click(); 1", "ok:Two" },
		{ "location.href = 'two.html'; 1", "ok:Two" },
		{ "location.replace('two.html'); 1", "ok:Two" },
		{ "document.getElementById('form').submit(); 1", "ok:Two" },
		{ "location.reload(); 1", "ok:One" },
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.navigation );
		loadOne();
		SilentServer server;
		m_view->loadUrl( server.url().c_str() );
		ASSERT_TRUE( pumpUntil([&server]() { return server.hasRequest(); }, EVENT_MS) );
		script( *m_view, c.navigation );
		ASSERT_TRUE( pumpUntil([this]() { return m_observer.loads.size() == 2; }, EVENT_MS) );
		EXPECT_EQ( (std::vector<std::string>{"ok:One", c.next}), m_observer.loads );
	}
}

TEST_F( WebViewTest, AGameLoadThePageEndsWithNoNewLoadIsToldWhenItEnds )
{
	// page One shows and the game's load is on its way, of a server that never answers or of
	// places on page One, when it ends with no new load: the page ends it and stays, or the
	// view only scrolls. Each of the game's loads is told then, as loaded with the title
	// shown, and a later load of the game's tells only itself
	struct Case { const char* navigation; int linkAnswer; std::vector<const char*> gamesLoads; };
	const Case cases[] =
	{
		{ "document.getElementById('next').click(); 1", pf::WebViewObserver::DONT_LOAD_PAGE, {} },
		{ "location.hash = '#x'; 1", pf::WebViewObserver::LOAD_PAGE_INTO_WEBVIEW, {} },
		{ "window.stop(); 1", pf::WebViewObserver::LOAD_PAGE_INTO_WEBVIEW, {} },
		{ nullptr, pf::WebViewObserver::LOAD_PAGE_INTO_WEBVIEW, {"one.html#x"} },
		{ nullptr, pf::WebViewObserver::LOAD_PAGE_INTO_WEBVIEW, {"one.html#x", "one.html#y"} },
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.navigation ? c.navigation : c.gamesLoads.back() );
		m_observer.linkAnswer = pf::WebViewObserver::LOAD_PAGE_INTO_WEBVIEW;
		loadOne();
		SilentServer server;
		for ( const char* page : c.gamesLoads )
			m_view->loadUrl( url(page).c_str() );
		if ( c.navigation )
		{
			m_view->loadUrl( server.url().c_str() );
			ASSERT_TRUE( pumpUntil([&server]() { return server.hasRequest(); }, EVENT_MS) );
			m_observer.linkAnswer = c.linkAnswer;
			script( *m_view, c.navigation );
		}
		const std::vector<std::string> told( std::max<size_t>(1, c.gamesLoads.size()), "ok:One" );
		ASSERT_TRUE( pumpUntil([this, &told]() { return m_observer.loads.size() == told.size(); }, EVENT_MS) );
		EXPECT_EQ( told, m_observer.loads );
		m_view->loadUrl( url("two.html").c_str() );
		ASSERT_TRUE( pumpUntil([this, &told]() { return m_observer.loads.size() > told.size(); }, EVENT_MS) );
		std::vector<std::string> expected = told;
		expected.push_back( "ok:Two" );
		EXPECT_EQ( expected, m_observer.loads ) << "nothing is told twice";
	}
}

TEST_F( WebViewTest, EveryGameLoadIsToldOnceWhateverEndsIt )
{
	// the game's page, whose own load waits on a picture that never comes
	HoldingServer slow( "/slow", "<html><head><title>Slow</title></head><body><img src='/hold'></body></html>" );
	auto wait = []( SilentServer& server ) { ASSERT_TRUE( pumpUntil([&server]() { return server.hasRequest(); }, EVENT_MS) ); };

	// page One shows; the game does its part, then the page leaves; a load of the game's
	// after it tells nothing more of the loads before
	struct Case
	{
		const char*					what;
		/** Given two servers that never answer. */
		std::function<void( SilentServer&, SilentServer& )>	gamesPart;
		const char*					navigation;
		std::vector<std::string>	told;
	};
	const std::string click = "document.getElementById('next').click(); 1";
	const Case cases[] =
	{
		{ "the game's load finished", []( SilentServer&, SilentServer& ) {}, click.c_str(), {"ok:Two"} },
		{ "the game's load failed", [this]( SilentServer&, SilentServer& )
			{
				m_view->loadUrl( url("missing.html").c_str() );
				ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }, EVENT_MS) );
			}, click.c_str(), {"failed:", "ok:Two"} },
		{ "the game's page shows, its load still on its way", [this, &slow]( SilentServer&, SilentServer& )
			{
				m_view->loadUrl( slow.url("/slow").c_str() );
				ASSERT_TRUE( pumpUntil([this]() { return script( *m_view, "document.title" ) == "Slow"; }, EVENT_MS) );
			}, "location.href = '/ran'; 1", {"ok:Slow", "ok:"} },
		{ "the game replaced its started load", [this, &wait]( SilentServer& first, SilentServer& second )
			{
				m_view->loadUrl( first.url().c_str() );
				wait( first );
				m_view->loadUrl( second.url().c_str() );
				wait( second );
			}, click.c_str(), {"ok:One", "ok:One", "ok:Two"} },
		{ "the game replaced its load at once", [this, &wait]( SilentServer& first, SilentServer& second )
			{
				m_view->loadUrl( first.url().c_str() );
				m_view->loadUrl( second.url().c_str() );
				wait( second );
			}, click.c_str(), {"ok:One", "ok:One", "ok:Two"} },
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.what );
		loadOne();
		SilentServer first;
		SilentServer second;
		c.gamesPart( first, second );
		ASSERT_FALSE( HasFatalFailure() );
		script( *m_view, c.navigation );
		ASSERT_TRUE( pumpUntil([this, &c]() { return m_observer.loads.size() == c.told.size(); }, EVENT_MS) );
		m_view->loadUrl( url("two.html").c_str() );
		ASSERT_TRUE( pumpUntil([this, &c]() { return m_observer.loads.size() > c.told.size(); }, EVENT_MS) );
		std::vector<std::string> expected = c.told;
		expected.push_back( "ok:Two" );
		EXPECT_EQ( expected, m_observer.loads );
	}
}

TEST_F( WebViewTest, ShowFadesInAndHideIsImmediate )
{
	EXPECT_EQ( 0.f, m_view->impl()->alpha() );
	m_view->show();
	EXPECT_LT( m_view->impl()->alpha(), 1.f ) << "the fade has only begun";
	m_view->hide();
	EXPECT_EQ( 0.f, m_view->impl()->alpha() );
	pumpFor( 600 );
	EXPECT_EQ( 0.f, m_view->impl()->alpha() ) << "hide during the fade-in ends at 0";

	// the fade climbs without a step back and ends at 1, also when shown again on the way
	m_view->show();
	float last = 0;
	bool climbing = true;
	bool again = false;
	ASSERT_TRUE( pumpUntil([this, &last, &climbing, &again]()
	{
		const float alpha = m_view->impl()->alpha();
		climbing = climbing && alpha >= last;
		last = alpha;
		if ( alpha > 0 && alpha < 1 && !again )
		{
			m_view->show();
			again = true;
		}
		return alpha == 1.f;
	}, EVENT_MS) );
	EXPECT_TRUE( climbing );
}

TEST_F( WebViewTest, ViewsTakeTheGameOrientationAndFollowItsTurns )
{
	EXPECT_EQ( &pf::gWebViewOrientationDispatcher, gOrientationObserver );
	EXPECT_EQ( 3, m_view->impl()->orientation() );

	const int before = pf::gWebViewOrientationDispatcher.size();
	gCurrentOrientation = 1;
	lang::Ptr<pf::WebView> second = new pf::WebView( 0, 0, 10, 10 );
	gCurrentOrientation = 3;
	EXPECT_EQ( 1, second->impl()->orientation() );
	EXPECT_EQ( before + 1, pf::gWebViewOrientationDispatcher.size() );

	gOrientationObserver->onOrientationChanged( 1 );
	EXPECT_EQ( 1, m_view->impl()->orientation() );
	EXPECT_EQ( 1, second->impl()->orientation() );
	second = nullptr;
	EXPECT_EQ( before, pf::gWebViewOrientationDispatcher.size() );
	gOrientationObserver->onOrientationChanged( 3 );
	EXPECT_EQ( 3, m_view->impl()->orientation() );
}

TEST_F( WebViewTest, OnlyPagesInTheFolderOfTheGamesPageCanCallIt )
{
	// pages reached from the game's page by a link: each has a call link
	auto page = []( const std::string& name )
	{
		return "<html><head><title>" + name + "</title></head><body>"
			"<a id='call' href='js-call:from(" + name + ")'>call</a></body></html>";
	};
	HoldingServer server( "/elsewhere", page("Elsewhere") );
	TempFolder other;
	ASSERT_EQ( 0, mkdir(m_folder.file("sub").c_str(), 0700) );
	m_folder.write( "near.html", page("Near") );
	m_folder.write( "sub/below.html", page("Below") );
	other.write( "beside.html", page("Beside") );

	struct Case { std::string address; const char* title; bool calls; };
	const Case cases[] =
	{
		{ url("near.html"), "Near", true },
		{ url("sub/below.html"), "Below", false },
		{ "file://" + other.file("beside.html"), "Beside", false },
		{ server.url("/elsewhere"), "Elsewhere", false },
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.address );
		m_folder.write( "leave.html", "<html><head><title>Leave</title></head><body>"
			"<a id='away' href='" + c.address + "'>away</a></body></html>" );
		m_observer.loads.clear();
		m_observer.calls.clear();
		m_view->loadUrl( url("leave.html").c_str() );
		ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }, EVENT_MS) );
		click( "away" );
		ASSERT_TRUE( pumpUntil([this]() { return m_observer.loads.size() == 2; }, EVENT_MS) );
		ASSERT_EQ( std::string("ok:") + c.title, m_observer.loads.back() );
		click( "call" );
		script( *m_view, "callLuaFunction('script()'); 1" );

		// the game's own page calls it next: what came before it has arrived by then
		loadOne();
		click( "call" );
		ASSERT_TRUE( pumpUntil([this]() { return !m_observer.calls.empty() && m_observer.calls.back() == "buy(1, 'gold')"; },
			EVENT_MS) );
		const std::vector<std::string> expected = c.calls ?
			std::vector<std::string>{ std::string("from(") + c.title + ")", "script()", "buy(1, 'gold')" } :
			std::vector<std::string>{ "buy(1, 'gold')" };
		EXPECT_EQ( expected, m_observer.calls );
	}
}

TEST_F( WebViewTest, APageThatLetsAScriptTimeOutIsNotWaitedOnAgain )
{
	HoldingServer server( "/still", "<html><head><title>Still</title></head><body>still</body></html>" );
	m_view->loadUrl( server.url("/still").c_str() );
	ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }, EVENT_MS) );
	ASSERT_EQ( "ok:Still", m_observer.loads.back() );

	// the page's script stays busy until the server lets it go, long after the wait ends
	m_view->impl()->setScriptTimeout( 1000 );
	EXPECT_EQ( "(none)", script(*m_view, "var x = new XMLHttpRequest(); x.open('GET', '/hold', false); x.send(); 1") );
	ASSERT_TRUE( pumpUntil([&server]() { return server.holding() == 1; }, EVENT_MS) );
	// a later call fails at once: it never reaches the page, which is still busy
	EXPECT_EQ( "(none)", script(*m_view, "var x = new XMLHttpRequest(); x.open('GET', '/ran', false); x.send(); 2") );
	EXPECT_EQ( 1, server.holding() );
	server.release();

	// once the game loads a page itself, the view answers again; a call sent before
	// the load would have run by then. The late answer of the first call arrives on
	// the way and frees what the request left behind (the sanitized build's leak
	// checker sees it otherwise).
	m_view->impl()->setScriptTimeout( EVENT_MS );
	m_observer.loads.clear();
	m_view->loadUrl( server.url("/still").c_str() );
	ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }, EVENT_MS) );
	EXPECT_EQ( 0, server.ran() );
	EXPECT_EQ( "Still", script(*m_view, "document.title") );
}

TEST_F( WebViewTest, ABusyPageThatReloadsItselfNeverHoldsTheGamesLoop )
{
	// after every load the page's script waits on the server, then reloads the page
	HoldingServer server( "/busy", "<html><head><title>Busy</title></head><body><script>"
		"addEventListener('load', function() { setTimeout(function() {"
		"  var x = new XMLHttpRequest(); x.open('GET', '/hold', false); x.send();"
		"  location.reload(); }, 0); });"
		"</script></body></html>" );
	m_view->loadUrl( server.url("/busy").c_str() );
	for ( int round = 1 ; round <= 5 ; ++round )
	{
		SCOPED_TRACE( round );
		// the load is told while the page's script is busy, and the game's loop keeps
		// turning meanwhile: the server lets the page go only after many more passes
		ASSERT_TRUE( pumpUntil([this, &server, round]() { return int( m_observer.loads.size() ) == round && server.holding() == 1; },
			EVENT_MS) );
		EXPECT_EQ( "ok:Busy", m_observer.loads.back() );
		for ( int pass = 0 ; pass < 50 ; ++pass )
			pf::PlatformLoop::pump( nullptr );
		EXPECT_EQ( 1, server.holding() );
		server.release();
	}
}

TEST_F( WebViewTest, NullObserverKeepsThePreviousOne )
{
	m_view->setObserver( nullptr );
	EXPECT_EQ( &m_observer, m_view->getObserver() );
}


} // namespace


namespace
{


/** The game's window as the shell makes it: SDL with an OpenGL ES 1.1 context, current on this thread. */
class GameWindow
{
public:
	GameWindow()
	{
		if ( SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 )
			throw std::runtime_error( std::string("SDL video: ") + SDL_GetError() );
		SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES );
		SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 1 );
		SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 1 );
		m_window = SDL_CreateWindow( "game", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN );
		m_context = m_window ? SDL_GL_CreateContext( m_window ) : nullptr;
		if ( !m_context || SDL_GL_MakeCurrent(m_window, m_context) != 0 )
			throw std::runtime_error( std::string("SDL GL context: ") + SDL_GetError() );
	}

	~GameWindow()
	{
		SDL_GL_MakeCurrent( m_window, nullptr );
		SDL_GL_DeleteContext( m_context );
		SDL_DestroyWindow( m_window );
		SDL_QuitSubSystem( SDL_INIT_VIDEO );
	}

	/** Clears the frame to the colour and reads the middle pixel back as 0xRRGGBB. */
	static unsigned clearAndRead( float r, float g, float b )
	{
		glClearColor( r, g, b, 1 );
		glClear( GL_COLOR_BUFFER_BIT );
		unsigned char rgba[4] = { 0, 0, 0, 0 };
		glPixelStorei( GL_PACK_ALIGNMENT, 1 );
		glReadPixels( 32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba );
		return unsigned( rgba[0] ) << 16 | unsigned( rgba[1] ) << 8 | rgba[2];
	}

	/** Clears the frame to the colour and puts it on the screen. */
	void clearAndShow( float r, float g, float b )
	{
		glClearColor( r, g, b, 1 );
		glClear( GL_COLOR_BUFFER_BIT );
		SDL_GL_SwapWindow( m_window );
	}

private:
	SDL_Window*		m_window;
	SDL_GLContext	m_context;
};

/**
 * Reads what the X server shows on its screen, through a connection of its own, so that
 * reading never sends the requests that the web views' connection still holds back.
 */
class ScreenReader
{
public:
	ScreenReader() :
		m_display( XOpenDisplay(nullptr) )
	{
		if ( !m_display )
			throw std::runtime_error( "no X display" );
	}

	~ScreenReader()		{XCloseDisplay( m_display );}

	/** The colour at the screen point as 0xRRGGBB. */
	unsigned pixel( int x, int y )
	{
		XImage* image = XGetImage( m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap );
		if ( !image )
			return 0xFFFFFFFFu;
		const unsigned long value = XGetPixel( image, 0, 0 );
		const unsigned rgb = unsigned( ((value & image->red_mask) ? 0xFF0000u : 0) |
			((value & image->green_mask) ? 0x00FF00u : 0) | ((value & image->blue_mask) ? 0x0000FFu : 0) );
		XDestroyImage( image );
		return rgb;
	}

private:
	Display*	m_display;
};


TEST( WebViewGLTest, GameStillDrawsAfterTheWebViewsPasses )
{
	GameWindow game;
	ASSERT_EQ( 0xFF0000u, GameWindow::clearAndRead(1, 0, 0) );

	TempFolder folder;
	folder.write( "page.html", "<html><head><title>P</title></head><body>page</body></html>" );
	RecordingObserver observer;
	lang::Ptr<pf::WebView> view = new pf::WebView( 0, 0, 200, 100 );
	view->setObserver( &observer );
	view->show();
	view->loadUrl( ("file://" + folder.file("page.html")).c_str() );
	ASSERT_TRUE( pumpUntil([&observer]() { return !observer.loads.empty(); }, EVENT_MS) );
	pumpFor( 200 );

	EXPECT_EQ( 0x00FF00u, GameWindow::clearAndRead(0, 1, 0) );
	view = nullptr;
	EXPECT_EQ( 0x0000FFu, GameWindow::clearAndRead(0, 0, 1) );
}


TEST( WebViewGLTest, ADeletedWebViewLeavesTheGameOnTheScreen )
{
	GameWindow game;
	ScreenReader screen;
	TempFolder folder;
	folder.write( "page.html", "<html><head><title>P</title></head>"
		"<body style='margin:0; background:#0000ff'>page</body></html>" );
	RecordingObserver observer;
	lang::Ptr<pf::WebView> view = new pf::WebView( 0, 0, 200, 100 );
	view->setObserver( &observer );
	view->show();
	view->loadUrl( ("file://" + folder.file("page.html")).c_str() );

	// red beside the page, the page's blue over the game where it lies
	ASSERT_TRUE( pumpUntil([&game, &screen]()
	{
		game.clearAndShow( 1, 0, 0 );
		return screen.pixel( 100, 50 ) == 0x0000FFu && screen.pixel( 100, 200 ) == 0xFF0000u;
	}, EVENT_MS) );

	// the last web view goes: nothing runs the window system for the page any more
	view = nullptr;
	ASSERT_TRUE( pumpUntil([&game, &screen]()
	{
		game.clearAndShow( 0, 1, 0 );
		return screen.pixel( 100, 50 ) == 0x00FF00u;
	}, EVENT_MS) );
}


} // namespace
