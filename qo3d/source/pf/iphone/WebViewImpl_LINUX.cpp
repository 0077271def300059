#include <pf/WebViewImpl.h>
#include <pf/WebView.h>
#include <pf/WebViewObserver.h>
#include <pf/WebViewOrientationDispatcher.h>
#include <pf/Launcher.h>
#include <pf/PlatformLoop.h>
#include <pf/iphone/ServiceEntries.h>
#include <framework/GameHooks.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Ptr.h>
#include <lang/throwError.h>
#include <webkit2/webkit2.h>
#include <gtk/gtk.h>
#include <SDL.h>
#include <EGL/egl.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>


namespace pf
{


const char* const WebViewImpl::PAGE_CALL_SCRIPT =
	"function callLuaFunction(functionName) {"
	"  var iframe = document.createElement('IFRAME');"
	"  iframe.setAttribute('src', 'js-call:' + functionName);"
	"  document.documentElement.appendChild(iframe);"
	"  iframe.parentNode.removeChild(iframe);"
	"  iframe = null;"
	"};";

static const char JS_CALL_PREFIX[] = "js-call:";

/** More passes than this in one pump leave the rest of the window system's events for the next frame. */
static const int MAX_EVENTS_PER_PUMP = 200;


struct WebViewImpl::Platform
{
	GtkWidget*		window = nullptr;
	WebKitWebView*	view = nullptr;
	bool			loadFailed = false;
	bool			shown = false;
	float			alpha = 0;
	float			fadeFrom = 0;
	gint64			fadeStart = -1;
	/** Origin of the page that loadUrl asked for; page calls come only from it. */
	std::string		pageOrigin;
	/** A script call to the page timed out: later ones fail at once until the game loads a page itself. */
	bool			unresponsive = false;
	/** Longest wait for the page to answer a script call. */
	int				scriptTimeoutMs = WebViewImpl::SCRIPT_TIMEOUT_MS;
	/** A finished load whose title has not come yet; it is told when the title comes. */
	bool			loadToTell = false;
	/** The question for the title that the page may answer first; cancelled once the title is told. */
	GCancellable*	titleQuestion = nullptr;
	/** A load the game asked for has been neither told nor failed yet. */
	bool			loadAwaited = false;
	/**
	 * Addresses of the loads the game asked for whose navigation decision has not come
	 * yet, as the view showed them right after the call, oldest first.
	 */
	std::vector<std::string>	gameDecisionsDue;
	/** A load the game asked for is to be loaded in the view and has not started yet. */
	bool			gameStartDue = false;
	/** Titles shown when newer loads replaced the game's, one a load, to be told from the loop. */
	std::vector<std::string>	replacedLoadTitles;
	guint			replacedSource = 0;
};


namespace
{


std::vector<WebViewImpl*>& liveViews()
{
	static std::vector<WebViewImpl*> s_views;
	return s_views;
}

/** The window system runs from the shell's loop while any web view exists. */
class GtkPump :
	public PlatformLoop::Client
{
public:
	bool pump( gr::Context* ) override
	{
		WebViewImpl::pumpEvents();
		return !liveViews().empty();
	}
};

GtkPump sGtkPump;

/** The GL context current on this thread, in both of the forms the shell may have made it. */
struct CurrentGL
{
	SDL_Window*		window;
	SDL_GLContext	sdlContext;
	EGLDisplay		display;
	EGLSurface		draw;
	EGLSurface		read;
	EGLContext		eglContext;

	CurrentGL() :
		window( SDL_GL_GetCurrentWindow() ),
		sdlContext( SDL_GL_GetCurrentContext() ),
		display( eglGetCurrentDisplay() ),
		draw( eglGetCurrentSurface(EGL_DRAW) ),
		read( eglGetCurrentSurface(EGL_READ) ),
		eglContext( eglGetCurrentContext() )
	{
	}

