/*
 * Drives AppController through FakePlatform and NotingApp, which write each platform call and
 * application callback as text into the global events list, and compares the sequences. The tests
 * cover launch order, data folder lookup, frame step timing, re-entry, quitting and exceptions,
 * activation and the frame timer, frame intervals, orientation and accelerometer mapping. The
 * events list, NotingApp's static action and controller pointer, and configuredFramerate are
 * shared by all tests, and SetUp resets them. eventList() both reads and clears the events, so
 * each check sees only what happened since the previous call.
 */
#include <framework/iphone/AppController.h>
#include <framework/iphone/AppActivationListeners.h>
#include <framework/iphone/IphoneOSInterface.h>
#include <framework/iphone/ShellPlatform.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <pf/Accelerometer.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <FakeContext.h>
#include <TempFolder.h>


using framework::AppController;


namespace
{


/** Everything the test sees happen, in order. */
std::vector<std::string> events;

// Joins the events with single spaces, e.g. {"view", "~app"} gives "view ~app", then empties the
// list.
std::string eventList()
{
	std::string text;
	for ( const std::string& e : events )
		text += ( text.empty() ? "" : " " ) + e;
	events.clear();
	return text;
}


/** A window system with a hand-set clock. */
class FakePlatform :
	public framework::ShellPlatform
{
public:
	// Microseconds. Tests add gaps to it by hand before each update.
	int64_t			now = 1000000;
	// The most recently created context, kept so tests can switch its isReady flag.
	FakeContext*	context = nullptr;
	TempFolder		documents;
	// Stays -1 until startFrameTimer is called.
	int				frameInterval = -1;

	int64_t			currentTimeMicros() override				{return now;}
	void			getScreenSize( int* w, int* h ) override	{*w = 768; *h = 1024;}
	void			getNativeSize( int* w, int* h ) override	{*w = 1536; *h = 2048;}
	lang::String	bundle = "/bundle";
	std::string		lookedUp;

	lang::String	defaultDataPath() override					{return bundle;}
	// Appends each asked-for path followed by ";" and always answers "/found", so tests can count
	// lookups and see the answer in built paths.
	lang::String	findDataFolder( const lang::String& dataPath ) override
	{
		lookedUp += std::string( dataPath.c_str() ) + ";";
		return "/found";
	}
	lang::String	documentsPath() override					{return documents.path().c_str();}
	void			createView( const framework::App::Configuration& ) override	{events.push_back( "view" );}
	void			setStatusBarOrientation( int o ) override	{events.push_back( "statusbar " + std::to_string(o) );}
	gr::Context*	createContext( int w, int h, int o ) override
	{
		events.push_back( "context " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(o) );
		context = new FakeContext( w, h, o );
		return context;
	}
	void			setViewContext( gr::Context* ) override		{}
	void			resetTouches() override						{events.push_back( "resetTouches" );}
	bool			hasDisplayLink() override					{return true;}
	void			startFrameTimer( int interval ) override
	{
		frameInterval = interval;
		events.push_back( "timer on" );
	}
	void			stopFrameTimer() override					{events.push_back( "timer off" );}
	void			allowSleep( bool ) override					{}
	void			destroyView() override						{events.push_back( "destroyView" );}
};


/** The test's application: notes its calls and can quit, throw or step the frame again. */
class NotingApp :
	public framework::App
{
public:
	// What update does after it records the frame: QUIT calls quit(5), THROW throws
	// lang::Exception "broken", and REENTER calls controller->update() from inside the frame.
	enum Action { NOTHING, QUIT, THROW, REENTER };

	// Static, so tests set the action before frames run. SetUp points controller at the fixture's
	// controller.
	static Action			action;
	static AppController*	controller;
	// The dt of each update, in order.
	std::vector<float>		steps;

	explicit NotingApp( framework::OSInterface* os ) : App(os) {}
	~NotingApp() override		{events.push_back( "~app" );}

	void update( float dt, gr::Context*, int flags ) override
	{
		steps.push_back( dt );
		events.push_back( "update " + std::to_string(flags) );
		if ( action == QUIT )
			quit( 5 );
		if ( action == THROW )
			lang::throwError( lang::Exception( lang::Format("broken") ) );
		if ( action == REENTER )
			controller->update();
	}

	void orientationChanged() override	{events.push_back( "orientationChanged" );}
	void resolutionChanged() override	{events.push_back( "resolutionChanged" );}

	void activate( bool active ) override
	{
		// The base class runs first, then the call is recorded.
		App::activate( active );
		events.push_back( std::string("activate ") + (active ? "1" : "0") );
	}

	bool activateAudio( bool active ) override
	{
		events.push_back( std::string("activateAudio ") + (active ? "1" : "0") );
		return true;
	}
};

NotingApp::Action NotingApp::action = NotingApp::NOTHING;
AppController* NotingApp::controller = nullptr;

// Copied into config.framerate by configureForTest. SetUp resets it to 60.
int configuredFramerate = 60;

void configureForTest( framework::App::Configuration& config, framework::OSInterface& )
{
	events.push_back( "configure orientation " + std::to_string(config.orientation) );
	config.framerate = configuredFramerate;
}

framework::App* initForTest( framework::OSInterface* os, gr::Context* context )
{
	// Records the context's native size and whether hgr::Globals already has a manager when init
	// runs.
	events.push_back( "init, native " + std::to_string(context->nativeWidth()) + "x"
		+ std::to_string(context->nativeHeight()) + ", manager "
		+ ( hgr::Globals::instance() && hgr::Globals::instance()->m_manager ? "installed" : "missing" ) );
	return new NotingApp( os );
}


class AppControllerTest :
	public ::testing::Test
{
protected:
	FakePlatform	platform;
	// Declared after platform, so the controller is built after it and destroyed before it.
	AppController	controller{ &platform, configureForTest, initForTest };

	void SetUp() override
	{
		events.clear();
		NotingApp::action = NotingApp::NOTHING;
		NotingApp::controller = &controller;
		configuredFramerate = 60;
	}

	NotingApp*	app()		{return static_cast<NotingApp*>( controller.app() );}

	/** Launches and activates, leaving the event list empty. */
	void start()
	{
		controller.launch();
		controller.becomeActive();
		eventList();
	}
};


} // namespace


