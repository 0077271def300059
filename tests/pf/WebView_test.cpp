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
#include <unistd.h>
#include <chrono>
#include <functional>
#include <memory>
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

void pumpFor( int ms )
{
	pumpUntil( []() { return false; }, ms );
}

/** A local server that takes connections and never answers them. */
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

	~SilentServer()							{close( m_socket );}
	std::string url() const					{return "http://127.0.0.1:" + std::to_string( m_port ) + "/";}

private:
	int		m_socket;
	int		m_port;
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
			"</body></html>" );
		m_folder.write( "two.html", "<html><head><title>Two</title></head><body>two</body></html>" );
		m_view = new pf::WebView( 10, 20, 320, 240 );
		m_view->setObserver( &m_observer );
	}

	std::string url( const char* name ) const	{return "file://" + m_folder.file( name );}

	void loadOne()
	{
		m_observer.loads.clear();
		m_view->loadUrl( url("one.html").c_str() );
		ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }) );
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
	ASSERT_TRUE( pumpUntil([this]() { return m_observer.calls.size() == 1; }) );
	EXPECT_EQ( "x(1)", m_observer.calls[0] );
	click( "call" );
	ASSERT_TRUE( pumpUntil([this]() { return m_observer.calls.size() == 2; }) );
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
		ASSERT_TRUE( pumpUntil([this]() { return !m_observer.links.empty(); }) );
		EXPECT_EQ( url("two.html"), m_observer.links[0] );
		if ( std::string(c.page) == "two.html" )
			ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }) );
		else
			pumpFor( 300 );
		EXPECT_EQ( url(c.page), m_view->impl()->currentUrl().c_str() );
	}
}

TEST_F( WebViewTest, FailedAndCancelledLoadsAreFailures )
{
	m_view->loadUrl( url("missing.html").c_str() );
	ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }) );
	EXPECT_EQ( "failed:", m_observer.loads[0] );

	// a newer load cancels one that waits for a server that never answers
	SilentServer server;
	m_observer.loads.clear();
	m_view->loadUrl( server.url().c_str() );
	pumpFor( 300 );
	EXPECT_TRUE( m_observer.loads.empty() );
	m_view->loadUrl( url("two.html").c_str() );
	ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty() && m_observer.loads.back() == "ok:Two"; }) );
	EXPECT_EQ( (std::vector<std::string>{"failed:", "ok:Two"}), m_observer.loads );
}

TEST_F( WebViewTest, ShowFadesInAndHideIsImmediate )
{
	EXPECT_EQ( 0.f, m_view->impl()->alpha() );
	m_view->show();
	pumpFor( 100 );
	float midway = m_view->impl()->alpha();
	EXPECT_GT( midway, 0.f );
	EXPECT_LT( midway, 1.f );
	m_view->hide();
	EXPECT_EQ( 0.f, m_view->impl()->alpha() );
	pumpFor( 600 );
	EXPECT_EQ( 0.f, m_view->impl()->alpha() ) << "hide during the fade-in ends at 0";

	m_view->show();
	pumpFor( 100 );
	m_view->show();
	ASSERT_TRUE( pumpUntil([this]() { return m_view->impl()->alpha() == 1.f; }, 2000) );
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

TEST_F( WebViewTest, PagesTheGameDidNotLoadCannotCallIt )
{
	// a page of another origin, reached from the game's page by a link
	const std::string elsewhere = "<html><head><title>Elsewhere</title></head><body>"
		"<a id='call' href='js-call:buy(1)'>buy</a></body></html>";
	LoopbackServer server( [&elsewhere]( int fd )
	{
		LoopbackServer::readRequest( fd );
		LoopbackServer::sendAll( fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
			std::to_string(elsewhere.size()) + "\r\nConnection: close\r\n\r\n" + elsewhere );
	}, 30000 );
	m_folder.write( "leave.html", "<html><head><title>Leave</title></head><body>"
		"<a id='away' href='http://127.0.0.1:" + std::to_string(server.port()) + "/'>away</a></body></html>" );
	m_view->loadUrl( url("leave.html").c_str() );
	ASSERT_TRUE( pumpUntil([this]() { return !m_observer.loads.empty(); }) );
	click( "away" );
	ASSERT_TRUE( pumpUntil([this]() { return m_observer.loads.size() == 2; }, 30000) );
	ASSERT_EQ( "ok:Elsewhere", m_observer.loads.back() );

	click( "call" );
	script( *m_view, "callLuaFunction('buy(2)'); 1" );
	pumpFor( 300 );
	EXPECT_TRUE( m_observer.calls.empty() );

	// the game's own pages call it again once it loads one
	loadOne();
	click( "call" );
	ASSERT_TRUE( pumpUntil([this]() { return m_observer.calls.size() == 1; }) );
}

TEST_F( WebViewTest, AScriptThatDoesNotAnswerInTimeIsGivenUp )
{
	loadOne();
	const auto before = std::chrono::steady_clock::now();
	EXPECT_EQ( "(none)", script(*m_view, "var t = Date.now(); while (Date.now() - t < 6500) {} 1") );
	EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::milliseconds(6000) );

	// the late answer frees what the request left behind (the leak checker of the
	// sanitized build sees it otherwise), and the view answers again
	ASSERT_TRUE( pumpUntil([this]() { return script(*m_view, "document.title") == "One"; }, 5000) );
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
		m_window = SDL_CreateWindow( "game", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN );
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

private:
	SDL_Window*		m_window;
	SDL_GLContext	m_context;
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
	ASSERT_TRUE( pumpUntil([&observer]() { return !observer.loads.empty(); }) );
	pumpFor( 200 );

	EXPECT_EQ( 0x00FF00u, GameWindow::clearAndRead(0, 1, 0) );
	view = nullptr;
	EXPECT_EQ( 0x0000FFu, GameWindow::clearAndRead(0, 0, 1) );
}


} // namespace