	// The browser engine binds GL contexts of its own on this thread and leaves
	// ours unbound, while SDL still believes it current and would skip a plain
	// MakeCurrent: clearing first makes SDL bind it for real.
	void restore() const
	{
		if ( window && sdlContext )
		{
			SDL_GL_MakeCurrent( window, nullptr );
			SDL_GL_MakeCurrent( window, sdlContext );
		}
		else if ( eglContext != EGL_NO_CONTEXT )
		{
			eglMakeCurrent( display, draw, read, eglContext );
		}
	}
};

bool initGtk()
{
	static int s_ok = -1;
	if ( s_ok < 0 )
		s_ok = gtk_init_check( nullptr, nullptr ) ? 1 : 0;
	return s_ok == 1;
}

float secondsSince( gint64 startMicros )
{
	return float( g_get_monotonic_time() - startMicros ) * 1e-6f;
}

/** The folder of a local file address, without its query and fragment; empty when it names no local file. */
std::string folderOfFileUri( const char* uri )
{
	std::string address( uri );
	address = address.substr( 0, address.find_first_of("?#") );
	GFile* file = g_file_new_for_uri( address.c_str() );
	GFile* parent = g_file_get_parent( file );
	gchar* path = parent ? g_file_get_path( parent ) : nullptr;
	std::string folder( path ? path : "" );
	g_free( path );
	if ( parent )
		g_object_unref( parent );
	g_object_unref( file );
	return folder;
}

/**
 * Whom an address belongs to when a page calls the game: scheme, host and port,
 * as the browser engine tells origins apart; for a local file, which has no host,
 * the folder that holds it, since every local file shares one origin. Empty for none.
 */
std::string originOf( const char* uri )
{
	if ( !uri || !*uri )
		return std::string();
	WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri( uri );
	if ( !origin )
		return std::string();
	const gchar* protocol = webkit_security_origin_get_protocol( origin );
	const gchar* host = webkit_security_origin_get_host( origin );
	std::string text = std::string( protocol ? protocol : "" ) + "://" + ( host ? host : "" ) + ":" +
		std::to_string( webkit_security_origin_get_port(origin) );
	const bool local = protocol && g_ascii_strcasecmp( protocol, "file" ) == 0;
	webkit_security_origin_unref( origin );
	if ( local )
	{
		const std::string folder = folderOfFileUri( uri );
		return folder.empty() ? std::string() : text + folder;
	}
	return text;
}


} // namespace


/** Signal handlers of the browser view; each keeps its web view alive while it runs. */
struct WebViewSignals
{
	static WebViewImpl* implOf( gpointer data )		{return static_cast<WebViewImpl*>( data );}

	static void callPage( WebViewImpl* impl, const char* uri )
	{
		// a page the view was led to afterwards, by a link or a redirection, is not
		// the one the game chose to trust with its calls
		WebViewImpl::Platform* p = platformOf( impl );
		if ( p->pageOrigin.empty() || originOf(webkit_web_view_get_uri(p->view)) != p->pageOrigin )
		{
			lang::Debug::printf( "WebView: refused a call from a page the game did not load\n" );
			return;
		}
		gchar* call = g_uri_unescape_string( uri + strlen(JS_CALL_PREFIX), nullptr );
		if ( !call )
		{
			lang::Debug::printf( "WebView: refused a malformed page call\n" );
			return;
		}
		WebViewObserver* observer = impl->observer();
		if ( observer )
			observer->callLuaFunction( call );
		g_free( call );
	}