TEST_F( AppControllerTest, LaunchCallsTheGameInOrder )
{
	controller.launch();
	// Launch order: configure, view, status bar, context, then init. The context is asked for
	// 768x1024 at orientation 3.
	EXPECT_EQ( "configure orientation 3 view statusbar 3 context 768x1024 3 "
		"init, native 1536x2048, manager installed", eventList() );
	EXPECT_STREQ( "/bundle", controller.os()->getDefaultDataPath().c_str() );
	EXPECT_EQ( 1024, controller.context()->width() ) << "orientation 3 turns the screen";
}

TEST_F( AppControllerTest, DataFolderIsLookedUpOnceTheApplicationNamesIt )
{
	// With an empty bundle path, the default data path stays empty until the application names its
	// data folder.
	platform.bundle = "";
	controller.launch();
	EXPECT_STREQ( "", controller.os()->getDefaultDataPath().c_str() ) << "no data path named yet";
	controller.app()->setDataPath( "data_ipad" );
	// setDataPath looks "data_ipad" up through findDataFolder once. Both paths start with the
	// "/found" answer, and the second reuses it.
	EXPECT_STREQ( "/found/data_ipad/scripts/a.lua", controller.app()->path("scripts/a.lua").c_str() );
	EXPECT_STREQ( "/found/data_ipad/b.lua", controller.app()->path("b.lua").c_str() );
	EXPECT_EQ( "data_ipad;", platform.lookedUp ) << "looked up once";
}

TEST_F( AppControllerTest, FrameStepTable )
{
	// microseconds since the previous step → the step the application gets
	const struct { int64_t gap; float dt; } steps[] =
	{
		{ 16667, 0.016667f }, { 5000000, 0.1f }, { -3000000, 0.0f }, { 100000, 0.1f }, { 0, 0.0f },
	};
	start();
	float time = 0;
	for ( const auto& s : steps )
	{
		platform.now += s.gap;
		controller.update();
		ASSERT_FALSE( app()->steps.empty() );
		EXPECT_NEAR( s.dt, app()->steps.back(), 1e-6f ) << s.gap;
		time += s.dt;
		EXPECT_NEAR( time, controller.context()->time(), 1e-5f );
	}
	EXPECT_EQ( "update 3 update 3 update 3 update 3 update 3", eventList() );
}

