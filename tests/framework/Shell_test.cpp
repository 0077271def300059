// Starts the real shell headless, in this process, with a tiny application
// that stands in for the game.
#include <framework/iphone/ShellMain.h>
#include <framework/GameHooks.h>
#include <framework/OSInterface.h>
#include <gr/Context.h>
#include <gr/ogles/EGL_State.h>
#include <hgr/Globals.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <gtest/gtest.h>
#include <SDL.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <poll.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <ErrorOutputCapture.h>
#include <TempFolder.h>
#include <XvfbDisplay.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
// last: the X headers define short names (None, Status) that other headers use for their own
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>


namespace
{


/** What the test application does, and what it saw. */
struct Probe
{
	enum Ending { RUN_ON, QUIT_WITH_7, THROW_ON_SECOND_FRAME, FAIL_TO_START };
	/** A run that nothing else ends stops here, so a test fails instead of hanging. */
	static const int LAST_FRAME = 600;
	static const int STOPPED_AT_LAST_FRAME = 99;
	/** The same guard for runs in a window, whose frames follow the clock: seconds. */
	static constexpr double WINDOWED_DEADLINE_SECONDS = 90.0;

	Ending		ending = RUN_ON;
	int			orientation = 3;
	/** The orientation the game turns to on its first frame; -1 for none. */
	int			flipTo = -1;
	/** The frame that quits or throws. */
	int			endFrame = 2;
	int			frames = 0;
	bool		keyDownSeen = false;
	bool		keyDownCalled = false;
	std::string	touchesSeen;
	int			contextWidth = 0;
	int			contextHeight = 0;
	bool		destroyed = false;
	std::string	dataPath;
	/** Keys as they went down (+NAME) and up (-NAME), and wheel steps (wheel N), in order. */
	std::string	input;
	/** SDL events pushed before the first frame's end, as the window system would deliver them. */
	std::vector<SDL_Event>	events;

