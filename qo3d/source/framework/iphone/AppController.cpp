#include <framework/iphone/AppController.h>
#include <framework/iphone/AppActivationListeners.h>
#include <framework/iphone/FloatingPointMode.h>
#include <framework/iphone/IphoneOSInterface.h>
#include <framework/iphone/ShellPlatform.h>
#include <gr/Context.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <pf/AccelerometerImpl.h>
#include <pf/LocalNotificationsImpl.h>
#include <stdio.h>


namespace framework
{


namespace
{


/** Clears the re-entrance flag however the frame step ends. */
class InsideUpdate
{
public:
	explicit InsideUpdate( bool& flag ) : m_flag(flag)	{m_flag = true;}
	~InsideUpdate()										{m_flag = false;}

	InsideUpdate( const InsideUpdate& ) = delete;
	InsideUpdate& operator=( const InsideUpdate& ) = delete;

private:
	bool&	m_flag;
};


} // namespace


AppController::AppController( ShellPlatform* platform, ConfigureFunction configure, InitFunction init ) :
	m_platform( platform ),
	m_configure( configure ),
	m_init( init ),
	m_timerRunning( false ),
	m_oldtime( 0 ),
	m_useDisplayLink( false ),
	m_app( nullptr ),
	m_os( nullptr ),
	m_allowUpdate( false ),
	m_insideUpdate( false ),
	m_viewCreated( false ),
	m_finished( false ),
	m_exitStatus( 0 )
{
}

AppController::~AppController()
{
	teardown();
}

gr::Context* AppController::context() const
{
	return m_context;
}

int AppController::frameInterval( int framerate )
{
	return framerate > 0 ? 60 / framerate : 1;
}

void AppController::launch()
{
	setGameFloatingPointMode();
	m_timerRunning = false;
	m_allowUpdate = true;
	m_insideUpdate = false;
	m_useDisplayLink = m_platform->hasDisplayLink();

	int width = 0;
	int height = 0;
	m_platform->getScreenSize( &width, &height );

	m_os = new IphoneOSInterface( this );
	lang::String documents = m_platform->documentsPath();
	io::AppDataInputStream::setRootPath( documents );
	io::AppDataOutputStream::setRootPath( documents );
	m_os->setDefaultDataPath( m_platform->defaultDataPath() );

	m_config.width = width;
	m_config.height = height;
	m_config.orientation = 3;
	m_configure( m_config, *m_os );

	m_platform->createView( m_config );
	m_viewCreated = true;
	m_platform->setStatusBarOrientation( m_config.orientation );
	m_context = m_platform->createContext( width, height, m_config.orientation );
	m_platform->setViewContext( m_context );

	int nativeWidth = width;
	int nativeHeight = height;
	m_platform->getNativeSize( &nativeWidth, &nativeHeight );
	m_context->setNativeSize( nativeWidth, nativeHeight );

	hgr::DefaultResourceManager::set( new hgr::DefaultResourceManager(m_context) );
	m_app = m_init( m_os, m_context );

	// the game registered its listeners while it was made; what came due
	// while the application was closed reaches it now
	pf::LocalNotificationsImpl::deliverAtLaunch();
}

void AppController::becomeActive()
{
	m_allowUpdate = true;
	// the first frame after a pause measures from here, not from the last frame before it
	m_oldtime = m_platform->currentTimeMicros();
	if ( !m_os->updatesStopped() )
		startUpdate();
	for ( AppActivationListener* listener : AppActivationListeners::s_listeners )
		listener->applicationDidBecomeActive();
}

void AppController::resignActive()
{
	m_allowUpdate = false;
	if ( !m_os->updatesStopped() )
		stopUpdate();
	for ( AppActivationListener* listener : AppActivationListeners::s_listeners )
		listener->applicationWillResignActive();
}

void AppController::terminate()
{
	lang::Debug::printf( "applicationWillTerminate\n" );
	m_allowUpdate = false;
	if ( m_os && !m_os->updatesStopped() )
		stopUpdate();
	m_config = App::Configuration();
	teardown();
}

void AppController::teardown()
{
	if ( m_app )
	{
		App::deleteApp();
		m_app = nullptr;
	}
	// also after a launch that failed between making the context and the application
	if ( m_context )
	{
		hgr::Globals::cleanup();
		m_context = nullptr;
	}
	delete m_os;
	m_os = nullptr;
	if ( m_viewCreated )
	{
		m_platform->destroyView();
		m_viewCreated = false;
	}
}

void AppController::startUpdate()
{
	m_platform->resetTouches();
	if ( App::initialized() )
	{
		App::get()->activate( true );
		App::get()->activateAudio( true );
	}
	if ( !m_timerRunning )
	{
		m_platform->startFrameTimer( frameInterval(m_config.framerate) );
		m_timerRunning = true;
	}
}

void AppController::stopUpdate()
{
	m_platform->resetTouches();
	if ( m_timerRunning )
	{
		m_platform->stopFrameTimer();
		m_timerRunning = false;
	}
	if ( App::initialized() )
	{
		App::get()->activate( false );
		App::get()->activateAudio( false );
	}
}

void AppController::accelerate( const math::float3& raw )
{
	if ( m_context )
		pf::AccelerometerImpl::setData( raw, m_context->orientation() );
}

void AppController::update()
{
	// a nested run loop inside a frame (a modal alert) must not step a second frame
	if ( m_insideUpdate || !m_timerRunning || m_finished )
		return;

	InsideUpdate inside( m_insideUpdate );
	try
	{
		step();
	}
	catch ( const lang::Throwable& e )
	{
		lang::String message = e.getMessage().format();
		lang::Debug::printf( "Exception from game: %s\n", message.c_str() );
		fail( message.c_str() );
	}
	catch ( const std::exception& e )
	{
		lang::Debug::printf( "Unknown exception from game!\n" );
		fail( e.what() );
	}
	catch ( ... )
	{
		lang::Debug::printf( "Unknown exception from game!\n" );
		fail( "unknown exception" );
	}
}

void AppController::step()
{
	int64_t now = m_platform->currentTimeMicros();
	float dt = float( now - m_oldtime ) * 0.000001f;
	m_oldtime = now;

	if ( !m_context->ready() )
		return;

	if ( dt > 0.1f )
		dt = 0.1f;
	if ( dt < 0.0f )
		dt = 0.0f;

	m_context->setTime( m_context->time() + dt );
	pf::LocalNotificationsImpl::deliverDue();
	m_app->update( dt, m_context, 3 );

	// the frame is complete; the loop ends the process through the normal teardown
	if ( m_app->quitRequested() )
	{
		m_finished = true;
		m_exitStatus = m_app->exitCode();
	}
}

// A failed frame ends the process like a quit does, through the teardown that
// saves the player's settings, but with a failure status and the reason on stderr.
void AppController::fail( const char* message )
{
	fprintf( stderr, "Exception from game: %s\n", message );
	m_finished = true;
	m_exitStatus = FAILURE_STATUS;
}


} // framework