	static gboolean decidePolicy( WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data )
	{
		if ( type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION )
			return FALSE;
		lang::Ptr<WebViewImpl> impl( implOf(data) );
		WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action( WEBKIT_NAVIGATION_POLICY_DECISION(decision) );
		const char* uri = webkit_uri_request_get_uri( webkit_navigation_action_get_request(action) );
		if ( !uri )
			return FALSE;

		const bool games = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && takeGamesDecision( impl, uri );

		// page calls never load anything
		if ( g_ascii_strncasecmp(uri, JS_CALL_PREFIX, strlen(JS_CALL_PREFIX)) == 0 )
		{
			webkit_policy_decision_ignore( decision );
			callPage( impl, uri );
			return TRUE;
		}

		bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
		bool link = webkit_navigation_action_get_navigation_type( action ) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
		WebViewObserver* observer = impl->observer();
		int where = link && observer ? observer->onLinkClicked( uri, observer->webView() ) : WebViewObserver::LOAD_PAGE_INTO_WEBVIEW;
		if ( where == WebViewObserver::DONT_LOAD_PAGE )
		{
			webkit_policy_decision_ignore( decision );
		}
		else if ( where == WebViewObserver::LOAD_PAGE_INTO_EXTERNAL_BROWSER )
		{
			webkit_policy_decision_ignore( decision );
			Launcher().openURL( uri );
		}
		else if ( newWindow )
		{
			// no second window: the page opens in this one
			lang::String target( uri );
			webkit_policy_decision_ignore( decision );
			webkit_web_view_load_uri( view, target.c_str() );
		}
		else
		{
			webkit_policy_decision_use( decision );
			if ( games )
				platformOf( impl )->gameStartDue = true;
		}
		return TRUE;
	}

	/**
	 * Whether the navigation to be decided is one the game asked for; it and any the game
	 * asked for before it are no longer due then.
	 */
	static bool takeGamesDecision( WebViewImpl* impl, const char* uri )
	{
		std::vector<std::string>& due = platformOf( impl )->gameDecisionsDue;
		auto found = std::find( due.begin(), due.end(), std::string(uri) );
		if ( found == due.end() )
			return false;
		due.erase( due.begin(), found + 1 );
		return true;
	}

	/** Whether a load the game asked for is still to be decided on or to start. */
	static bool gamesLoadComing( const WebViewImpl::Platform* p )
	{
		return p->gameStartDue || !p->gameDecisionsDue.empty();
	}

	/** Tells the observer of the finished load with the title, once. */
	static void tellLoad( WebViewImpl* impl, const char* title )
	{
		WebViewImpl::Platform* p = platformOf( impl );
		if ( !p->loadToTell )
			return;
		p->loadToTell = false;
		// a load that finishes before the game's newer one has started is not the game's
		if ( !gamesLoadComing(p) )
			p->loadAwaited = false;
		forgetTitleQuestion( p );
		tellReplacedLoadsNow( impl );
		WebViewObserver* observer = impl->observer();
		if ( observer )
			observer->onUrlLoadCompleted( true, title ? title : "", observer->webView() );
	}

	static void forgetTitleQuestion( WebViewImpl::Platform* p )
	{
		if ( !p->titleQuestion )
			return;
		g_cancellable_cancel( p->titleQuestion );
		g_object_unref( p->titleQuestion );
		p->titleQuestion = nullptr;
	}

	struct TitleQuestion
	{
		WebViewImpl*	impl;
		GCancellable*	cancellable;
	};

	static void titleAnswered( GObject* view, GAsyncResult* result, gpointer data )
	{
		TitleQuestion* question = static_cast<TitleQuestion*>( data );
		GError* error = nullptr;
		JSCValue* value = webkit_web_view_evaluate_javascript_finish( WEBKIT_WEB_VIEW(view), result, &error );
		char* title = value && jsc_value_is_string( value ) ? jsc_value_to_string( value ) : nullptr;
		// cancelled when the title came another way, or the view went
		if ( !g_cancellable_is_cancelled(question->cancellable) )
		{
			lang::Ptr<WebViewImpl> impl( question->impl );
			tellLoad( impl, title );
		}
		g_free( title );
		if ( value )
			g_object_unref( value );
		if ( error )
			g_error_free( error );
		g_object_unref( question->cancellable );
		delete question;
	}