	/** A run in a window: guarded by the clock instead of a frame count. */
	bool		windowed = false;
	/** Seconds after the measured frame at which the game quits; 0 for no limit. */
	double		runSeconds = 0.0;
	/** The frame from which runSeconds count, once the loop found its pace. */
	int			measuredFrame = 1;
	std::chrono::steady_clock::time_point	firstFrameTime;
	std::chrono::steady_clock::time_point	measuredFrameTime;
	/** Instead of the synthetic click: a click through the X server at this window point, once placed. */
	bool		clickThroughServer = false;
	int			clickX = 100;
	int			clickY = 200;
	/** The touches of the first frame that had any; the game quits then when a click was sent. */
	std::string	firstTouches;
	/** Draws a second mark in the screen's bottom right corner, and a line LINE_WIDTH thick. */
	bool		cornerMark = false;
	/** On the third frame the window is covered and uncovered, and the game loses the focus. */
	bool		coverAndPause = false;
	std::string	windowTitle;
	int			windowWidth = 0;
	int			windowHeight = 0;
	/** The game quits once the window manager's frame of the window lies wholly on a screen of this size. */
	int			quitOnceFramedOn[2] = { 0, 0 };
	/** That frame, as the X server has it: x, y, width, height. */
	int			frame[4] = { 0, 0, 0, 0 };
	/**
	 * The game quits once the window manager has told the window's frame and the window
	 * fills the room it leaves, and not before FILLED_WATCH_SECONDS from the first frame.
	 */
	bool		quitOnceFilled = false;
	static constexpr double FILLED_WATCH_SECONDS = 2.0;
	/** The frame's edges the window manager told then: top, left, bottom, right. */
	int			borders[4] = { 0, 0, 0, 0 };
	/** The window's own id at the X server, noted on the first frame. */
	unsigned long	xWindow = 0;
	/** Why a start that fails fails. */
	std::string	failure = "no scripts in data_test";
};

Probe probe;

/** What a test's own thread reads while the shell runs. */
struct WindowSeen
{
	std::atomic<int>	x{ 0 };
	std::atomic<int>	y{ 0 };
	/** Set once the window was covered and uncovered. */
	std::atomic<bool>	covered{ false };
};

WindowSeen window;

const unsigned CLEAR_COLOUR = 0xFF336699;
const unsigned MARK_COLOUR = 0xFFFF0000;
const unsigned CORNER_COLOUR = 0xFF00FF00;
const unsigned LINE_COLOUR = 0xFFFFFF00;
/** The line runs across the screen at LINE_Y, from x 200 to 800. */
const int LINE_WIDTH = 8;
const int LINE_Y = 600;


class ProbeApp :
	public framework::App
{
public:
	explicit ProbeApp( framework::OSInterface* os ) : App(os), m_probeOs(os) {}

	~ProbeApp() override
	{
		// what the game does here: save the player's settings
		io::AppDataOutputStream out( "settings.lua" );
		out.write( "saved", 5 );
		out.close();
		probe.destroyed = true;
	}

	void keyDown( KeyType key ) override
	{
		if ( key == KEY_LBUTTON )
			probe.keyDownCalled = true;
		else
			probe.input += std::string(" +") + toString( key );
	}

	void keyUp( KeyType key ) override
	{
		if ( key != KEY_LBUTTON )
			probe.input += std::string(" -") + toString( key );
	}

	void mouseWheel( int delta ) override
	{
		probe.input += " wheel " + std::to_string( delta );
	}

	void update( float, gr::Context* context, int ) override
	{
		++probe.frames;
		if ( probe.frames == 1 )
		{
			probe.firstFrameTime = std::chrono::steady_clock::now();
			recordWindow();
			if ( probe.clickThroughServer )
				clickThroughServer( window.x + probe.clickX, window.y + probe.clickY );
			else
				pressMouse( probe.clickX, probe.clickY );
			for ( SDL_Event& event : probe.events )
				SDL_PushEvent( &event );
		}
		if ( probe.frames == 1 && probe.flipTo >= 0 )
			m_probeOs->setOrientation( gr::Context::OrientationType(probe.flipTo) );
		const auto now = std::chrono::steady_clock::now();
		if ( probe.frames == probe.measuredFrame )
			probe.measuredFrameTime = now;
		const double seconds = std::chrono::duration<double>( now - probe.firstFrameTime ).count();
		if ( probe.windowed ? seconds > Probe::WINDOWED_DEADLINE_SECONDS : probe.frames == Probe::LAST_FRAME )
			quit( Probe::STOPPED_AT_LAST_FRAME );
		const double measured = std::chrono::duration<double>( now - probe.measuredFrameTime ).count();
		if ( probe.runSeconds > 0.0 && probe.frames >= probe.measuredFrame && measured >= probe.runSeconds )
			quit( 0 );
		if ( probe.quitOnceFramedOn[0] > 0 && probe.frames > 2 && framedOnScreen() )
		{
			recordWindow();
			quit( 0 );
		}
		if ( probe.quitOnceFilled && seconds >= Probe::FILLED_WATCH_SECONDS && fillsTheRoomOfItsFrame() )
		{
			recordWindow();
			quit( 0 );
		}
		const std::string seen = touchesNow();
		if ( probe.frames == 2 )
		{
			probe.keyDownSeen = isKeyDown( KEY_LBUTTON );
			probe.touchesSeen = seen;
			probe.contextWidth = context->width();
			probe.contextHeight = context->height();
		}
		if ( probe.firstTouches.empty() && !seen.empty() )
		{
			probe.firstTouches = seen;
			if ( probe.clickThroughServer )
				quit( 0 );
		}
		if ( probe.frames == probe.endFrame )
		{
			if ( probe.ending == Probe::QUIT_WITH_7 )
				quit( 7 );
			if ( probe.ending == Probe::THROW_ON_SECOND_FRAME )
				lang::throwError( lang::Exception( lang::Format("level {0} is broken", 3) ) );
		}
		context->clear( CLEAR_COLOUR, true, false, false );
		// a mark wider than tall in the screen's top left corner shows which way the picture is turned
		context->fillRect2D( MARK_COLOUR, 0, 0, 16, 8 );
		if ( probe.cornerMark )
		{
			context->fillRect2D( CORNER_COLOUR, context->width() - 16, context->height() - 8, 16, 8 );
			context->drawLine2D( LINE_COLOUR, 200, LINE_Y, 800, LINE_Y, LINE_WIDTH );
		}
		context->present();
		// once the frame is shown
		if ( probe.frames == 3 && probe.coverAndPause )
			coverAndLoseFocus();
	}

	static std::string touchesNow()
	{
		std::string seen;
		for ( const framework::TouchEvent& t : App::get()->touches() )
			seen += std::to_string(t.id) + ":" + std::to_string(t.x) + "," + std::to_string(t.y);
		return seen;
	}

	static void recordWindow()
	{
		SDL_Window* shown = SDL_GL_GetCurrentWindow();
		if ( !shown )
			return;
		probe.windowTitle = SDL_GetWindowTitle( shown );
		int x = 0;
		int y = 0;
		SDL_GetWindowPosition( shown, &x, &y );
		window.x = x;
		window.y = y;
		SDL_GetWindowSize( shown, &probe.windowWidth, &probe.windowHeight );
		SDL_SysWMinfo info;
		SDL_VERSION( &info.version );
		if ( SDL_GetWindowWMInfo(shown, &info) && info.subsystem == SDL_SYSWM_X11 )
			probe.xWindow = info.info.x11.window;
	}

	/**
	 * Whether the window manager told the window's frame and the window, of the device's
	 * aspect, is as wide or as high as the screen's room beside that frame.
	 */
	static bool fillsTheRoomOfItsFrame()
	{
		SDL_Window* shown = SDL_GL_GetCurrentWindow();
		int top = 0;
		int left = 0;
		int bottom = 0;
		int right = 0;
		SDL_Rect usable;
		if ( !shown || SDL_GetWindowBordersSize(shown, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0 ||
			SDL_GetDisplayUsableBounds(0, &usable) != 0 )
			return false;
		int width = 0;
		int height = 0;
		SDL_GetWindowSize( shown, &width, &height );
		const int borders[4] = { top, left, bottom, right };
		std::copy( borders, borders + 4, probe.borders );
		return width + left + right >= usable.w - 1 || height + top + bottom >= usable.h - 1;
	}

	/**
	 * Whether the window manager's frame around the window lies wholly on the screen, asked
	 * of the X server itself; the frame is noted in the probe.
	 */
	static bool framedOnScreen()
	{
		SDL_SysWMinfo info;
		SDL_VERSION( &info.version );
		SDL_Window* shown = SDL_GL_GetCurrentWindow();
		if ( !shown || !SDL_GetWindowWMInfo(shown, &info) || info.subsystem != SDL_SYSWM_X11 )
			return false;
		Display* display = XOpenDisplay( nullptr );
		if ( !display )
			return false;
		// the frame is the window that holds the game's and stands on the root itself
		Window frame = info.info.x11.window;
		Window root = 0;
		Window parent = 0;
		Window* children = nullptr;
		unsigned count = 0;
		while ( XQueryTree(display, frame, &root, &parent, &children, &count) && parent != root )
		{
			if ( children )
				XFree( children );
			children = nullptr;
			frame = parent;
		}
		if ( children )
			XFree( children );
		XWindowAttributes attributes = {};
		const bool framed = frame != info.info.x11.window && XGetWindowAttributes( display, frame, &attributes );
		XCloseDisplay( display );
		if ( !framed )
			return false;
		const int width = attributes.width + 2 * attributes.border_width;
		const int height = attributes.height + 2 * attributes.border_width;
		probe.frame[0] = attributes.x;
		probe.frame[1] = attributes.y;
		probe.frame[2] = width;
		probe.frame[3] = height;
		return attributes.x >= 0 && attributes.y >= 0 &&
			attributes.x + width <= probe.quitOnceFramedOn[0] && attributes.y + height <= probe.quitOnceFramedOn[1];
	}

	/** Moves the pointer to the screen point and presses the left button, as a user would. */
	static void clickThroughServer( int x, int y )
	{
		Display* display = XOpenDisplay( nullptr );
		if ( !display )
			return;
		XTestFakeMotionEvent( display, DefaultScreen(display), x, y, CurrentTime );
		XTestFakeButtonEvent( display, 1, True, CurrentTime );
		XSync( display, False );
		XCloseDisplay( display );
	}

	/**
	 * Lays a white window over the game's window and takes it away again, which leaves
	 * the game's window to be repainted, and tells the game it lost the focus.
	 */
	static void coverAndLoseFocus()
	{
		Display* display = XOpenDisplay( nullptr );
		if ( !display )
			return;
		XSetWindowAttributes attributes = {};
		attributes.override_redirect = True;
		attributes.background_pixel = WhitePixel( display, DefaultScreen(display) );
		Window cover = XCreateWindow( display, DefaultRootWindow(display), window.x, window.y,
			unsigned(probe.windowWidth), unsigned(probe.windowHeight), 0, CopyFromParent, InputOutput,
			CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes );
		XMapRaised( display, cover );
		XSync( display, False );
		XUnmapWindow( display, cover );
		XDestroyWindow( display, cover );
		XSync( display, False );
		XCloseDisplay( display );

		SDL_Event event = {};
		event.type = SDL_WINDOWEVENT;
		event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
		event.window.windowID = SDL_GetWindowID( SDL_GL_GetCurrentWindow() );
		SDL_PushEvent( &event );
		window.covered = true;
	}

	/** Puts a left-button press into SDL's queue, as a user's click would arrive. */
	static void pressMouse( int x, int y )
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEBUTTONDOWN;
		event.button.button = SDL_BUTTON_LEFT;
		event.button.state = SDL_PRESSED;
		event.button.which = 0;
		event.button.x = x;
		event.button.y = y;
		SDL_PushEvent( &event );
	}

private:
	framework::OSInterface*	m_probeOs;
};


/** Runs the shell with the arguments, in a fresh application-data folder. */
class ShellTest :
	public ::testing::Test
{
protected:
	TempFolder	home;

	void SetUp() override
	{
		probe = Probe();
		window.x = 0;
		window.y = 0;
		window.covered = false;
		setenv( "XDG_DATA_HOME", home.path().c_str(), 1 );
		freshGLState();
	}

	/**
	 * Each run makes a fresh GL context, but the state cache lives as long as the test
	 * program: it must start from a fresh context's state too, or it would skip settings
	 * (the clear colour, say) that it believes the last run's context already has.
	 */
	static void freshGLState()
	{
		EGL_State::sm_current = EGL_State();
	}

	int run( std::vector<std::string> args )
	{
		args.insert( args.begin(), "shell-test" );
		std::vector<char*> argv;
		for ( std::string& arg : args )
			argv.push_back( &arg[0] );
		argv.push_back( nullptr );
		return framework::runShell( int(args.size()), argv.data() );
	}

	std::string savedSettings() const	{return home.read( "shell-test/settings.lua" );}

	/** Runs the shell in a window on the server's display. */
	int runInWindow( const XvfbServer& server, const std::vector<std::string>& args )
	{
		const char* before = getenv( "DISPLAY" );
		const std::string display = before ? before : "";
		setenv( "DISPLAY", server.display().c_str(), 1 );
		probe.windowed = true;
		int status = run( args );
		if ( display.empty() )
			unsetenv( "DISPLAY" );
		else
			setenv( "DISPLAY", display.c_str(), 1 );
		return status;
	}
};


/** The RGBA pixel of a PNG file at (x, y) as 0xAARRGGBB, or 0 when unreadable. */
unsigned pngPixel( const std::string& file, int x, int y, int* width, int* height )
{
	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	if ( !png_image_begin_read_from_file(&image, file.c_str()) )
		return 0;
	image.format = PNG_FORMAT_RGBA;
	std::vector<unsigned char> pixels( PNG_IMAGE_SIZE(image) );
	if ( !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) )
		return 0;
	*width = int( image.width );
	*height = int( image.height );
	const unsigned char* p = &pixels[( size_t(y) * image.width + x ) * 4];
	return ( unsigned(p[3]) << 24 ) | ( unsigned(p[0]) << 16 ) | ( unsigned(p[1]) << 8 ) | p[2];
}


} // namespace


