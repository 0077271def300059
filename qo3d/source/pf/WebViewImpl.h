#ifndef _PF_WEBVIEWIMPL_H
#define _PF_WEBVIEWIMPL_H


#include <pf/OrientationObserver.h>
#include <lang/Object.h>
#include <lang/String.h>


namespace pf
{


class WebView;
class WebViewObserver;
struct WebViewSignals;


/**
 * The platform side of pf::WebView: a window of its own beside the game's,
 * holding the browser engine's view. Its window system runs from the shell's
 * loop (pf::PlatformLoop), and the game's GL context is made current again
 * after every pass of it. While it exists it takes part in the game's
 * orientation changes.
 *
 * The browser engine is loaded with the first web view (see create), so its
 * platform methods are virtual: their code lives in the library loaded then.
 */
class WebViewImpl :
	public lang::Object,
	public OrientationObserver
{
public:
	/** The page function that every loaded page gets; it loads a hidden frame from "js-call:" and the call text. */
	static const char* const	PAGE_CALL_SCRIPT;

	/**
	 * Longest wait for the page to answer executeJavaScript. Once a page has
	 * let a call time out, later calls return null at once until the game
	 * loads or reloads a page.
	 */
	static const int			SCRIPT_TIMEOUT_MS = 5000;

	/** Length of the fade-in of show, in seconds. */
	static constexpr float		FADE_IN_SECONDS = 0.5f;

	/**
	 * A new web view; loads the browser engine the first time.
	 * @exception lang::Exception "Failed to load {0}: {1} (install the Debian package {2})" without the browser engine.
	 * @exception lang::Exception "Failed to create web view: {0}" without a display.
	 */
	static WebViewImpl*	create( WebView* owner, float x, float y, float width, float height );

	/** @exception lang::Exception "Failed to create web view: {0}" without a display. */
	WebViewImpl( WebView* owner, float x, float y, float width, float height );
	~WebViewImpl();

	virtual void	loadUrl( const lang::String& url );
	virtual void	reload();
	virtual void	show();
	virtual void	hide();
	virtual lang::String*	executeJavaScript( const lang::String& script );

	/** Sets the longest wait of executeJavaScript, SCRIPT_TIMEOUT_MS at first. */
	virtual void	setScriptTimeout( int ms );

	void				setObserver( WebViewObserver* observer )	{m_observer = observer;}
	WebViewObserver*	observer() const							{return m_observer;}

	/** Hides the view and forgets the facade and the observer. */
	virtual void	close();

	/** The view's current opacity, 0 (hidden) to 1. */
	virtual float	alpha() const;

	/** The orientation the view was last turned to. */
	int		orientation() const										{return m_orientation;}

	/** The address of the page that shows, or empty. */
	virtual lang::String	currentUrl() const;

	void	onOrientationChanged( int orientation ) override;

	/**
	 * Runs one pass of the web views' window system, then makes the GL
	 * context that was current before it current again.
	 */
	static void		pumpEvents();

	WebViewImpl( const WebViewImpl& ) = delete;
	WebViewImpl& operator=( const WebViewImpl& ) = delete;

	struct Platform;

private:
	friend struct WebViewSignals;

	WebView*			m_owner;
	WebViewObserver*	m_observer;
	int					m_orientation;
	Platform*			m_platform;
};


} // pf


#endif // _PF_WEBVIEWIMPL_H