// A frame on an unready context makes no update and leaves context time at 0, but it still moves
// the reference point. The next step is 20000 µs, 0.02, not 0.07.
TEST_F( AppControllerTest, ContextNotReadySkipsTheStepButTheClockMoves )
{
	start();
	platform.context->isReady = false;
	platform.now += 50000;
	controller.update();
	EXPECT_TRUE( app()->steps.empty() );
	EXPECT_EQ( 0.0f, controller.context()->time() );

	platform.context->isReady = true;
	platform.now += 20000;
	controller.update();
	ASSERT_EQ( 1u, app()->steps.size() );
	EXPECT_NEAR( 0.02f, app()->steps[0], 1e-6f ) << "measured from the skipped frame";
}

// The nested update inside a frame does nothing, so one "update 3" is recorded. After resignActive
// the timer is off and update does nothing at all.
TEST_F( AppControllerTest, FrameStepRefusesToRunInsideItselfOrWithoutTimer )
{
	start();
	NotingApp::action = NotingApp::REENTER;
	controller.update();
	EXPECT_EQ( "update 3", eventList() );

	NotingApp::action = NotingApp::NOTHING;
	controller.resignActive();
	eventList();
	controller.update();
	EXPECT_EQ( "", eventList() ) << "no timer, no frame";
}

// Sixty seconds pass while inactive, but the first step counts from becomeActive: 10000 µs gives
// 0.01 rather than the 0.1 cap.
TEST_F( AppControllerTest, FirstFrameAfterActivationMeasuresFromActivation )
{
	start();
	controller.resignActive();
	platform.now += 60000000;
	controller.becomeActive();
	platform.now += 10000;
	controller.update();
	ASSERT_EQ( 1u, app()->steps.size() );
	EXPECT_NEAR( 0.01f, app()->steps[0], 1e-6f );
}

// quit(5) inside a frame finishes the controller with status 5 after that frame. Later updates run
// no frame.
TEST_F( AppControllerTest, QuitEndsAfterTheFrameWithItsCodeThroughTeardown )
{
	start();
	NotingApp::action = NotingApp::QUIT;
	controller.update();
	EXPECT_TRUE( controller.finished() );
	EXPECT_EQ( 5, controller.exitStatus() );
	controller.update();
	EXPECT_EQ( "update 3", eventList() ) << "no frame after the quit";

	controller.terminate();
	// Teardown order: touches reset, timer stopped, deactivation and audio off, application
	// deleted, then the view destroyed.
	EXPECT_EQ( "resetTouches timer off activate 0 activateAudio 0 ~app destroyView", eventList() );
	EXPECT_EQ( nullptr, framework::App::get() );
	EXPECT_EQ( nullptr, hgr::Globals::instance() );
}

// An exception leaving a frame is printed to stderr as "Exception from game: broken", and the
// controller finishes with FAILURE_STATUS.
TEST_F( AppControllerTest, ExceptionInAFrameFailsWithMessageAndStatus )
{
	start();
	NotingApp::action = NotingApp::THROW;
	::testing::internal::CaptureStderr();
	controller.update();
	std::string errors = ::testing::internal::GetCapturedStderr();
	EXPECT_TRUE( controller.finished() );
	EXPECT_EQ( AppController::FAILURE_STATUS, controller.exitStatus() );
	EXPECT_EQ( "Exception from game: broken\n", errors );

	NotingApp::action = NotingApp::NOTHING;
	controller.update();
	// The "update 3" is the throwing frame's own event, still in the list. The following update
	// adds nothing.
	EXPECT_EQ( "update 3", eventList() ) << "the re-entrance guard was let go, but no frame follows";
}

TEST_F( AppControllerTest, ActivationTable )
{
	controller.launch();
	eventList();
	// The timer runs only when the controller is active and the game has not stopped updates. A
	// repeated becomeActive or resignActive sends the activation calls again without touching the
	// timer. "game starts" while resigned and "active" while stopped record nothing. "game stops"
	// while resigned still sends a deactivation.
	const struct { const char* step; const char* events; bool running; } table[] =
	{
		{ "active", "resetTouches activate 1 activateAudio 1 timer on", true },
		{ "active", "resetTouches activate 1 activateAudio 1", true },
		{ "resign", "resetTouches timer off activate 0 activateAudio 0", false },
		{ "resign", "resetTouches activate 0 activateAudio 0", false },
		{ "game stops", "resetTouches activate 0 activateAudio 0", false },
		{ "active", "", false },
		{ "game starts", "resetTouches activate 1 activateAudio 1 timer on", true },
		{ "game stops", "resetTouches timer off activate 0 activateAudio 0", false },
		{ "resign", "", false },
		{ "game starts", "", false },
		{ "active", "resetTouches activate 1 activateAudio 1 timer on", true },
	};
	for ( const auto& row : table )
	{
		std::string step = row.step;
		if ( step == "active" ) controller.becomeActive();
		if ( step == "resign" ) controller.resignActive();
		if ( step == "game stops" ) controller.os()->stopUpdate();
		if ( step == "game starts" ) controller.os()->startUpdate();
		EXPECT_EQ( row.events, eventList() ) << step;
		EXPECT_EQ( row.running, controller.timerRunning() ) << step;
	}
}