void framework::configure( framework::App::Configuration& config, framework::OSInterface& )
{
	config.name = "Probe Game";
	config.orientation = probe.orientation;
	config.fullscreen = true;
	config.bits = 32;
}

framework::App* framework::init( framework::OSInterface* os, gr::Context* )
{
	if ( probe.ending == Probe::FAIL_TO_START )
		lang::throwError( lang::Exception( lang::Format("{0}", probe.failure.c_str()) ) );
	ProbeApp* app = new ProbeApp( os );
	app->setDataPath( "data_test" );
	probe.dataPath = app->path( "a.txt" ).c_str();
	return app;
}


TEST_F( ShellTest, ThreeHeadlessFramesWithAClickAndAScreenshot )
{
	std::string shot = home.file( "last.png" );
	ASSERT_EQ( 0, run({ "--headless", "--data", "/srv/game", "--frames", "3", "--screenshot", shot }) );

	EXPECT_EQ( 3, probe.frames );
	EXPECT_TRUE( probe.keyDownCalled );
	EXPECT_TRUE( probe.keyDownSeen ) << "the click holds key 57";
	// the landscape game has a landscape window: a window point is the same point on its screen
	EXPECT_EQ( "-1:100,200", probe.touchesSeen );
	EXPECT_EQ( "Probe Game", probe.windowTitle ) << "the window is titled with the game's name";
	EXPECT_EQ( 1024, probe.contextWidth );
	EXPECT_EQ( 768, probe.contextHeight );
	EXPECT_EQ( "/srv/game/data_test/a.txt", probe.dataPath );
	EXPECT_TRUE( probe.destroyed );
	EXPECT_EQ( "saved", savedSettings() );

	int width = 0;
	int height = 0;
	// the device's upright screen, drawn turned, is shown upright: the mark where it was drawn
	EXPECT_EQ( MARK_COLOUR, pngPixel(shot, 1, 1, &width, &height) );
	EXPECT_EQ( MARK_COLOUR, pngPixel(shot, 14, 6, &width, &height) );
	EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, 6, 14, &width, &height) );
	EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, 20, 2, &width, &height) );
	EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, width - 1, height - 1, &width, &height) );
	EXPECT_EQ( 1024, width );
	EXPECT_EQ( 768, height );
}

// Either landscape side, and a flip from one to the other, shows the game upright in its
// landscape window; a flip to an upright side shows it turned in the same window. Either
// way a click lands on the game's screen where that point is drawn.
TEST_F( ShellTest, LandscapeWindowShowsEitherSideAndClicksLandWhereDrawn )
{
	struct Point { int x, y; };
	struct Case
	{
		int			orientation, flipTo;
		/** The window point (100, 200) on the game's screen. */
		const char*	touch;
		/** Window points inside the mark and just beside it, which its turn decides. */
		Point		inMark, besideMark;
	};
	const Case cases[] = {
		{ 3, -1, "-1:100,200", {14, 6}, {6, 14} },
		{ 1, -1, "-1:100,200", {14, 6}, {6, 14} },
		{ 3, 1, "-1:100,200", {14, 6}, {6, 14} },
		{ 1, 3, "-1:100,200", {14, 6}, {6, 14} },
		// the upright screen turned a quarter into the window one way or the other
		{ 3, 0, "-1:200,924", {1022, 4}, {1012, 2} },
		{ 1, 2, "-1:200,924", {1022, 4}, {1012, 2} },
		{ 1, 0, "-1:568,100", {2, 764}, {12, 766} },
		{ 3, 2, "-1:568,100", {2, 764}, {12, 766} },
	};
	for ( const Case& k : cases )
	{
		probe = Probe();
		freshGLState();
		probe.orientation = k.orientation;
		probe.flipTo = k.flipTo;
		std::string shot = home.file( "side.png" );
		ASSERT_EQ( 0, run({ "--headless", "--frames", "3", "--screenshot", shot }) );

		const std::string which = std::to_string( k.orientation ) + " then " + std::to_string( k.flipTo );
		EXPECT_EQ( k.touch, probe.touchesSeen ) << which;
		int width = 0;
		int height = 0;
		EXPECT_EQ( MARK_COLOUR, pngPixel(shot, k.inMark.x, k.inMark.y, &width, &height) ) << which;
		EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, k.besideMark.x, k.besideMark.y, &width, &height) ) << which;
		EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, width / 2, height / 2, &width, &height) ) << which;
		EXPECT_EQ( 1024, width ) << which;
		EXPECT_EQ( 768, height ) << which;
	}
}

// The application's destructor saves the player's settings: a quit and a failed
// frame both leave through it, with the quit's code or a failure status.
TEST_F( ShellTest, QuitAndFailureBothTearDown )
{
	probe.ending = Probe::QUIT_WITH_7;
	EXPECT_EQ( 7, run({ "--headless", "--frames", "100" }) );
	EXPECT_EQ( 2, probe.frames ) << "no frame after the one that quit";
	EXPECT_TRUE( probe.destroyed );
	EXPECT_EQ( "saved", savedSettings() );

	probe = Probe();
	probe.ending = Probe::THROW_ON_SECOND_FRAME;
	ErrorOutputCapture capture;
	int status = run( { "--headless", "--frames", "100" } );
	std::string errors = capture.take();
	EXPECT_EQ( 1, status );
	EXPECT_EQ( 2, probe.frames );
	EXPECT_TRUE( probe.destroyed );
	EXPECT_NE( std::string::npos, errors.find("Exception from game: level 3 is broken") ) << errors;
}

TEST_F( ShellTest, FailedLaunchIsReportedAndTornDown )
{
	probe.ending = Probe::FAIL_TO_START;
	ErrorOutputCapture capture;
	EXPECT_EQ( 1, run({ "--headless", "--frames", "3" }) );
	EXPECT_EQ( "Failed to start: no scripts in data_test\n", capture.take() );
	EXPECT_EQ( 0, probe.frames );
	EXPECT_EQ( nullptr, hgr::Globals::instance() ) << "the resource manager went with the context";
}

TEST_F( ShellTest, CommandLineErrorsAndHelpStartNothing )
{
	ErrorOutputCapture capture;
	EXPECT_EQ( 2, run({ "--frames", "none" }) );
	std::string errors = capture.take();
	EXPECT_NE( std::string::npos, errors.find("Invalid frame count none") );
	EXPECT_NE( std::string::npos, errors.find("Usage:") );

	::testing::internal::CaptureStdout();
	EXPECT_EQ( 0, run({ "--help" }) );
	EXPECT_NE( std::string::npos, ::testing::internal::GetCapturedStdout().find("--screenshot FILE.png") );
	EXPECT_EQ( 0, probe.frames );
}