	// The view learns a page's title shortly after the load has finished, and a page
	// without one never tells it: the load is told when the title comes or when the
	// page answers a question for it, whichever comes first. Nothing here waits: a
	// page that keeps its script busy only delays its own news.
	static void loadChanged( WebKitWebView* view, WebKitLoadEvent event, gpointer data )
	{
		lang::Ptr<WebViewImpl> impl( implOf(data) );
		WebViewImpl::Platform* p = platformOf( impl );
		if ( event == WEBKIT_LOAD_STARTED )
		{
			// the page before has no title to wait for any more
			tellLoad( impl, webkit_web_view_get_title(view) );
			p->loadFailed = false;
			// A start the game did not ask for is a navigation of the page's own (a link,
			// a script, a form, a reload): it replaces the game's load that was on its
			// way, unless the game's newer load is still to be decided, which will replace
			// the page's in turn.
			if ( p->gameStartDue )
				p->gameStartDue = false;
			else if ( p->gameDecisionsDue.empty() )
				replaceAwaitedLoad( impl );
		}
		if ( event != WEBKIT_LOAD_FINISHED || p->loadFailed )
			return;
		p->loadToTell = true;
		const gchar* title = webkit_web_view_get_title( view );
		if ( title && *title )
		{
			tellLoad( impl, title );
			return;
		}
		forgetTitleQuestion( p );
		p->titleQuestion = g_cancellable_new();
		TitleQuestion* question = new TitleQuestion{ impl, G_CANCELLABLE(g_object_ref(p->titleQuestion)) };
		webkit_web_view_evaluate_javascript( view, "document.title", -1, nullptr, nullptr, p->titleQuestion,
			titleAnswered, question );
	}

	// A game load that only moves the page shown to another place in it never starts:
	// the view tells of it only by adding it to its history and by ceasing to load, and
	// when the game asked for two such moves at once, the second is told by its history
	// entry alone. It is told at the first of these, the way a load given up is, unless
	// a newer load of the game's is still to be decided on, which tells it when it starts.
	static void loadingChanged( WebKitWebView* view, GParamSpec*, gpointer data )
	{
		if ( !webkit_web_view_is_loading(view) )
			tellGamesLoadThatNeverStarted( implOf(data) );
	}

	static void historyChanged( WebKitBackForwardList*, WebKitBackForwardListItem* added, gpointer, gpointer data )
	{
		if ( added )
			tellGamesLoadThatNeverStarted( implOf(data) );
	}

	static void tellGamesLoadThatNeverStarted( WebViewImpl* view )
	{
		lang::Ptr<WebViewImpl> impl( view );
		WebViewImpl::Platform* p = platformOf( impl );
		if ( !p->gameStartDue || !p->gameDecisionsDue.empty() )
			return;
		p->gameStartDue = false;
		replaceAwaitedLoad( impl );
	}

	static void titleChanged( WebKitWebView* view, GParamSpec*, gpointer data )
	{
		const gchar* title = webkit_web_view_get_title( view );
		if ( title && *title )
		{
			lang::Ptr<WebViewImpl> impl( implOf(data) );
			tellLoad( impl, title );
		}
	}

	// A load that a newer one replaced is no failure: the newer load carries the
	// navigation on, and a game that shows an error on failure must not show one
	// then. The browser engine tells of a replaced load only at times, so the
	// game's own loads are told when a newer load starts or the game asks for one
	// (see replaceAwaitedLoad). A load the engine gives up with no newer one coming
	// (a link the game refused, a jump within the page, the page stopping) is told
	// the same way when it is given up: nothing else would ever tell it.
	static gboolean loadFailed( WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data )
	{
		lang::Ptr<WebViewImpl> impl( implOf(data) );
		WebViewImpl::Platform* p = platformOf( impl );
		p->loadFailed = true;
		if ( g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) )
		{
			// the game's newer load, still to start, has told this one already
			if ( !gamesLoadComing(p) )
				replaceAwaitedLoad( impl );
			return TRUE;
		}
		// a load that fails before the game's newer one has started is not the game's
		if ( !gamesLoadComing(p) )
			p->loadAwaited = false;
		lang::Debug::printf( "WebView: %s: %s\n", uri ? uri : "", error ? error->message : "failed" );
		tellReplacedLoadsNow( impl );
		WebViewObserver* observer = impl->observer();
		if ( observer )
			observer->onUrlLoadCompleted( false, "", observer->webView() );
		// no error page: it would count as one more load
		return TRUE;
	}

