#include <pf/WebViewOrientationDispatcher.h>
#include <framework/GameHooks.h>


namespace pf
{


WebViewOrientationDispatcher gWebViewOrientationDispatcher;

namespace
{
	// The game tells its orientation observer of every turn of the display;
	// the web views hear of it through their dispatcher.
	struct InstallDispatcher
	{
		InstallDispatcher()		{gOrientationObserver = &gWebViewOrientationDispatcher;}
	};
	InstallDispatcher sInstallDispatcher;
}


void WebViewOrientationDispatcher::add( OrientationObserver* observer )
{
	m_observers.add( observer );
}

void WebViewOrientationDispatcher::remove( OrientationObserver* observer )
{
	for ( int i = 0 ; i < m_observers.size() ; ++i )
	{
		if ( m_observers[i] == observer )
		{
			m_observers.remove( i );
			return;
		}
	}
}

void WebViewOrientationDispatcher::onOrientationChanged( int orientation )
{
	for ( int i = 0 ; i < m_observers.size() ; ++i )
		m_observers[i]->onOrientationChanged( orientation );
}


} // pf