namespace
{


SDL_Event keyEvent( Uint32 type, SDL_Keycode key, bool repeat = false )
{
	SDL_Event event = {};
	event.type = type;
	event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
	event.key.repeat = repeat ? 1 : 0;
	event.key.keysym.sym = key;
	return event;
}

SDL_Event wheelEvent( int y, bool flipped )
{
	SDL_Event event = {};
	event.type = SDL_MOUSEWHEEL;
	event.wheel.y = y;
	event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
	return event;
}


} // namespace


// Escape and Backspace are the desktop's back key as well as themselves; a held key's
// repeats are no new presses; a flipped wheel turns the other way.
TEST_F( ShellTest, KeysAndTheWheelReachTheGame )
{
	probe.events = {
		keyEvent( SDL_KEYDOWN, SDLK_LSHIFT ), keyEvent( SDL_KEYDOWN, SDLK_ESCAPE ),
		keyEvent( SDL_KEYDOWN, SDLK_ESCAPE, true ), keyEvent( SDL_KEYUP, SDLK_ESCAPE ),
		keyEvent( SDL_KEYDOWN, SDLK_BACKSPACE ), keyEvent( SDL_KEYDOWN, SDLK_a ),
		keyEvent( SDL_KEYDOWN, SDLK_F12 ), keyEvent( SDL_KEYDOWN, SDLK_CAPSLOCK ),
		wheelEvent( 2, false ), wheelEvent( 1, true ), wheelEvent( 0, false ),
	};
	ASSERT_EQ( 0, run({ "--headless", "--frames", "3" }) );
	EXPECT_EQ( " +SHIFT +ESCAPE +KEY_BACK -ESCAPE -KEY_BACK +BACKSPACE +KEY_BACK +A +F12 wheel 2 wheel -1", probe.input );
}

// The replay runs by its own clock without a frame limit, and whatever ends the run, the
// last frame shown is the screenshot.
TEST_F( ShellTest, EveryEndingWritesTheLastFrame )
{
	home.write( "quit.replay", "0.1 key KEY_BACK down\n0.15 key KEY_BACK up\n0.2 quit\n" );
	struct Case
	{
		const char*					what;
		Probe::Ending				ending;
		std::vector<std::string>	args;
		int							status;
	};
	const Case cases[] = {
		{ "the game's quit", Probe::QUIT_WITH_7, { "--frames", "100" }, 7 },
		{ "a failed frame", Probe::THROW_ON_SECOND_FRAME, { "--frames", "100" }, 1 },
		{ "the frame limit", Probe::RUN_ON, { "--frames", "5" }, 0 },
		{ "a replay's quit", Probe::RUN_ON, { "--replay", home.file("quit.replay") }, 0 },
	};
	for ( const Case& c : cases )
	{
		probe = Probe();
		probe.ending = c.ending;
		// the first frame is never shown: the failed one follows one that was
		probe.endFrame = 3;
		std::string shot = home.file( std::string(c.what) + ".png" );
		std::vector<std::string> args = { "--headless", "--screenshot", shot };
		args.insert( args.end(), c.args.begin(), c.args.end() );
		ErrorOutputCapture capture;
		EXPECT_EQ( c.status, run(args) ) << c.what;
		std::string errors = capture.take();
		int width = 0;
		int height = 0;
		pngPixel( shot, 0, 0, &width, &height );
		EXPECT_EQ( 1024, width ) << c.what << ": " << errors;
		EXPECT_EQ( 768, height ) << c.what;
	}
	// the replay quit after 0.2 s at 60 frames a second, long before the runaway guard
	EXPECT_NEAR( 13, probe.frames, 1 );
	EXPECT_EQ( " +KEY_BACK -KEY_BACK", probe.input );
}

TEST_F( ShellTest, AScreenshotThatCannotBeWrittenFailsTheRun )
{
	ErrorOutputCapture capture;
	EXPECT_EQ( 1, run({ "--headless", "--frames", "2", "--screenshot", home.file("no/such/folder/shot.png") }) );
	std::string errors = capture.take();
	EXPECT_NE( std::string::npos, errors.find("Failed to write screenshot " + home.file("no/such/folder/shot.png")) ) << errors;
	EXPECT_TRUE( probe.destroyed );
}

TEST_F( ShellTest, RunningWithoutADisplayOrHeadlessSaysHowToSeeFrames )
{
	std::string display = getenv( "DISPLAY" ) ? getenv( "DISPLAY" ) : "";
	std::string wayland = getenv( "WAYLAND_DISPLAY" ) ? getenv( "WAYLAND_DISPLAY" ) : "";
	unsetenv( "DISPLAY" );
	unsetenv( "WAYLAND_DISPLAY" );
	ErrorOutputCapture capture;
	EXPECT_EQ( 0, run({ "--frames", "2" }) );
	std::string errors = capture.take();
	if ( !display.empty() )
		setenv( "DISPLAY", display.c_str(), 1 );
	if ( !wayland.empty() )
		setenv( "WAYLAND_DISPLAY", wayland.c_str(), 1 );
	EXPECT_NE( std::string::npos, errors.find("No display: running without a window") ) << errors;
	EXPECT_NE( std::string::npos, errors.find("--screenshot FILE.png") ) << errors;

	ErrorOutputCapture headless;
	EXPECT_EQ( 0, run({ "--headless", "--frames", "2" }) );
	EXPECT_EQ( "", headless.take() );
}

// A frame clears to the background colour its predecessor chose: the first has none yet.
TEST_F( ShellTest, TheFirstFrameIsDrawnButNotShown )
{
	std::string shot = home.file( "first.png" );
	ErrorOutputCapture capture;
	EXPECT_EQ( 1, run({ "--headless", "--frames", "1", "--screenshot", shot }) );
	std::string errors = capture.take();
	EXPECT_EQ( 1, probe.frames );
	EXPECT_NE( std::string::npos, errors.find("No frame was shown, so no screenshot was written") ) << errors;
	bool written = true;
	readFileBytes( shot, &written );
	EXPECT_FALSE( written );
}


// Swaps that return at once (a software renderer on a virtual display has no refresh to
// wait for) still give frames at the display's rate, not as fast as the machine can. Only
// the upper bound is checked: a busy machine may give fewer frames, never more.
TEST_F( ShellTest, AWindowedGameRunsAtTheDisplaysRate )
{
	XvfbServer server( "1024x768x24" );
	// measured after the loop had a few frames to find that the swaps wait for nothing
	probe.measuredFrame = 20;
	probe.runSeconds = 2.0;
	rusage before = {};
	getrusage( RUSAGE_SELF, &before );
	EXPECT_EQ( 0, runInWindow(server, {}) );
	const auto end = std::chrono::steady_clock::now();
	rusage after = {};
	getrusage( RUSAGE_SELF, &after );

	const int frames = probe.frames - probe.measuredFrame;
	const double seconds = std::chrono::duration<double>( end - probe.measuredFrameTime ).count();
	const double framesPerSecond = frames / seconds;
	auto cpuSeconds = []( const rusage& r ) {
		return double( r.ru_utime.tv_sec + r.ru_stime.tv_sec ) + double( r.ru_utime.tv_usec + r.ru_stime.tv_usec ) * 1e-6;
	};
	const double runSeconds = std::chrono::duration<double>( end - probe.firstFrameTime ).count();
	printf( "%d frames in %.2f s: %.1f frames per second; %.0f%% of a core over the whole run\n", frames, seconds,
		framesPerSecond, 100.0 * (cpuSeconds(after) - cpuSeconds(before)) / runSeconds );
	EXPECT_LE( framesPerSecond, 66.0 );
}