	/**
	 * A newer load replaces the game's, or the engine gives it up: one of the game's own
	 * still on the way is told as loaded with the title shown now, from the loop, before
	 * anything else is told. Once told, it is no longer awaited, so it is told only once.
	 */
	static void replaceAwaitedLoad( WebViewImpl* impl )
	{
		WebViewImpl::Platform* p = platformOf( impl );
		// a finished load whose title has not come yet is told when the newer one starts
		if ( p->loadAwaited && !p->loadToTell )
		{
			const gchar* title = webkit_web_view_get_title( p->view );
			p->replacedLoadTitles.push_back( title ? title : "" );
			if ( !p->replacedSource )
				p->replacedSource = g_idle_add( tellReplacedLoads, impl );
		}
		p->loadAwaited = false;
	}

	/** Before the game's call to the browser engine that starts a load. */
	static void startGamesLoad( WebViewImpl* impl )
	{
		replaceAwaitedLoad( impl );
		platformOf( impl )->loadAwaited = true;
	}

	/**
	 * After that call: the view shows the address it is to decide on, written as its
	 * navigation decision will write it.
	 */
	static void noteGamesLoad( WebViewImpl* impl )
	{
		WebViewImpl::Platform* p = platformOf( impl );
		// a reload of no page loads nothing
		const gchar* uri = webkit_web_view_get_uri( p->view );
		if ( uri && *uri )
			p->gameDecisionsDue.push_back( uri );
	}

	/** Tells at once the replaced loads that wait for the loop, so that a newer report never comes first. */
	static void tellReplacedLoadsNow( WebViewImpl* impl )
	{
		WebViewImpl::Platform* p = platformOf( impl );
		if ( !p->replacedSource )
			return;
		g_source_remove( p->replacedSource );
		tellReplacedLoads( impl );
	}

	static gboolean tellReplacedLoads( gpointer data )
	{
		lang::Ptr<WebViewImpl> impl( implOf(data) );
		WebViewImpl::Platform* p = platformOf( impl );
		p->replacedSource = 0;
		std::vector<std::string> titles;
		titles.swap( p->replacedLoadTitles );
		for ( const std::string& title : titles )
		{
			WebViewObserver* observer = impl->observer();
			if ( observer )
				observer->onUrlLoadCompleted( true, title.c_str(), observer->webView() );
		}
		return G_SOURCE_REMOVE;
	}

	static WebViewImpl::Platform* platformOf( WebViewImpl* impl );
};