TEST_F( AppControllerTest, ActivationListenersHearAfterTheTimerInListOrder )
{
	struct Listener : framework::AppActivationListener
	{
		std::string name;
		explicit Listener( const char* n ) : name(n) {}
		void applicationDidBecomeActive() override		{events.push_back( name + " active" );}
		void applicationWillResignActive() override		{events.push_back( name + " resigns" );}
	};
	Listener first( "first" );
	Listener second( "second" );
	// s_listeners is a static list, so it is emptied at the end to drop these locals before other
	// tests run.
	framework::AppActivationListeners::s_listeners.add( &first );
	framework::AppActivationListeners::s_listeners.add( &second );
	controller.launch();
	eventList();

	controller.becomeActive();
	// Listeners hear after the timer starts, in the order they were added.
	EXPECT_EQ( "resetTouches activate 1 activateAudio 1 timer on first active second active", eventList() );
	controller.os()->stopUpdate();
	eventList();
	controller.resignActive();
	// Resignation reaches the listeners even though stopUpdate left nothing for the application to
	// hear.
	EXPECT_EQ( "first resigns second resigns", eventList() ) << "told even while the game stopped updates";
	framework::AppActivationListeners::s_listeners.resize( 0 );
}

TEST_F( AppControllerTest, FrameIntervalFromFrameRate )
{
	// For positive rates the expected values equal 60 / rate in integer arithmetic: 20 gives 3 and
	// 1000 gives 0. Zero and negative rates give 1.
	const struct { int rate; int interval; } rates[] = { {60, 1}, {30, 2}, {20, 3}, {0, 1}, {-5, 1}, {1000, 0} };
	for ( const auto& r : rates )
		EXPECT_EQ( r.interval, AppController::frameInterval(r.rate) ) << r.rate;

	// A configured 30 frames per second starts the timer with interval 2.
	configuredFramerate = 30;
	start();
	EXPECT_EQ( 2, platform.frameInterval );
}

TEST_F( AppControllerTest, OrientationAndResolutionReachContextAndApplication )
{
	start();
	framework::OSInterface* os = controller.os();
	// ORIENTATION_270 is the orientation already in use after launch (3), so nothing happens.
	// ORIENTATION_90 reports status bar 1 and then tells the application.
	os->setOrientation( gr::Context::ORIENTATION_270 );
	EXPECT_EQ( "", eventList() ) << "unchanged orientation does nothing";
	os->setOrientation( gr::Context::ORIENTATION_90 );
	EXPECT_EQ( "statusbar 1 orientationChanged", eventList() );
	EXPECT_EQ( 1, controller.context()->orientation() );

	// At orientation 1 the width reads 960, the larger of the two values given.
	os->setResolution( 640, 960 );
	EXPECT_EQ( 960, controller.context()->width() );
	EXPECT_EQ( "resolutionChanged", eventList() );
}

TEST_F( AppControllerTest, AccelerometerSamplesFollowTheContextOrientation )
{
	start();
	pf::Accelerometer acc;
	acc.start();
	// Two hundred identical samples let the filtered value settle at the input. Orientation 3 maps
	// (1, 2, 3) to (2, 1, -3).
	for ( int i = 0 ; i < 200 ; ++i )
		controller.accelerate( math::float3(1, 2, 3) );
	math::float3 a = acc.getDataFiltered();
	EXPECT_NEAR( 2.0f, a.x, 1e-4f ) << "orientation 3 gives (y, x, -z)";
	EXPECT_NEAR( 1.0f, a.y, 1e-4f );
	EXPECT_NEAR( -3.0f, a.z, 1e-4f );
}