// On a screen lower than the window, the window shrinks to fit it with the screen's aspect,
// shows the game's whole screen scaled, and a click through the window system lands on
// the game's screen where it was made.
TEST_F( ShellTest, AWindowTooBigForTheScreenIsScaledToFitAndTakesClicks )
{
	XvfbServer server( "1024x600x24" );
	probe.clickThroughServer = true;
	probe.cornerMark = true;
	const std::string shot = home.file( "small.png" );
	ASSERT_EQ( 0, runInWindow(server, { "--screenshot", shot }) );

	EXPECT_GE( window.x, 0 );
	EXPECT_GE( window.y, 0 );
	EXPECT_LE( window.x + probe.windowWidth, 1024 );
	EXPECT_LE( window.y + probe.windowHeight, 600 );
	EXPECT_GE( probe.windowHeight, 560 ) << "the window is made no smaller than it must";
	EXPECT_NEAR( 4.0 / 3.0, double(probe.windowWidth) / probe.windowHeight, 0.01 );
	EXPECT_EQ( 1024, probe.contextWidth ) << "the game still sees the device's screen";
	EXPECT_EQ( 768, probe.contextHeight );

	// the click's point scaled, within the pixel that the turn into the device's coordinates rounds to
	int touchX = 0;
	int touchY = 0;
	ASSERT_EQ( 2, sscanf(probe.firstTouches.c_str(), "-1:%d,%d", &touchX, &touchY) ) << probe.firstTouches;
	EXPECT_NEAR( 100.0f * 1024.0f / float(probe.windowWidth), float(touchX), 1.0f );
	EXPECT_NEAR( 200.0f * 768.0f / float(probe.windowHeight), float(touchY), 1.0f );

	// the screenshot is the window's pixels: the whole screen, corner to corner
	int width = 0;
	int height = 0;
	EXPECT_EQ( MARK_COLOUR, pngPixel(shot, 1, 1, &width, &height) );
	EXPECT_EQ( CORNER_COLOUR, pngPixel(shot, width - 2, height - 2, &width, &height) );
	EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, width / 2, height / 2, &width, &height) );
	EXPECT_EQ( probe.windowWidth, width );
	EXPECT_EQ( probe.windowHeight, height );

	// the line is as much thinner as the picture is smaller
	const float scale = float( height ) / 768.0f;
	const int lineMiddle = int( float(LINE_Y) * scale );
	int thickness = 0;
	for ( int y = lineMiddle - 2 * LINE_WIDTH ; y <= lineMiddle + 2 * LINE_WIDTH ; ++y )
		thickness += pngPixel( shot, width / 2, y, &width, &height ) == LINE_COLOUR ? 1 : 0;
	EXPECT_NEAR( float(LINE_WIDTH) * scale, float(thickness), 1.0f );
}

namespace
{


/**
 * The next event of the connection: true with it, false once the deadline passed or the
 * stop was asked for first. Waits on the connection, looking at the stop now and then.
 */
bool nextEvent( Display* display, XEvent* event, std::chrono::steady_clock::time_point deadline,
	const std::atomic<bool>& stop )
{
	while ( XPending(display) == 0 )
	{
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds>( deadline - std::chrono::steady_clock::now() );
		if ( stop || left.count() <= 0 )
			return false;
		pollfd connection = { ConnectionNumber(display), POLLIN, 0 };
		poll( &connection, 1, int(std::min<long long>(left.count(), 50)) );
	}
	XNextEvent( display, event );
	return true;
}


/** A window manager on the server's display that frames windows as a desktop's does; it ends when it goes. */
class WindowManager
{
public:
	explicit WindowManager( const std::string& display ) : m_display( display )
	{
		m_pid = fork();
		if ( m_pid == 0 )
		{
			prctl( PR_SET_PDEATHSIG, SIGTERM );
			int null = open( "/dev/null", O_RDWR );
			dup2( null, 1 );
			dup2( null, 2 );
			setenv( "DISPLAY", display.c_str(), 1 );
			execlp( "openbox", "openbox", "--sm-disable", (char*)nullptr );
			_exit( 127 );
		}
	}

	~WindowManager()
	{
		if ( m_pid <= 0 )
			return;
		kill( m_pid, SIGTERM );
		// a stalled manager takes the signal once it goes on
		kill( m_pid, SIGCONT );
		int status;
		waitpid( m_pid, &status, 0 );
	}

	/** Stops the manager where it is, as a machine too busy to run it would. */
	void stall()	{kill( m_pid, SIGSTOP );}

	/** Lets a stalled manager go on. */
	void resume()	{kill( m_pid, SIGCONT );}

	/**
	 * Waits until the manager has taken the display and answers a window's request: true
	 * when it did within a minute. One stalled before then may leave a request unread.
	 */
	bool managing() const
	{
		Display* display = XOpenDisplay( m_display.c_str() );
		if ( !display )
			return false;
		const Window root = DefaultRootWindow( display );
		const Atom check = XInternAtom( display, "_NET_SUPPORTING_WM_CHECK", False );
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 60 );
		XSelectInput( display, root, PropertyChangeMask );
		XEvent event;
		bool found = hasProperty( display, root, check );
		while ( !found && nextEvent(display, &event, deadline, sm_never) )
			found = event.type == PropertyNotify && hasProperty( display, root, check );
		const bool answers = found && answersFrameRequest( display, deadline );
		XCloseDisplay( display );
		return answers;
	}
	WindowManager( const WindowManager& ) = delete;
	WindowManager& operator=( const WindowManager& ) = delete;

private:
	static const std::atomic<bool>	sm_never;

	std::string	m_display;
	pid_t		m_pid = -1;

	static bool hasProperty( Display* display, Window window, Atom property )
	{
		Atom type = 0;
		int format = 0;
		unsigned long items = 0;
		unsigned long left = 0;
		unsigned char* data = nullptr;
		const bool found = XGetWindowProperty( display, window, property, 0, 1, False, AnyPropertyType,
			&type, &format, &items, &left, &data ) == Success && items > 0;
		if ( data )
			XFree( data );
		return found;
	}

	// Asks the frame of a window of its own, as the shell does, and waits for the answer. A
	// manager still starting drops the request: it is made again each second until answered.
	static bool answersFrameRequest( Display* display, std::chrono::steady_clock::time_point deadline )
	{
		const Window window = XCreateSimpleWindow( display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0 );
		const Atom extents = XInternAtom( display, "_NET_FRAME_EXTENTS", False );
		XSelectInput( display, window, PropertyChangeMask );
		XEvent request = {};
		request.xclient.type = ClientMessage;
		request.xclient.window = window;
		request.xclient.message_type = XInternAtom( display, "_NET_REQUEST_FRAME_EXTENTS", False );
		request.xclient.format = 32;
		bool answered = false;
		while ( !answered && std::chrono::steady_clock::now() < deadline )
		{
			XSendEvent( display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request );
			const auto again = std::min( deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1) );
			XEvent event;
			while ( !answered && nextEvent(display, &event, again, sm_never) )
				answered = event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == extents;
		}
		XDestroyWindow( display, window );
		return answered;
	}
};

const std::atomic<bool> WindowManager::sm_never{ false };


} // namespace


namespace
{


int ignoreErrors( Display*, XErrorEvent* )
{
	return 0;
}

/** While it lives, X errors are ignored: a window looked at by a test may be gone by then, which is no error here. */
class IgnoredXErrors
{
public:
	IgnoredXErrors() : m_handler( XSetErrorHandler(ignoreErrors) ) {}
	~IgnoredXErrors()	{XSetErrorHandler( m_handler );}

	IgnoredXErrors( const IgnoredXErrors& ) = delete;
	IgnoredXErrors& operator=( const IgnoredXErrors& ) = delete;

private:
	XErrorHandler	m_handler;
};


/** Where a window stood on the screen, and its size: its outer edges, border included. */
struct Place
{
	int	x, y, width, height;