WebViewImpl::WebViewImpl( WebView* owner, float x, float y, float width, float height ) :
	m_owner( owner ),
	m_observer( nullptr ),
	m_orientation( gCurrentOrientation ),
	m_platform( nullptr )
{
	if ( !initGtk() )
		lang::throwError( lang::Exception( lang::Format("Failed to create web view: {0}", "no display") ) );

	CurrentGL gl;
	m_platform = new Platform;
	Platform* p = m_platform;
	p->window = gtk_window_new( GTK_WINDOW_TOPLEVEL );
	gtk_window_set_decorated( GTK_WINDOW(p->window), FALSE );
	gtk_window_set_keep_above( GTK_WINDOW(p->window), TRUE );
	gtk_window_set_skip_taskbar_hint( GTK_WINDOW(p->window), TRUE );
	gtk_window_set_default_size( GTK_WINDOW(p->window), std::max(1, int(width)), std::max(1, int(height)) );

	// over the game's window, at the rectangle's place in it
	int left = 0;
	int top = 0;
	if ( SDL_Window* game = SDL_GL_GetCurrentWindow() )
		SDL_GetWindowPosition( game, &left, &top );
	gtk_window_move( GTK_WINDOW(p->window), left + int(x), top + int(y) );

	WebKitUserContentManager* content = webkit_user_content_manager_new();
	WebKitUserScript* script = webkit_user_script_new( PAGE_CALL_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
		WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr );
	webkit_user_content_manager_add_script( content, script );
	webkit_user_script_unref( script );
	p->view = WEBKIT_WEB_VIEW( webkit_web_view_new_with_user_content_manager(content) );
	g_object_unref( content );

	GdkRGBA clear = { 0, 0, 0, 0 };
	webkit_web_view_set_background_color( p->view, &clear );
	gtk_container_add( GTK_CONTAINER(p->window), GTK_WIDGET(p->view) );
	gtk_widget_set_opacity( p->window, 0 );

	g_signal_connect( p->view, "decide-policy", G_CALLBACK(WebViewSignals::decidePolicy), this );
	g_signal_connect( p->view, "load-changed", G_CALLBACK(WebViewSignals::loadChanged), this );
	g_signal_connect( p->view, "notify::title", G_CALLBACK(WebViewSignals::titleChanged), this );
	g_signal_connect( p->view, "load-failed", G_CALLBACK(WebViewSignals::loadFailed), this );
	g_signal_connect( p->view, "notify::is-loading", G_CALLBACK(WebViewSignals::loadingChanged), this );
	g_signal_connect( webkit_web_view_get_back_forward_list(p->view), "changed", G_CALLBACK(WebViewSignals::historyChanged), this );

	liveViews().push_back( this );
	PlatformLoop::add( &sGtkPump );
	gWebViewOrientationDispatcher.add( this );
	gl.restore();
}

WebViewImpl::~WebViewImpl()
{
	gWebViewOrientationDispatcher.remove( this );
	std::vector<WebViewImpl*>& views = liveViews();
	views.erase( std::remove(views.begin(), views.end(), this), views.end() );
	if ( views.empty() )
		PlatformLoop::remove( &sGtkPump );

	CurrentGL gl;
	g_signal_handlers_disconnect_by_data( m_platform->view, this );
	g_signal_handlers_disconnect_by_data( webkit_web_view_get_back_forward_list(m_platform->view), this );
	WebViewSignals::forgetTitleQuestion( m_platform );
	if ( m_platform->replacedSource )
		g_source_remove( m_platform->replacedSource );
	// The window system may not run again (the pump stops with the last view), and
	// the requests to take the window away would wait in the connection's buffer
	// while the window stays over the game: they are sent and carried out here.
	gtk_widget_hide( m_platform->window );
	gtk_widget_destroy( m_platform->window );
	if ( GdkDisplay* display = gdk_display_get_default() )
		gdk_display_sync( display );
	delete m_platform;
	gl.restore();
}

WebViewImpl::Platform* WebViewSignals::platformOf( WebViewImpl* impl )
{
	return impl->m_platform;
}

void WebViewImpl::close()
{
	hide();
	m_owner = nullptr;
	m_observer = nullptr;
}

void WebViewImpl::loadUrl( const lang::String& url )
{
	m_platform->pageOrigin = originOf( url.c_str() );
	m_platform->unresponsive = false;
	WebViewSignals::startGamesLoad( this );
	webkit_web_view_load_uri( m_platform->view, url.c_str() );
	WebViewSignals::noteGamesLoad( this );
}

void WebViewImpl::reload()
{
	m_platform->unresponsive = false;
	WebViewSignals::startGamesLoad( this );
	webkit_web_view_reload( m_platform->view );
	WebViewSignals::noteGamesLoad( this );
}

void WebViewImpl::setScriptTimeout( int ms )
{
	m_platform->scriptTimeoutMs = ms;
}

void WebViewImpl::show()
{
	Platform* p = m_platform;
	if ( !p->shown )
	{
		CurrentGL gl;
		gtk_widget_show_all( p->window );
		p->shown = true;
		gl.restore();
	}
	p->fadeFrom = p->alpha;
	p->fadeStart = g_get_monotonic_time();
}

void WebViewImpl::hide()
{
	Platform* p = m_platform;
	p->alpha = 0;
	p->fadeStart = -1;
	gtk_widget_set_opacity( p->window, 0 );
	if ( p->shown )
	{
		// a window manager without compositing ignores opacity: hidden means hidden
		gtk_widget_hide( p->window );
		p->shown = false;
	}
}

