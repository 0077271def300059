#include <pf/WebViewImpl.h>
#include <pf/iphone/ServiceEntries.h>
#include <pf/iphone/ServiceLibrary.h>


namespace pf
{


// The rest of the class lives in the web view's service library.
WebViewImpl* WebViewImpl::create( WebView* owner, float x, float y, float width, float height )
{
	auto createWebView = reinterpret_cast<decltype(&qo3dCreateWebView)>(
		ServiceLibrary::webView().function("qo3dCreateWebView") );
	return createWebView( owner, x, y, width, height );
}


} // pf
