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
#include <stdlib.h>
#include <string>
#include <vector>
#include <TempFolder.h>


namespace
{


/** What the test application does, and what it saw. */
struct Probe
{
	enum Ending { RUN_ON, QUIT_WITH_7, THROW_ON_SECOND_FRAME, FAIL_TO_START };
	/** A run that nothing else ends stops here, so a test fails instead of hanging. */
	static const int LAST_FRAME = 600;
	static const int STOPPED_AT_LAST_FRAME = 99;

	Ending		ending = RUN_ON;
	int			orientation = 3;
	/** The landscape side the game turns to on its first frame; 0 for none. */
	int			flipTo = 0;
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
};

Probe probe;

const unsigned CLEAR_COLOUR = 0xFF336699;
const unsigned MARK_COLOUR = 0xFFFF0000;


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
			pressMouse( 100, 200 );
			for ( SDL_Event& event : probe.events )
				SDL_PushEvent( &event );
		}
		if ( probe.frames == 1 && probe.flipTo != 0 )
			m_probeOs->setOrientation( gr::Context::OrientationType(probe.flipTo) );
		if ( probe.frames == Probe::LAST_FRAME )
			quit( Probe::STOPPED_AT_LAST_FRAME );
		if ( probe.frames == 2 )
		{
			probe.keyDownSeen = isKeyDown( KEY_LBUTTON );
			for ( const framework::TouchEvent& t : touches() )
				probe.touchesSeen += std::to_string(t.id) + ":" + std::to_string(t.x) + "," + std::to_string(t.y);
			probe.contextWidth = context->width();
			probe.contextHeight = context->height();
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
		context->present();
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
	config.orientation = probe.orientation;
	config.fullscreen = true;
	config.bits = 32;
}

framework::App* framework::init( framework::OSInterface* os, gr::Context* )
{
	if ( probe.ending == Probe::FAIL_TO_START )
		lang::throwError( lang::Exception( lang::Format("no scripts in {0}", "data_test") ) );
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
// landscape window, and a click lands on the game's screen where it was made.
TEST_F( ShellTest, LandscapeWindowShowsEitherSideUpright )
{
	struct Case { int orientation, flipTo; };
	const Case cases[] = { {3, 0}, {1, 0}, {3, 1}, {1, 3} };
	for ( const Case& k : cases )
	{
		probe = Probe();
		freshGLState();
		probe.orientation = k.orientation;
		probe.flipTo = k.flipTo;
		std::string shot = home.file( "side.png" );
		ASSERT_EQ( 0, run({ "--headless", "--frames", "3", "--screenshot", shot }) );

		const std::string which = std::to_string( k.orientation ) + " then " + std::to_string( k.flipTo );
		EXPECT_EQ( "-1:100,200", probe.touchesSeen ) << which;
		int width = 0;
		int height = 0;
		EXPECT_EQ( MARK_COLOUR, pngPixel(shot, 1, 1, &width, &height) ) << which;
		EXPECT_EQ( MARK_COLOUR, pngPixel(shot, 14, 6, &width, &height) ) << which;
		EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, 6, 14, &width, &height) ) << which;
		EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, width - 2, height - 2, &width, &height) ) << which;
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
	::testing::internal::CaptureStderr();
	int status = run( { "--headless", "--frames", "100" } );
	std::string errors = ::testing::internal::GetCapturedStderr();
	EXPECT_EQ( 1, status );
	EXPECT_EQ( 2, probe.frames );
	EXPECT_TRUE( probe.destroyed );
	EXPECT_NE( std::string::npos, errors.find("Exception from game: level 3 is broken") ) << errors;
}

TEST_F( ShellTest, FailedLaunchIsReportedAndTornDown )
{
	probe.ending = Probe::FAIL_TO_START;
	::testing::internal::CaptureStderr();
	EXPECT_EQ( 1, run({ "--headless", "--frames", "3" }) );
	EXPECT_EQ( "Failed to start: no scripts in data_test\n", ::testing::internal::GetCapturedStderr() );
	EXPECT_EQ( 0, probe.frames );
	EXPECT_EQ( nullptr, hgr::Globals::instance() ) << "the resource manager went with the context";
}

TEST_F( ShellTest, CommandLineErrorsAndHelpStartNothing )
{
	::testing::internal::CaptureStderr();
	EXPECT_EQ( 2, run({ "--frames", "none" }) );
	std::string errors = ::testing::internal::GetCapturedStderr();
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
		::testing::internal::CaptureStderr();
		EXPECT_EQ( c.status, run(args) ) << c.what;
		std::string errors = ::testing::internal::GetCapturedStderr();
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
	::testing::internal::CaptureStderr();
	EXPECT_EQ( 1, run({ "--headless", "--frames", "2", "--screenshot", home.file("no/such/folder/shot.png") }) );
	std::string errors = ::testing::internal::GetCapturedStderr();
	EXPECT_NE( std::string::npos, errors.find("Failed to write screenshot " + home.file("no/such/folder/shot.png")) ) << errors;
	EXPECT_TRUE( probe.destroyed );
}

TEST_F( ShellTest, RunningWithoutADisplayOrHeadlessSaysHowToSeeFrames )
{
	std::string display = getenv( "DISPLAY" ) ? getenv( "DISPLAY" ) : "";
	std::string wayland = getenv( "WAYLAND_DISPLAY" ) ? getenv( "WAYLAND_DISPLAY" ) : "";
	unsetenv( "DISPLAY" );
	unsetenv( "WAYLAND_DISPLAY" );
	::testing::internal::CaptureStderr();
	EXPECT_EQ( 0, run({ "--frames", "2" }) );
	std::string errors = ::testing::internal::GetCapturedStderr();
	if ( !display.empty() )
		setenv( "DISPLAY", display.c_str(), 1 );
	if ( !wayland.empty() )
		setenv( "WAYLAND_DISPLAY", wayland.c_str(), 1 );
	EXPECT_NE( std::string::npos, errors.find("No display: running without a window") ) << errors;
	EXPECT_NE( std::string::npos, errors.find("--screenshot FILE.png") ) << errors;

	::testing::internal::CaptureStderr();
	EXPECT_EQ( 0, run({ "--headless", "--frames", "2" }) );
	EXPECT_EQ( "", ::testing::internal::GetCapturedStderr() );
}

// A frame clears to the background colour its predecessor chose: the first has none yet.
TEST_F( ShellTest, TheFirstFrameIsDrawnButNotShown )
{
	std::string shot = home.file( "first.png" );
	::testing::internal::CaptureStderr();
	EXPECT_EQ( 1, run({ "--headless", "--frames", "1", "--screenshot", shot }) );
	std::string errors = ::testing::internal::GetCapturedStderr();
	EXPECT_EQ( 1, probe.frames );
	EXPECT_NE( std::string::npos, errors.find("No frame was shown, so no screenshot was written") ) << errors;
	bool written = true;
	readFileBytes( shot, &written );
	EXPECT_FALSE( written );
}