	bool operator==( const Place& other ) const
	{
		return x == other.x && y == other.y && width == other.width && height == other.height;
	}

	std::string size() const	{return std::to_string( width ) + "x" + std::to_string( height );}
	std::string text() const	{return size() + " at " + std::to_string( x ) + "," + std::to_string( y );}

	bool within( int screenWidth, int screenHeight ) const
	{
		return x >= 0 && y >= 0 && x + width <= screenWidth && y + height <= screenHeight;
	}
};


/**
 * Notes, from a connection of its own, every place and size that each window on the
 * display's root shows from the moment it is mapped, and the frame a window manager puts
 * a window in. Every event of a window on the root reaches the watch in order, however
 * late it reads them.
 */
class WindowWatch
{
public:
	explicit WindowWatch( const std::string& display ) :
		m_display( XOpenDisplay(display.c_str()) )
	{
		if ( !m_display )
			return;
		m_root = DefaultRootWindow( m_display );
		XSelectInput( m_display, m_root, SubstructureNotifyMask );
		XSync( m_display, False );
		m_thread = std::thread( [this]() { watch(); } );
	}

	~WindowWatch()
	{
		stop();
		if ( m_display )
			XCloseDisplay( m_display );
	}

	/** Ends the watch, with the events of everything done on the display before. */
	void stop()
	{
		m_stop = true;
		if ( m_thread.joinable() )
			m_thread.join();
	}

	/** The sizes the window showed at on the screen, "WxH", each as long as it stayed: its frame's, once it has one. */
	std::vector<std::string> sizesShown( unsigned long window ) const
	{
		std::vector<std::string> sizes;
		for ( const Place& place : placesShown(window) )
		{
			if ( sizes.empty() || sizes.back() != place.size() )
				sizes.push_back( place.size() );
		}
		return sizes;
	}

	/** The places the window showed at on the screen, each as long as it stayed: its frame's, once it has one. */
	std::vector<Place> placesShown( unsigned long window ) const
	{
		const auto seen = m_windows.find( window );
		if ( seen != m_windows.end() && seen->second.frame != 0 )
			return shown( seen->second.frame );
		return shown( window );
	}

	WindowWatch( const WindowWatch& ) = delete;
	WindowWatch& operator=( const WindowWatch& ) = delete;

private:
	struct Seen
	{
		Place				place = { 0, 0, 0, 0 };
		bool				mapped = false;
		/** The window on the root that a manager put this one into. */
		unsigned long		frame = 0;
		std::vector<Place>	shown;
	};

	// a window may be gone before it is watched
	IgnoredXErrors			m_ignoredErrors;
	Display*				m_display;
	Window					m_root = 0;
	std::atomic<bool>		m_stop{ false };
	std::thread				m_thread;
	std::map<unsigned long, Seen>	m_windows;

	std::vector<Place> shown( unsigned long window ) const
	{
		const auto seen = m_windows.find( window );
		return seen == m_windows.end() ? std::vector<Place>() : seen->second.shown;
	}

	void watch()
	{
		XEvent event;
		while ( !m_stop )
		{
			if ( nextEvent(m_display, &event, std::chrono::steady_clock::now() + std::chrono::hours(1), m_stop) )
				note( event );
		}
		// the server answers the round trip after it has sent the events of all that came before
		XSync( m_display, False );
		while ( XPending(m_display) > 0 )
		{
			XNextEvent( m_display, &event );
			note( event );
		}
	}

	void note( const XEvent& event )
	{
		// what a manager sends a window about its place is no place the window took
		if ( event.xany.send_event )
			return;
		if ( event.type == CreateNotify )
		{
			const XCreateWindowEvent& created = event.xcreatewindow;
			move( created.window, { created.x, created.y, created.width + 2 * created.border_width,
				created.height + 2 * created.border_width } );
		}
		else if ( event.type == ConfigureNotify )
		{
			const XConfigureEvent& configured = event.xconfigure;
			move( configured.window, { configured.x, configured.y, configured.width + 2 * configured.border_width,
				configured.height + 2 * configured.border_width } );
		}
		else if ( event.type == ReparentNotify && event.xreparent.parent != m_root )
		{
			m_windows[event.xreparent.window].frame = windowOnTheRoot( event.xreparent.parent );
		}
		else if ( event.type == MapNotify )
		{
			Seen& seen = m_windows[event.xmap.window];
			seen.mapped = true;
			show( seen );
		}
		else if ( event.type == UnmapNotify )
		{
			m_windows[event.xunmap.window].mapped = false;
		}
	}

	// A manager's frame may hold the window a few windows deep.
	unsigned long windowOnTheRoot( Window window ) const
	{
		Window root = 0;
		Window parent = 0;
		Window* children = nullptr;
		unsigned count = 0;
		while ( XQueryTree(m_display, window, &root, &parent, &children, &count) && parent != m_root )
		{
			if ( children )
				XFree( children );
			children = nullptr;
			window = parent;
		}
		if ( children )
			XFree( children );
		return window;
	}

	void move( unsigned long window, const Place& place )
	{
		Seen& seen = m_windows[window];
		seen.place = place;
		if ( seen.mapped )
			show( seen );
	}

	static void show( Seen& seen )
	{
		if ( seen.shown.empty() || !(seen.shown.back() == seen.place) )
			seen.shown.push_back( seen.place );
	}
};


std::string joined( const std::vector<std::string>& items )
{
	std::string text;
	for ( const std::string& item : items )
		text += ( text.empty() ? "" : ", " ) + item;
	return text;
}

std::string joined( const std::vector<Place>& places )
{
	std::vector<std::string> texts;
	for ( const Place& place : places )
		texts.push_back( place.text() );
	return joined( texts );
}


/**
 * Stands in for a window manager that answers a window's request for its frame and does
 * nothing else: it sets on the window the frame's edges it was given, whatever they are, as
 * a broken or hostile manager might. It claims the display as a running manager does.
 */
class FrameAnswerer
{
public:
	/** The edges as the property holds them: left, right, top, bottom. */
	FrameAnswerer( const std::string& display, const unsigned long edges[4] ) :
		m_display( XOpenDisplay(display.c_str()) )
	{
		for ( int i = 0 ; i < 4 ; ++i )
			m_edges[i] = long( edges[i] );
		if ( !m_display )
			return;
		const Window root = DefaultRootWindow( m_display );
		m_request = XInternAtom( m_display, "_NET_REQUEST_FRAME_EXTENTS", False );
		m_extents = XInternAtom( m_display, "_NET_FRAME_EXTENTS", False );
		const Atom check = XInternAtom( m_display, "_NET_SUPPORTING_WM_CHECK", False );
		const Window checked = XCreateSimpleWindow( m_display, root, -10, -10, 1, 1, 0, 0, 0 );
		XChangeProperty( m_display, root, check, XA_WINDOW, 32, PropModeReplace,
			reinterpret_cast<const unsigned char*>(&checked), 1 );
		XChangeProperty( m_display, checked, check, XA_WINDOW, 32, PropModeReplace,
			reinterpret_cast<const unsigned char*>(&checked), 1 );
		const Atom supported[] = { m_request, m_extents };
		XChangeProperty( m_display, root, XInternAtom(m_display, "_NET_SUPPORTED", False), XA_ATOM, 32,
			PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2 );
		XSelectInput( m_display, root, SubstructureNotifyMask );
		XSync( m_display, False );
		m_thread = std::thread( [this]() { answer(); } );
	}

