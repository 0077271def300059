#include <pf/WebView.h>
#include <pf/WebViewObserver.h>


namespace pf
{


WebView::WebView( int x, int y, int width, int height ) :
	m_onPageLoadedCallback( -1 ),
	m_onLinkClickedCallback( -1 ),
	m_impl( WebViewImpl::create(this, float(x), float(y), float(width), float(height)) )
{
}

// The implementation may outlive the facade for the rest of an event that it
// is handling; from here on it tells nobody anything.
WebView::~WebView()
{
	m_impl->close();
}

void WebView::loadUrl( const lang::String& url )
{
	m_impl->loadUrl( url );
}

void WebView::reload()
{
	m_impl->reload();
}

void WebView::show()
{
	m_impl->show();
}

void WebView::hide()
{
	m_impl->hide();
}

lang::String* WebView::executeJavaScript( const lang::String& script )
{
	return m_impl->executeJavaScript( script );
}

void WebView::setObserver( WebViewObserver* observer )
{
	if ( !observer )
		return;
	observer->m_webView = this;
	m_impl->setObserver( observer );
}

WebViewObserver* WebView::getObserver() const
{
	return m_impl->observer();
}


} // pf
