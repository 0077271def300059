/*
 * Forwards the game's platform requests to the AppController that made it and to that controller's
 * ShellPlatform. Resolution and orientation changes go on to the rendering context and, once it
 * exists, to the application. Desktop requests such as fullscreen, mouse capture, cursors and
 * shaders do nothing here and give fixed answers.
 */
#include <framework/iphone/IphoneOSInterface.h>
#include <framework/iphone/AppController.h>
#include <framework/iphone/ShellPlatform.h>
#include <framework/App.h>
#include <gr/Context.h>


namespace framework
{


IphoneOSInterface::IphoneOSInterface( AppController* controller ) :
	m_controller( controller ),
	m_updatesStopped( false )
{
}

void IphoneOSInterface::loadShaders( const lang::String&, bool )
{
}

// Without a folder given at launch, the one that holds the application's data
// folder is looked up once the application has named it.
lang::String IphoneOSInterface::getDefaultDataPath()
{
	// The lookup runs only while no path is known and the application exists. An empty data path
	// leaves the result empty, so a later call tries again.
	if ( m_defaultDataPath.length() == 0 && App::initialized() )
	{
		const char* dataPath = App::get()->dataPath().toString();
		if ( *dataPath )
			m_defaultDataPath = m_controller->platform()->findDataFolder( dataPath );
	}
	return m_defaultDataPath;
}

void IphoneOSInterface::setResolution( int width, int height )
{
	if ( m_controller->context() )
		m_controller->context()->reset( width, height );
	if ( App::initialized() )
		App::get()->resolutionChanged();
}

void IphoneOSInterface::setOrientation( gr::Context::OrientationType orientation )
{
	gr::Context* context = m_controller->context();
	// Without a context, the change is always passed on.
	if ( context && orientation == context->orientation() )
		return;

	m_controller->platform()->setStatusBarOrientation( orientation );
	if ( context )
		context->setOrientation( orientation );
	if ( App::initialized() )
		App::get()->orientationChanged();
}

void IphoneOSInterface::allowSleep( bool allow )
{
	m_controller->platform()->allowSleep( allow );
}

bool IphoneOSInterface::isSilentProfile()
{
	return false;
}

void IphoneOSInterface::startUpdate()
{
	// The request is remembered even when the controller does not allow the timer now.
	m_updatesStopped = false;
	if ( m_controller->allowUpdate() )
		m_controller->startUpdate();
}

void IphoneOSInterface::stopUpdate()
{
	m_updatesStopped = true;
	m_controller->stopUpdate();
}

void IphoneOSInterface::setFullscreen( bool )
{
}

bool IphoneOSInterface::isFullscreen()
{
	return true;
}

bool IphoneOSInterface::captureMouse( bool )
{
	return true;
}

bool IphoneOSInterface::isMouseCaptured()
{
	return false;
}

void IphoneOSInterface::setCursor( const lang::String& )
{
}


} // framework