float WebViewImpl::alpha() const
{
	Platform* p = m_platform;
	if ( p->fadeStart >= 0 )
	{
		float t = secondsSince( p->fadeStart ) / FADE_IN_SECONDS;
		p->alpha = t >= 1 ? 1.f : p->fadeFrom + (1.f - p->fadeFrom) * t;
		if ( t >= 1 )
			p->fadeStart = -1;
		gtk_widget_set_opacity( p->window, p->alpha );
	}
	return p->alpha;
}

lang::String WebViewImpl::currentUrl() const
{
	const gchar* uri = webkit_web_view_get_uri( m_platform->view );
	return uri ? lang::String( uri ) : lang::String();
}

void WebViewImpl::onOrientationChanged( int orientation )
{
	// a desktop window keeps its shape; the orientation is only remembered
	m_orientation = orientation;
}

namespace
{
	struct ScriptResult
	{
		bool			done = false;
		/** Given up by the caller: the answer, when it comes, frees the result. */
		bool			abandoned = false;
		lang::String*	text = nullptr;
	};

	void scriptFinished( GObject* view, GAsyncResult* result, gpointer data )
	{
		ScriptResult* out = static_cast<ScriptResult*>( data );
		GError* error = nullptr;
		JSCValue* value = webkit_web_view_evaluate_javascript_finish( WEBKIT_WEB_VIEW(view), result, &error );
		if ( value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value) && !out->abandoned )
		{
			char* text = jsc_value_to_string( value );
			out->text = new lang::String( text ? text : "" );
			g_free( text );
		}
		if ( value )
			g_object_unref( value );
		if ( error )
		{
			lang::Debug::printf( "WebView: %s\n", error->message );
			g_error_free( error );
		}
		if ( out->abandoned )
			delete out;
		else
			out->done = true;
	}
}

lang::String* WebViewImpl::executeJavaScript( const lang::String& script )
{
	// The result arrives through the window system's loop, which runs here
	// until it does; the request keeps this view alive meanwhile. A page that
	// let one call time out is not waited on again: it may keep its script busy
	// for as long as it likes.
	if ( m_platform->unresponsive )
	{
		lang::Debug::printf( "WebView: script refused: the page did not answer an earlier one\n" );
		return nullptr;
	}
	lang::Ptr<WebViewImpl> keep( this );
	ScriptResult* result = new ScriptResult;
	GCancellable* cancellable = g_cancellable_new();
	webkit_web_view_evaluate_javascript( m_platform->view, script.c_str(), script.length(), nullptr, nullptr, cancellable,
		scriptFinished, result );
	const gint64 deadline = g_get_monotonic_time() + gint64( m_platform->scriptTimeoutMs ) * 1000;
	while ( !result->done && g_get_monotonic_time() < deadline )
	{
		pumpEvents();
		if ( !result->done )
			g_usleep( 1000 );
	}
	if ( !result->done )
	{
		// the request still comes back, cancelled or answered late, and frees the result then
		lang::Debug::printf( "WebView: the page did not answer a script\n" );
		m_platform->unresponsive = true;
		result->abandoned = true;
		g_cancellable_cancel( cancellable );
		g_object_unref( cancellable );
		return nullptr;
	}
	g_object_unref( cancellable );
	lang::String* text = result->text;
	delete result;
	return text;
}

void WebViewImpl::pumpEvents()
{
	CurrentGL gl;
	for ( int i = 0 ; i < MAX_EVENTS_PER_PUMP && g_main_context_iteration(nullptr, FALSE) ; ++i )
	{
	}
	for ( WebViewImpl* view : liveViews() )
		view->alpha();
	gl.restore();
}


} // pf


pf::WebViewImpl* qo3dCreateWebView( pf::WebView* owner, float x, float y, float width, float height )
{
	return new pf::WebViewImpl( owner, x, y, width, height );
}
