// Starts the real shell headless, in this process, with a tiny application
// that stands in for the game.
#include <framework/iphone/ShellMain.h>
#include <framework/GameHooks.h>
#include <gr/Context.h>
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

	Ending		ending = RUN_ON;
	int			frames = 0;
	bool		keyDownSeen = false;
	bool		keyDownCalled = false;
	std::string	touchesSeen;
	int			contextWidth = 0;
	int			contextHeight = 0;
	bool		destroyed = false;
	std::string	dataPath;
};

Probe probe;

const unsigned CLEAR_COLOUR = 0xFF336699;


class ProbeApp :
	public framework::App
{
public:
	explicit ProbeApp( framework::OSInterface* os ) : App(os) {}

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
	}

	void update( float, gr::Context* context, int ) override
	{
		++probe.frames;
		if ( probe.frames == 1 )
			pressMouse( 100, 200 );
		if ( probe.frames == 2 )
		{
			probe.keyDownSeen = isKeyDown( KEY_LBUTTON );
			for ( const framework::TouchEvent& t : touches() )
				probe.touchesSeen += std::to_string(t.id) + ":" + std::to_string(t.x) + "," + std::to_string(t.y);
			probe.contextWidth = context->width();
			probe.contextHeight = context->height();
			if ( probe.ending == Probe::QUIT_WITH_7 )
				quit( 7 );
			if ( probe.ending == Probe::THROW_ON_SECOND_FRAME )
				lang::throwError( lang::Exception( lang::Format("level {0} is broken", 3) ) );
		}
		context->clear( CLEAR_COLOUR, true, false, false );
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
	config.orientation = 3;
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
	// the screen is turned a quarter: the view point (100, 200) is (1024 - 200, 100) on screen
	EXPECT_EQ( "-1:824,100", probe.touchesSeen );
	EXPECT_EQ( 1024, probe.contextWidth );
	EXPECT_EQ( 768, probe.contextHeight );
	EXPECT_EQ( "/srv/game/data_test/a.txt", probe.dataPath );
	EXPECT_TRUE( probe.destroyed );
	EXPECT_EQ( "saved", savedSettings() );

	int width = 0;
	int height = 0;
	EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, 0, 0, &width, &height) );
	EXPECT_EQ( CLEAR_COLOUR, pngPixel(shot, width - 1, height - 1, &width, &height) );
	EXPECT_EQ( 768, width );
	EXPECT_EQ( 1024, height );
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