	~FrameAnswerer()
	{
		m_stop = true;
		if ( m_thread.joinable() )
			m_thread.join();
		if ( m_display )
			XCloseDisplay( m_display );
	}

	bool running() const	{return m_display != nullptr;}

	FrameAnswerer( const FrameAnswerer& ) = delete;
	FrameAnswerer& operator=( const FrameAnswerer& ) = delete;

private:
	IgnoredXErrors		m_ignoredErrors;
	Display*			m_display;
	long				m_edges[4];
	Atom				m_request = 0;
	Atom				m_extents = 0;
	std::atomic<bool>	m_stop{ false };
	std::thread			m_thread;

	void answer()
	{
		XEvent event;
		while ( !m_stop )
		{
			if ( !nextEvent(m_display, &event, std::chrono::steady_clock::now() + std::chrono::hours(1), m_stop) ||
				event.type != ClientMessage || event.xclient.message_type != m_request )
				continue;
			XChangeProperty( m_display, event.xclient.window, m_extents, XA_CARDINAL, 32, PropModeReplace,
				reinterpret_cast<const unsigned char*>(m_edges), 4 );
			XFlush( m_display );
		}
	}
};


} // namespace


/** A screen that the window fits only made smaller, or barely. */
struct TightScreen
{
	const char*	name;
	int			width, height;
};

void PrintTo( const TightScreen& screen, std::ostream* out )	{*out << screen.name;}

class WindowPlacementTest :
	public ShellTest,
	public ::testing::WithParamInterface<TightScreen>
{
};

// A window manager frames the window only after it was made. The window asks it for its
// frame before it is shown, takes the size and the place the frame leaves on the screen,
// and is shown there first: its frame stands wholly on the screen from the first moment.
TEST_P( WindowPlacementTest, TheFrameStandsOnTheScreenFromTheFirstMoment )
{
	const TightScreen& screen = GetParam();
	XvfbServer server( std::string(screen.name) + "x24" );
	WindowManager manager( server.display() );
	ASSERT_TRUE( manager.managing() ) << "openbox did not start";
	WindowWatch watch( server.display() );
	probe.quitOnceFramedOn[0] = screen.width;
	probe.quitOnceFramedOn[1] = screen.height;
	EXPECT_EQ( 0, runInWindow(server, {}) ) << "the frame never stood wholly on the screen: it was at "
		<< probe.frame[0] << "," << probe.frame[1] << ", " << probe.frame[2] << "x" << probe.frame[3];
	watch.stop();

	const std::vector<Place> places = watch.placesShown( probe.xWindow );
	printf( "the frame's places on %s: %s\n", screen.name, joined(places).c_str() );
	ASSERT_FALSE( places.empty() ) << "the frame was never seen shown";
	for ( const Place& place : places )
		EXPECT_TRUE( place.within(screen.width, screen.height) ) << "the frame stood at " << place.text();
	const int frameHeight = probe.frame[3] - probe.windowHeight;
	const int frameWidth = probe.frame[2] - probe.windowWidth;
	EXPECT_GT( frameHeight, 0 ) << "framed";
	EXPECT_TRUE( probe.windowHeight >= screen.height - frameHeight - 1 || probe.windowWidth >= screen.width - frameWidth - 1 )
		<< "the window is made no smaller than it must: " << probe.windowWidth << "x" << probe.windowHeight;
	EXPECT_NEAR( 4.0 / 3.0, double(probe.windowWidth) / probe.windowHeight, 0.01 );
	EXPECT_EQ( 1024, probe.contextWidth ) << "the game still sees the device's screen";
}

INSTANTIATE_TEST_SUITE_P( TightScreens, WindowPlacementTest, ::testing::Values(
		TightScreen{ "1366x768", 1366, 768 },
		TightScreen{ "1024x768", 1024, 768 },
		TightScreen{ "1024x600", 1024, 600 },
		TightScreen{ "800x600", 800, 600 },
		TightScreen{ "768x1024", 768, 1024 } ),
	[]( const ::testing::TestParamInfo<TightScreen>& info ) { return std::string( info.param.name ); } );


/** How quickly the window manager answers the window's request for its frame. */
struct ManagerPace
{
	const char*	name;
	/** How long the manager stands still once the request was made, as on a machine too busy to run it. */
	int			stallSeconds;
};

void PrintTo( const ManagerPace& pace, std::ostream* out )	{*out << pace.name;}

class WindowSizeTest :
	public ShellTest,
	public ::testing::WithParamInterface<ManagerPace>
{
};

// The window appears at the size it keeps: the window manager is asked for its frame
// before the window is shown, and its answer awaited however late it comes, so the window
// is not fitted again once the frame is known.
TEST_P( WindowSizeTest, TheWindowOpensAtTheSizeItKeeps )
{
	XvfbServer server( "1366x768x24" );
	WindowManager manager( server.display() );
	ASSERT_TRUE( manager.managing() ) << "openbox did not start";
	WindowWatch watch( server.display() );
	std::atomic<bool> ended{ false };
	std::thread staller;
	if ( GetParam().stallSeconds > 0 )
	{
		// stalled before the request is made, and for as long as the pace says once it was
		Display* display = XOpenDisplay( server.display().c_str() );
		ASSERT_NE( nullptr, display );
		XSelectInput( display, DefaultRootWindow(display), SubstructureNotifyMask );
		XSync( display, False );
		manager.stall();
		staller = std::thread( [&, display]() {
			const Atom request = XInternAtom( display, "_NET_REQUEST_FRAME_EXTENTS", False );
			const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 90 );
			XEvent event;
			bool requested = false;
			while ( !requested && nextEvent(display, &event, deadline, ended) )
				requested = event.type == ClientMessage && event.xclient.message_type == request;
			if ( requested )
				std::this_thread::sleep_for( std::chrono::seconds(GetParam().stallSeconds) );
			manager.resume();
			XCloseDisplay( display );
		} );
	}
	probe.quitOnceFilled = true;
	const int status = runInWindow( server, {} );
	ended = true;
	if ( staller.joinable() )
		staller.join();
	EXPECT_EQ( 0, status ) << "the window never filled the room beside its frame";
	watch.stop();

	const std::vector<std::string> sizes = watch.sizesShown( probe.xWindow );
	printf( "the framed window's sizes shown: %s\n", joined(sizes).c_str() );
	ASSERT_FALSE( sizes.empty() ) << "the window was never seen shown";
	EXPECT_EQ( 1u, sizes.size() ) << "sizes shown: " << joined( sizes );
	const int* edges = probe.borders;
	EXPECT_EQ( std::to_string(probe.windowWidth + edges[1] + edges[3]) + "x" +
		std::to_string(probe.windowHeight + edges[0] + edges[2]), sizes.back() );
}

INSTANTIATE_TEST_SUITE_P( ManagerPaces, WindowSizeTest, ::testing::Values(
		ManagerPace{ "AtOnce", 0 },
		// longer than the shell once waited for the answer
		ManagerPace{ "StalledThreeSeconds", 3 } ),
	[]( const ::testing::TestParamInfo<ManagerPace>& info ) { return std::string( info.param.name ); } );


/** A frame request answered with edges a window cannot be fitted with. */
struct BrokenFrame
{
	const char*		name;
	/** As the property holds them: left, right, top, bottom. */
	unsigned long	edges[4];
};

void PrintTo( const BrokenFrame& frame, std::ostream* out )	{*out << frame.name;}

class BrokenFrameTest :
	public ShellTest,
	public ::testing::WithParamInterface<BrokenFrame>
{
};

