#ifndef _PF_WEBVIEW_H
#define _PF_WEBVIEW_H


#include <pf/WebViewImpl.h>
#include <lang/Ptr.h>


namespace pf
{


class WebViewObserver;


/**
 * A web page in a rectangle over the game's view. It starts hidden; show
 * fades it in. An observer hears of finished and failed loads, decides where
 * followed links open, and receives the calls a page makes through
 * "js-call:" addresses (every loaded page has a function callLuaFunction
 * that makes them).
 */
class WebView :
	public lang::Object
{
public:
	/** Script callback references of the script interface; -1 when none. */
	int		m_onPageLoadedCallback;
	int		m_onLinkClickedCallback;

	/** @exception lang::Exception when no web view can be shown (no display). */
	WebView( int x, int y, int width, int height );

	/** The page disappears; the observer hears nothing more. */
	~WebView();

	void	loadUrl( const lang::String& url );
	void	reload();

	/** Fades the view in over half a second. */
	void	show();

	/** Hides the view at once. */
	void	hide();

	/**
	 * Runs script text in the page.
	 * @return The result as a new text that the caller deletes, or null when the page gives none.
	 */
	lang::String*	executeJavaScript( const lang::String& script );

	/** Sets the observer; null is ignored and the previous one stays. */
	void				setObserver( WebViewObserver* observer );
	WebViewObserver*	getObserver() const;

	/** The platform side, for what the facade does not forward. */
	WebViewImpl*	impl() const			{return m_impl;}

	WebView( const WebView& ) = delete;
	WebView& operator=( const WebView& ) = delete;

private:
	lang::Ptr<WebViewImpl>	m_impl;
};


} // pf


#endif // _PF_WEBVIEW_H
