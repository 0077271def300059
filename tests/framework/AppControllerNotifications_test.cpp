/*
 * Checks that local notifications scheduled during one AppController run reach the application of
 * the next run. Notifications already due are delivered at launch, and ones that come due later
 * are delivered before the next frame. One global clock, gTime, feeds both the platform's
 * currentTimeMicros and the notification clock given to LocalNotificationsImpl::setClock, so
 * advancing it moves both. The application records frames and notification names into one static
 * list, and only the second run's application registers as a listener.
 */
#include <framework/iphone/AppController.h>
#include <framework/iphone/ShellPlatform.h>
#include <pf/AppSettingsImpl.h>
#include <pf/LocalNotifications.h>
#include <pf/LocalNotificationsListener.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include <FakeContext.h>
#include <TempFolder.h>


namespace
{


// Seconds. testClock hands this value to the notifications, so bumping gTime advances notification
// due times and frame time together.
double	gTime = 1.8e9;
double	testClock()		{return gTime;}

/** A window system that only hands out its documents folder and a fake context. */
class QuietPlatform :
	public framework::ShellPlatform
{
public:
	TempFolder		documents;

	// Converts gTime to microseconds so the frame clock and the notification clock never disagree.
	int64_t			currentTimeMicros() override				{return int64_t( gTime * 1e6 );}
	void			getScreenSize( int* w, int* h ) override	{*w = 64; *h = 64;}
	void			getNativeSize( int* w, int* h ) override	{*w = 64; *h = 64;}
	lang::String	defaultDataPath() override					{return "/bundle";}
	lang::String	findDataFolder( const lang::String& path ) override	{return path;}
	lang::String	documentsPath() override					{return documents.path().c_str();}
	void			createView( const framework::App::Configuration& ) override	{}
	void			setStatusBarOrientation( int ) override		{}
	gr::Context*	createContext( int w, int h, int o ) override	{return new FakeContext( w, h, o );}
	void			setViewContext( gr::Context* ) override		{}
	void			resetTouches() override						{}
	bool			hasDisplayLink() override					{return true;}
	void			startFrameTimer( int ) override				{}
	void			stopFrameTimer() override					{}
	void			allowSleep( bool ) override					{}
	void			destroyView() override						{}
};

/** The game's side: a listener registered while the application is made, and frames it counts. */
class ListeningApp :
	public framework::App,
	public pf::LocalNotificationsListener
{
public:
	// Shared by every ListeningApp: "frame" for each update, the event name for each delivered
	// notification, in arrival order.
	static std::vector<std::string>	heard;

	// Listeners stay registered for the process: only the last run's application listens.
	ListeningApp( framework::OSInterface* os, bool listen ) : App(os)
	{
		// Held in a lang::Ptr member, so it lives as long as the application.
		m_notifications = new pf::LocalNotifications;
		if ( listen )
			m_notifications->addListener( this );
	}

	void update( float, gr::Context*, int ) override						{heard.push_back( "frame" );}
	void notificationReceived( const lang::String& eventName ) override		{heard.push_back( eventName.c_str() );}

private:
	lang::Ptr<pf::LocalNotifications>	m_notifications;
};

std::vector<std::string> ListeningApp::heard;

void configure( framework::App::Configuration&, framework::OSInterface& )	{}
// The previous run uses the deaf variant so that its application adds nothing to heard.
framework::App* initDeaf( framework::OSInterface* os, gr::Context* )		{return new ListeningApp( os, false );}
framework::App* init( framework::OSInterface* os, gr::Context* )			{return new ListeningApp( os, true );}


// What came due while the game was closed arrives once it is made; what comes
// due later arrives before the frame that follows.
TEST( AppControllerNotifications, DeliveredAtLaunchAndBeforeFrames )
{
	unsetenv( "DBUS_SESSION_BUS_ADDRESS" );
	pf::LocalNotificationsImpl::setClock( testClock );
	QuietPlatform platform;
	// The settings file in the documents folder turns notifications on before either run launches.
	platform.documents.write( pf::AppSettingsImpl::FILE_NAME, "notifications=true\n" );
	{
		framework::AppController previousRun( &platform, configure, initDeaf );
		previousRun.launch();
		pf::LocalNotifications notifications;
		// Due at gTime + 10 and gTime + 100 seconds.
		notifications.addNotificationAfter( "whileClosed", 10, "a" );
		notifications.addNotificationAfter( "whilePlaying", 100, "b" );
		previousRun.terminate();
	}

	// After 50 seconds the first notification is overdue and the second still has 50 seconds to
	// go.
	gTime += 50;
	ListeningApp::heard.clear();
	framework::AppController controller( &platform, configure, init );
	controller.launch();
	// Only the overdue notification is heard, at launch, before any frame.
	EXPECT_EQ( (std::vector<std::string>{"whileClosed"}), ListeningApp::heard );

	controller.becomeActive();
	controller.update();
	// Passes the second notification's due time, so it is heard just before the frame this update
	// runs.
	gTime += 100;
	controller.update();
	EXPECT_EQ( (std::vector<std::string>{"whileClosed", "frame", "whilePlaying", "frame"}), ListeningApp::heard );
	controller.terminate();
	// Clears the clock so later tests do not read gTime.
	pf::LocalNotificationsImpl::setClock( nullptr );
}


} // namespace