// The frame's edges are another program's word: edges beyond the numbers a window can
// have, negative, or taller than the screen are taken for no answer, and the window still
// stands wholly on the screen at a size it can have, from the first moment on.
TEST_P( BrokenFrameTest, TheWindowStandsOnTheScreenWhateverFrameIsAnswered )
{
	XvfbServer server( "1024x600x24" );
	FrameAnswerer answerer( server.display(), GetParam().edges );
	ASSERT_TRUE( answerer.running() );
	WindowWatch watch( server.display() );
	probe.ending = Probe::QUIT_WITH_7;
	// after a few passes of the loop, which has read the frame as SDL learnt it
	probe.endFrame = 10;
	EXPECT_EQ( 7, runInWindow(server, {}) );
	watch.stop();

	const std::vector<Place> places = watch.placesShown( probe.xWindow );
	printf( "the window's places: %s\n", joined(places).c_str() );
	ASSERT_FALSE( places.empty() ) << "the window was never seen shown";
	for ( const Place& place : places )
	{
		EXPECT_TRUE( place.within(1024, 600) ) << "the window stood at " << place.text();
		EXPECT_GE( place.height, 300 ) << "the window is made no smaller than a usual frame leaves it";
	}
}

INSTANTIATE_TEST_SUITE_P( BrokenFrames, BrokenFrameTest, ::testing::Values(
		BrokenFrame{ "PastTheIntRange", { 0x7FFFFFFFul, 0x7FFFFFFFul, 0x7FFFFFFFul, 0x7FFFFFFFul } },
		BrokenFrame{ "AllBitsSet", { 0xFFFFFFFFul, 0xFFFFFFFFul, 0xFFFFFFFFul, 0xFFFFFFFFul } },
		// -100000 as the property's 32 bits
		BrokenFrame{ "NegativeLeftEdge", { 0xFFFE7960ul, 4, 20, 4 } },
		BrokenFrame{ "TitleBarTallerThanTheScreen", { 4, 4, 100000, 4 } } ),
	[]( const ::testing::TestParamInfo<BrokenFrame>& info ) { return std::string( info.param.name ); } );


// Started from a desktop menu, a player reads no error output: a start that fails where a
// display exists shows its reason in a message box too (a headless one never waits on one).
// A long reason, as a damaged data folder gives, is laid out in lines, long paths broken
// across them, so that the box and its button stand on the screen.
TEST_F( ShellTest, AFailedStartOnADisplayShowsItsReasonInAMessageBox )
{
	struct Case { const char* screen; int width, height; };
	const Case cases[] = {
		{ "1024x768x24", 1024, 768 },
		{ "1280x1024x24", 1280, 1024 },
	};
	const std::string data = home.path() + "/games/demo-game-installed-by-the-player/data_ipad";
	const std::string reasons[] = {
		"no scripts in data_test",
		"The game's main script " + data + "/scripts/gamelogic.lua cannot be read: the bundle index was not used: "
			"bundle file \"" + data + "/bundle0.bin\" is truncated: holds 1000 of 1843296 bytes, "
			"so the entries after byte 1000 cannot be read",
	};
	for ( const Case& c : cases )
	{
		for ( const std::string& reason : reasons )
		{
			SCOPED_TRACE( c.screen + (" " + reason) );
			probe = Probe();
			freshGLState();
			probe.ending = Probe::FAIL_TO_START;
			probe.failure = reason;
			XvfbServer server( c.screen );
			int box[4] = { 0, 0, 0, 0 };
			// the game's window may go while the box is looked for among the windows
			IgnoredXErrors ignoredErrors;
			std::atomic<bool> ended{ false };
			std::atomic<bool> shown{ false };
			// watching from before the shell starts, so that no window is mapped unseen
			Display* display = XOpenDisplay( server.display().c_str() );
			ASSERT_NE( nullptr, display );
			XSelectInput( display, DefaultRootWindow(display), SubstructureNotifyMask );
			XSync( display, False );
			// once the box is mapped where it stands, notes that place and closes the box, as its
			// window system's close button would
			std::thread closer( [&]() {
				const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 90 );
				XEvent event;
				while ( !shown && nextEvent(display, &event, deadline, ended) )
				{
					if ( event.type != MapNotify )
						continue;
					const Window mapped = event.xmap.window;
					// the box is titled with the program; the game's own window, with the game
					Atom type = 0;
					int format = 0;
					unsigned long items = 0;
					unsigned long left = 0;
					unsigned char* name = nullptr;
					const bool named = XGetWindowProperty( display, mapped, XA_WM_NAME, 0, 64, False, AnyPropertyType,
						&type, &format, &items, &left, &name ) == Success && name;
					const bool isBox = named && std::string( reinterpret_cast<char*>(name), items ) == "shell-test";
					if ( name )
						XFree( name );
					XWindowAttributes attributes = {};
					if ( !isBox || !XGetWindowAttributes(display, mapped, &attributes) )
						continue;
					box[0] = attributes.x;
					box[1] = attributes.y;
					box[2] = attributes.width + 2 * attributes.border_width;
					box[3] = attributes.height + 2 * attributes.border_width;
					XClientMessageEvent close = {};
					close.type = ClientMessage;
					close.window = mapped;
					close.message_type = XInternAtom( display, "WM_PROTOCOLS", False );
					close.format = 32;
					close.data.l[0] = long( XInternAtom(display, "WM_DELETE_WINDOW", False) );
					XSendEvent( display, mapped, False, NoEventMask, reinterpret_cast<XEvent*>(&close) );
					XFlush( display );
					shown = true;
				}
			} );
			ErrorOutputCapture capture;
			const int status = runInWindow( server, {} );
			const std::string errors = capture.take();
			ended = true;
			closer.join();
			XCloseDisplay( display );

			EXPECT_EQ( 1, status );
			ASSERT_TRUE( shown ) << "no message box titled with the program";
			EXPECT_EQ( "Failed to start: " + reason + "\n", errors ) << "the error output has the whole reason";
			EXPECT_EQ( 0, probe.frames );
			printf( "the box on %s: %dx%d at %d,%d\n", c.screen, box[2], box[3], box[0], box[1] );
			EXPECT_GE( box[0], 0 );
			EXPECT_GE( box[1], 0 );
			EXPECT_LE( box[0] + box[2], c.width ) << "the box and its button stand on the screen";
			EXPECT_LE( box[1] + box[3], c.height );
		}
	}
}

// A game paused by the lost focus draws no frames, yet a window uncovered meanwhile shows
// its last frame again instead of what covered it.
TEST_F( ShellTest, APausedGameShowsItsLastFrameAgainWhenUncovered )
{
	XvfbServer server( "1024x768x24" );
	probe.coverAndPause = true;
	std::atomic<bool> repainted{ false };
	std::thread watcher( [&]() {
		Display* display = nullptr;
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 90 );
		while ( !repainted && std::chrono::steady_clock::now() < deadline )
		{
			if ( window.covered && !display )
				display = XOpenDisplay( server.display().c_str() );
			if ( display )
			{
				XImage* image = XGetImage( display, DefaultRootWindow(display), window.x + 50, window.y + 50,
					1, 1, AllPlanes, ZPixmap );
				repainted = image && ( XGetPixel(image, 0, 0) & 0xFFFFFF ) == ( CLEAR_COLOUR & 0xFFFFFF );
				if ( image )
					XDestroyImage( image );
			}
			std::this_thread::sleep_for( std::chrono::milliseconds(20) );
		}
		if ( display )
			XCloseDisplay( display );
		SDL_Event quit = {};
		quit.type = SDL_QUIT;
		SDL_PushEvent( &quit );
	} );
	const int status = runInWindow( server, {} );
	watcher.join();
	EXPECT_EQ( 0, status );
	EXPECT_TRUE( repainted );
	EXPECT_EQ( 3, probe.frames ) << "the paused game ran no frame";
}
