#ifndef _PF_WEBVIEWOBSERVER_H
#define _PF_WEBVIEWOBSERVER_H


#include <lang/String.h>


namespace pf
{


class WebView;


/** Told what happens in a web view: loads, followed links and calls from its page. */
class WebViewObserver
{
public:
	/** Where a followed link opens: onLinkClicked's answers. */
	enum LinkAction
	{
		DONT_LOAD_PAGE					= 0,
		LOAD_PAGE_INTO_WEBVIEW			= 1,
		LOAD_PAGE_INTO_EXTERNAL_BROWSER	= 2,
	};

	WebViewObserver() : m_webView(nullptr) {}
	virtual ~WebViewObserver() {}

	/** A page finished loading (ok with its title) or failed to (not ok, empty title). */
	virtual void	onUrlLoadCompleted( bool ok, const lang::String& title, WebView* webView ) = 0;

	/** The player followed a link; the answer is a LinkAction (anything else loads it). */
	virtual int		onLinkClicked( const lang::String& url, WebView* webView ) = 0;

	/** The page asked for a call through a "js-call:" address; the text is already percent-decoded. */
	virtual void	callLuaFunction( const lang::String& call ) = 0;

	/** The web view this observer was set on. */
	WebView*		webView() const					{return m_webView;}

private:
	friend class WebView;
	WebView*		m_webView;
};


} // pf


#endif // _PF_WEBVIEWOBSERVER_H
