#include <framework/iphone/SdlShell.h>
#include <framework/iphone/AppController.h>
#include <framework/iphone/DataFolderLookup.h>
#include <framework/iphone/DesktopKeys.h>
#include <framework/iphone/WindowFrameRequest.h>
#include <gr/Context.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_createContext.h>
#include <gr/ogles/EAGLBackbufferFrameBuffer.h>
#include <io/PathName.h>
#include <io/std/AppDataFolder.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/System.h>
#include <lang/throwError.h>
#include <math/RandomUtil.h>
#include <pf/PlatformLoop.h>
#include <SDL.h>
#include <EGL/egl.h>
#include <dlfcn.h>
#include <link.h>
#include <string.h>
#include <GLES/gl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <thread>


namespace framework
{


SdlShell* SdlShell::sm_instance = nullptr;

/** Longest wait between loop passes while a platform service is busy and frames are stopped. */
static const int SERVICE_PASS_MS = 5;

/** Room left for a window's title bar and edges when the window system does not tell their size. */
static const int TITLE_BAR_MARGIN = 32;
// Asking for the window's frame is a round trip to the window system, and without a window
// manager the answer never comes: it is asked a few times a second, not every frame.
static const int64_t FRAME_ASK_PERIOD_MICROS = 250000;
static const int EDGE_MARGIN = 8;


// Mesa's drivers are loaded by the GL libraries and unloaded again when the display
// goes. What they still hold then belongs to no loaded module, and the leak checker of the
// sanitized builds reports it as lost; keeping the drivers loaded until the process ends
// keeps it reachable. Nothing else changes: the process ends soon after.
static int keepDriverLoaded( struct dl_phdr_info* info, size_t, void* )
{
	const char* name = info->dlpi_name;
	if ( name && (strstr(name, "/dri/") || strstr(name, "libgallium")) )
		dlopen( name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE );
	return 0;
}

// Asks the current window surface to keep its back buffer's pixels through a swap, so that
// the last frame can be shown again without drawing it; true when they are kept. A driver
// that cannot keep them refuses, and then nothing is shown again.
static bool keepBackBufferAfterSwaps()
{
	EGLDisplay display = eglGetCurrentDisplay();
	EGLSurface surface = eglGetCurrentSurface( EGL_DRAW );
	if ( display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE )
		return false;
	eglSurfaceAttrib( display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED );
	EGLint behaviour = EGL_BUFFER_DESTROYED;
	return eglQuerySurface( display, surface, EGL_SWAP_BEHAVIOR, &behaviour ) && behaviour == EGL_BUFFER_PRESERVED;
}

bool SdlShell::hasDisplay()
{
	const char* x11 = getenv( "DISPLAY" );
	const char* wayland = getenv( "WAYLAND_DISPLAY" );
	return (x11 && *x11) || (wayland && *wayland);
}

SdlShell::SdlShell( const ShellOptions& options ) :
	m_options( options ),
	m_window( nullptr ),
	m_glContext( nullptr ),
	m_sensor( nullptr ),
	m_offscreen( options.headless || !hasDisplay() ),
	m_timerRunning( false ),
	m_firstFrameDrawn( false ),
	m_frameShown( false ),
	m_backBufferKept( false ),
	m_active( false ),
	m_mouseDown( false ),
	m_framePeriodMicros( 0 ),
	m_nextFrameMicros( 0 ),
	m_refreshPeriodMicros( 0 ),
	m_refreshCheckStartMicros( 0 ),
	m_refreshCheckFrames( 0 ),
	m_screenshot( options.screenshot ),
	m_accelerometer( SensorSampler::ACCELEROMETER_PERIOD_MICROS ),
	m_context( nullptr ),
	m_landscape( false ),
	m_windowTurn( gr::Context::ORIENTATION_NATIVE ),
	m_fullWidth( DEFAULT_WIDTH ),
	m_fullHeight( DEFAULT_HEIGHT ),
	m_windowFrameKnown( false ),
	m_windowFrameAnswered( false ),
	m_answeredFrame{ 0, 0, 0, 0 },
	m_frameAskedMicros( 0 ),
	m_fixedClock( options.headless || options.replay.length() > 0 ),
	m_clockMicros( 0 ),
	m_fixedPeriodMicros( 1000000 / 60 )
{
	if ( options.replay.length() > 0 )
		m_replay = Replay::load( options.replay );
	// every run draws the same random numbers, so a replay repeats its pictures too
	math::RandomUtil::seed( RANDOM_SEED );

	if ( m_offscreen )
		SDL_SetHint( SDL_HINT_VIDEODRIVER, "offscreen" );
	if ( m_offscreen && !options.headless )
		fprintf( stderr, "No display: running without a window. To see frames, give --frames N with "
			"--screenshot FILE.png (the last frame), or a --replay that quits; --headless says this is meant.\n" );
	// touches and the mouse each arrive once, as themselves
	SDL_SetHint( SDL_HINT_TOUCH_MOUSE_EVENTS, "0" );
	SDL_SetHint( SDL_HINT_MOUSE_TOUCH_EVENTS, "0" );

	if ( SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 )
		lang::throwError( lang::Exception( lang::Format("Failed to start SDL: {0}", SDL_GetError()) ) );
	sm_instance = this;
	openSensor();
}

SdlShell::~SdlShell()
{
	destroyView();
	if ( m_sensor )
		SDL_SensorClose( static_cast<SDL_Sensor*>(m_sensor) );
	SDL_Quit();
	if ( sm_instance == this )
		sm_instance = nullptr;
}

// Devices without an accelerometer leave the samples at zero.
void SdlShell::openSensor()
{
	if ( SDL_InitSubSystem(SDL_INIT_SENSOR) != 0 )
		return;
	for ( int i = 0 ; i < SDL_NumSensors() ; ++i )
	{
		if ( SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL )
		{
			m_sensor = SDL_SensorOpen( i );
			return;
		}
	}
}

int64_t SdlShell::currentTimeMicros()
{
	if ( m_fixedClock )
		return m_clockMicros;
	return lang::System::currentTimeMicros();
}

void SdlShell::getScreenSize( int* width, int* height )
{
	*width = DEFAULT_WIDTH;
	*height = DEFAULT_HEIGHT;
}

void SdlShell::getNativeSize( int* width, int* height )
{
	int windowWidth = 0;
	int windowHeight = 0;
	windowSize( &windowWidth, &windowHeight );
	// a window made smaller than the screen still shows the device's whole screen
	if ( m_window && !m_landscape && windowWidth == m_fullWidth && windowHeight == m_fullHeight )
		SDL_GL_GetDrawableSize( static_cast<SDL_Window*>(m_window), width, height );
	else
		getScreenSize( width, height );
}

lang::String SdlShell::defaultDataPath()
{
	return m_options.dataFolder;
}

lang::String SdlShell::findDataFolder( const lang::String& dataPath )
{
	char cwd[4096];
	lang::String working = getcwd( cwd, sizeof(cwd) ) ? lang::String( cwd ) : lang::String( "." );

	char exe[4096];
	ssize_t len = readlink( "/proc/self/exe", exe, sizeof(exe) - 1 );
	lang::String program;
	try
	{
		if ( len > 0 )
		{
			exe[len] = 0;
			program = io::PathName( lang::String(exe) ).parent().toString();
		}
	}
	catch ( const lang::Exception& )
	{
		// a program path too long to name has no data folder beside it that we could use
	}
	return framework::findDataFolder( dataPath, working, program );
}

lang::String SdlShell::documentsPath()
{
	lang::String name = m_options.program.length() > 0 ? m_options.program : lang::String("qo");
	return io::userAppDataFolder( name );
}

void SdlShell::createView( const App::Configuration& config )
{
	bool rgba = config.bits == 32;
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 1 );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 1 );
	SDL_GL_SetAttribute( SDL_GL_RED_SIZE, rgba ? 8 : 5 );
	SDL_GL_SetAttribute( SDL_GL_GREEN_SIZE, rgba ? 8 : 6 );
	SDL_GL_SetAttribute( SDL_GL_BLUE_SIZE, rgba ? 8 : 5 );
	SDL_GL_SetAttribute( SDL_GL_ALPHA_SIZE, rgba ? 8 : 0 );
	SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, config.depthbuffer ? 16 : 0 );
	SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );

	// A landscape game gets a landscape window, which the game draws into unturned.
	const bool landscape = config.orientation == gr::Context::ORIENTATION_90 ||
		config.orientation == gr::Context::ORIENTATION_270;
	const char* title = config.name.length() > 0 ? config.name.c_str() : m_options.program.c_str();
	m_fullWidth = landscape ? config.height : config.width;
	m_fullHeight = landscape ? config.width : config.height;
	// a window on a display is shown once it has the size it keeps
	SDL_Window* window = SDL_CreateWindow( title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
		m_fullWidth, m_fullHeight, SDL_WINDOW_OPENGL | (m_offscreen ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) );
	if ( !window )
		lang::throwError( lang::Exception( lang::Format("Failed to create the window: {0}", SDL_GetError()) ) );
	m_window = window;
	if ( !m_offscreen )
	{
		m_windowFrameAnswered = WindowFrameRequest::ask( window, &m_answeredFrame[0], &m_answeredFrame[1],
			&m_answeredFrame[2], &m_answeredFrame[3] );
		fitWindowToDisplay();
		SDL_ShowWindow( window );
	}

	SDL_GLContext context = SDL_GL_CreateContext( window );
	if ( !context || SDL_GL_MakeCurrent(window, context) != 0 )
	{
		lang::String error = SDL_GetError();
		destroyView();
		lang::throwError( lang::Exception( lang::Format("Failed to create the OpenGL ES context: {0}", error) ) );
	}
	m_glContext = context;
	m_backBufferKept = !m_offscreen && keepBackBufferAfterSwaps();

	// the window's own frame buffer is the one that shows on screen
	EAGLBackbufferFrameBuffer = 0;
	m_landscape = landscape;
	m_windowTurn = landscape ? config.orientation : int( gr::Context::ORIENTATION_NATIVE );
	m_frameFence.reset( new FrameFence() );
}

// A desktop window has no status bar to turn, and nobody turns the window: a landscape
// window follows the game to the other landscape side, so the game stays upright in it.
void SdlShell::setStatusBarOrientation( int orientation )
{
	if ( !m_landscape || (orientation != gr::Context::ORIENTATION_90 && orientation != gr::Context::ORIENTATION_270) )
		return;
	m_windowTurn = orientation;
	gr::EGL_Context* context = dynamic_cast<gr::EGL_Context*>( m_context );
	if ( context )
		context->setFrameBufferOrientation( gr::Context::OrientationType(orientation) );
}

gr::Context* SdlShell::createContext( int width, int height, int orientation )
{
	return gr::EGL_createContext( width, height, gr::Context::OrientationType(orientation), presentCallback,
		gr::Context::OrientationType(m_windowTurn) );
}

void SdlShell::setViewContext( gr::Context* context )
{
	m_context = context;
	m_viewController.setQo3dContext( context );
	scaleContextToWindow();
}

// The window's frame as the window manager gives it; true when it did. Until the manager
// has framed the window it answers all zeros, and without a manager it always does: the
// frame it answered before the window was shown stands in, or else room is left for a
// usual frame, so that no part of the window ends up off the screen. The widths come from
// the manager's property as SDL read it, and only plausible ones are taken.
bool SdlShell::windowFrame( int* top, int* left, int* bottom, int* right ) const
{
	*top = *left = *bottom = *right = 0;
	const bool told = SDL_GetWindowBordersSize( static_cast<SDL_Window*>(m_window), top, left, bottom, right ) == 0 &&
		( *top != 0 || *left != 0 || *bottom != 0 || *right != 0 ) &&
		WindowFrameRequest::plausible( *top, *left, *bottom, *right );
	if ( told )
		return true;
	if ( m_windowFrameAnswered )
	{
		*top = m_answeredFrame[0];
		*left = m_answeredFrame[1];
		*bottom = m_answeredFrame[2];
		*right = m_answeredFrame[3];
	}
	else
	{
		*top = TITLE_BAR_MARGIN;
		*left = *right = *bottom = EDGE_MARGIN;
	}
	return false;
}

// On a screen too small for the window, the window keeps the device's aspect and shrinks
// to the room the screen leaves beside its panels and the window's own frame. A window
// that fits where the window system put it stays there.
void SdlShell::fitWindowToDisplay()
{
	SDL_Window* window = static_cast<SDL_Window*>( m_window );
	SDL_Rect usable;
	const int display = SDL_GetWindowDisplayIndex( window );
	if ( display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 )
		return;
	int top = 0;
	int left = 0;
	int bottom = 0;
	int right = 0;
	m_windowFrameKnown = windowFrame( &top, &left, &bottom, &right );
	const int roomWidth = usable.w - left - right;
	const int roomHeight = usable.h - top - bottom;
	if ( roomWidth <= 0 || roomHeight <= 0 )
		return;
	const double scale = std::min( 1.0, std::min(double(roomWidth) / m_fullWidth, double(roomHeight) / m_fullHeight) );
	const int width = std::max( 1, int(m_fullWidth * scale) );
	const int height = std::max( 1, int(m_fullHeight * scale) );

	int x = 0;
	int y = 0;
	int shownWidth = 0;
	int shownHeight = 0;
	SDL_GetWindowPosition( window, &x, &y );
	SDL_GetWindowSize( window, &shownWidth, &shownHeight );
	const bool onScreen = x - left >= usable.x && y - top >= usable.y &&
		x + shownWidth + right <= usable.x + usable.w && y + shownHeight + bottom <= usable.y + usable.h;
	if ( shownWidth == width && shownHeight == height && onScreen )
		return;
	SDL_SetWindowSize( window, width, height );
	// A manager stands the frame's corner where the window asks to stand. SDL makes up for
	// a frame it knows; before the window is shown it knows none yet, and the frame the
	// manager answered is made up for here, so that the window is shown where it stays.
	const bool cornerAsked = !m_windowFrameKnown && m_windowFrameAnswered;
	SDL_SetWindowPosition( window, usable.x + (cornerAsked ? 0 : left) + (roomWidth - width) / 2,
		usable.y + (cornerAsked ? 0 : top) + (roomHeight - height) / 2 );
}

// The window manager frames the window some time after it was made; once it tells the
// frame's size the window is fitted again to the room that frame really leaves, which
// changes nothing when the manager answered that frame before the window was shown.
void SdlShell::watchWindowFrame()
{
	if ( m_offscreen || !m_window || m_windowFrameKnown )
		return;
	const int64_t now = lang::System::currentTimeMicros();
	if ( now - m_frameAskedMicros < FRAME_ASK_PERIOD_MICROS )
		return;
	m_frameAskedMicros = now;
	int top = 0;
	int left = 0;
	int bottom = 0;
	int right = 0;
	if ( windowFrame(&top, &left, &bottom, &right) )
		fitWindowToDisplay();
}

// The context draws the device's whole screen into whatever size the window has.
void SdlShell::scaleContextToWindow()
{
	gr::EGL_Context* context = dynamic_cast<gr::EGL_Context*>( m_context );
	if ( !context || !m_window )
		return;
	int width = 0;
	int height = 0;
	drawableSize( &width, &height );
	if ( width > 0 && height > 0 )
		context->setFrameBufferScale( float(width) / m_fullWidth, float(height) / m_fullHeight );
}

void SdlShell::resetTouches()
{
	m_viewController.resetTouches();
}

bool SdlShell::hasDisplayLink()
{
	return !m_offscreen;
}

void SdlShell::startFrameTimer( int frameInterval )
{
	m_timerRunning = true;
	m_framePeriodMicros = 0;
	m_refreshPeriodMicros = 0;
	m_fixedPeriodMicros = int64_t( frameInterval > 0 ? frameInterval : 1 ) * 1000000 / 60;
	if ( hasDisplayLink() && SDL_GL_SetSwapInterval(frameInterval) == 0 )
	{
		// a driver may accept the interval and still swap at once (a software renderer, a
		// display without vsync): the loop watches that swaps take their refresh
		SDL_DisplayMode mode;
		const bool rateKnown = SDL_GetWindowDisplayMode( static_cast<SDL_Window*>(m_window), &mode ) == 0 &&
			mode.refresh_rate > 0;
		m_refreshPeriodMicros = int64_t( frameInterval ) * 1000000 / ( rateKnown ? mode.refresh_rate : 60 );
		m_refreshCheckFrames = 0;
		return;
	}

	// no refresh to follow: a loop paced by the clock at the same rate; a run on the fixed
	// clock has no one watching and goes as fast as it can
	SDL_GL_SetSwapInterval( 0 );
	if ( m_fixedClock )
		return;
	m_framePeriodMicros = int64_t( frameInterval ) * 1000000 / 60;
	m_nextFrameMicros = lang::System::currentTimeMicros();
}

void SdlShell::stopFrameTimer()
{
	m_timerRunning = false;
}

void SdlShell::allowSleep( bool allow )
{
	if ( allow )
		SDL_EnableScreenSaver();
	else
		SDL_DisableScreenSaver();
}

void SdlShell::destroyView()
{
	if ( m_glContext )
	{
		m_frameFence.reset();
		dl_iterate_phdr( keepDriverLoaded, nullptr );
		SDL_GL_MakeCurrent( static_cast<SDL_Window*>(m_window), nullptr );
		SDL_GL_DeleteContext( static_cast<SDL_GLContext>(m_glContext) );
		m_glContext = nullptr;
	}
	if ( m_window )
	{
		SDL_DestroyWindow( static_cast<SDL_Window*>(m_window) );
		m_window = nullptr;
	}
}

void SdlShell::presentCallback()
{
	if ( sm_instance )
		sm_instance->present();
}

void SdlShell::present()
{
	if ( !m_window )
		return;
	// Every frame is cleared to the background colour that the frame before it chose,
	// so the game's first frame is cleared before it has any (a white sky, and white
	// lettering lost on it): that one is drawn but not shown.
	if ( !m_firstFrameDrawn )
	{
		m_firstFrameDrawn = true;
		return;
	}
	// the run may end after any frame, so each frame shown is kept until the next
	std::vector<uint8_t>* shot = nullptr;
	int width = 0;
	int height = 0;
	if ( m_screenshot.wanted() )
	{
		drawableSize( &width, &height );
		shot = m_screenshot.frameBuffer( width, height );
	}
	if ( shot )
		captureFrame( shot, width, height );
	SDL_GL_SwapWindow( static_cast<SDL_Window*>(m_window) );
	m_frameShown = true;
	if ( m_frameFence )
		m_frameFence->frameSwapped();
	if ( shot )
		m_screenshot.kept();
}

// A paused game draws nothing, so a window uncovered meanwhile shows the last frame
// again from the back buffer, which kept it.
void SdlShell::presentAgain()
{
	if ( m_window && m_frameShown && m_backBufferKept && !m_timerRunning )
		SDL_GL_SwapWindow( static_cast<SDL_Window*>(m_window) );
}

int SdlShell::run( AppController& controller )
{
	controller.launch();
	m_active = true;
	controller.becomeActive();

	int frames = 0;
	int64_t started = lang::System::currentTimeMicros();
	while ( !controller.finished() && handleEvents(controller) && !controller.finished() )
	{
		watchWindowFrame();
		// a playing video or a web view needs passes even while the game stands still
		bool servicesBusy = pf::PlatformLoop::pump( controller.context() );
		sampleSensor( controller );
		if ( !m_timerRunning )
		{
			SDL_WaitEventTimeout( nullptr, servicesBusy ? SERVICE_PASS_MS : 100 );
			continue;
		}
		playReplay( frames );
		if ( m_fixedClock )
			m_clockMicros += m_fixedPeriodMicros;
		controller.update();
		++frames;
		if ( m_options.frames > 0 && frames >= m_options.frames )
			break;
		waitForNextFrame();
	}

	if ( m_options.frames > 0 && frames > 0 )
	{
		double seconds = double( lang::System::currentTimeMicros() - started ) * 1e-6;
		printf( "%d frames in %.3f s: %.1f frames per second\n", frames, seconds,
			seconds > 0.0 ? frames / seconds : 0.0 );
		fflush( stdout );
	}
	bool shotWritten = m_screenshot.write();
	controller.terminate();
	int status = controller.exitStatus();
	return status == 0 && !shotWritten ? AppController::FAILURE_STATUS : status;
}

/** Handles every pending event; false once the window system asked to quit. */
bool SdlShell::handleEvents( AppController& controller )
{
	SDL_Event event;
	while ( SDL_PollEvent(&event) )
	{
		if ( event.type == SDL_QUIT )
			return false;
		handleEvent( controller, &event );
	}
	return true;
}

void SdlShell::handleEvent( AppController& controller, const void* data )
{
	const SDL_Event& event = *static_cast<const SDL_Event*>( data );
	switch ( event.type )
	{
	case SDL_WINDOWEVENT:
		if ( event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !m_active )
		{
			m_active = true;
			controller.becomeActive();
		}
		else if ( event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_active )
		{
			m_active = false;
			controller.resignActive();
		}
		else if ( event.window.event == SDL_WINDOWEVENT_EXPOSED )
		{
			presentAgain();
		}
		else if ( event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED )
		{
			scaleContextToWindow();
		}
		break;

	case SDL_FINGERDOWN:
	case SDL_FINGERMOTION:
	case SDL_FINGERUP:
	{
		// finger positions come normalised to the window
		int width = 0;
		int height = 0;
		windowSize( &width, &height );
		MyEAGLViewController::Touch touch = { intptr_t(event.tfinger.fingerId), 0.0f, 0.0f };
		windowToDevice( event.tfinger.x * width, event.tfinger.y * height, &touch.x, &touch.y );
		if ( event.type == SDL_FINGERDOWN )
			m_viewController.touchesBegan( &touch, 1 );
		else if ( event.type == SDL_FINGERMOTION )
			m_viewController.touchesMoved( &touch, 1 );
		else
			m_viewController.touchesEnded( &touch, 1 );
		break;
	}

	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
	{
		if ( event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID )
			break;
		MyEAGLViewController::Touch touch = { MOUSE_TOUCH_ID, 0.0f, 0.0f };
		windowToDevice( float(event.button.x), float(event.button.y), &touch.x, &touch.y );
		if ( event.type == SDL_MOUSEBUTTONDOWN && !m_mouseDown )
		{
			m_mouseDown = true;
			m_viewController.touchesBegan( &touch, 1 );
		}
		else if ( event.type == SDL_MOUSEBUTTONUP && m_mouseDown )
		{
			m_mouseDown = false;
			m_viewController.touchesEnded( &touch, 1 );
		}
		break;
	}

	case SDL_MOUSEMOTION:
		if ( m_mouseDown && event.motion.which != SDL_TOUCH_MOUSEID )
		{
			MyEAGLViewController::Touch touch = { MOUSE_TOUCH_ID, 0.0f, 0.0f };
			windowToDevice( float(event.motion.x), float(event.motion.y), &touch.x, &touch.y );
			m_viewController.touchesMoved( &touch, 1 );
		}
		break;

	case SDL_SENSORUPDATE:
		if ( m_sensor && event.sensor.which == SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(m_sensor)) )
		{
			// SDL reports m/s² with +z out of a face-up screen; the game expects units of g
			// with -1 on z for a device lying face up
			const float* d = event.sensor.data;
			m_accelerometer.read( math::float3(-d[0], -d[1], -d[2]) * (1.0f / SDL_STANDARD_GRAVITY) );
		}
		break;

	case SDL_KEYDOWN:
	case SDL_KEYUP:
		// a held key's repeats are not presses of their own
		if ( !event.key.repeat )
			pressKeys( event.key.keysym.sym, event.type == SDL_KEYDOWN );
		break;

	case SDL_MOUSEWHEEL:
	{
		int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
		if ( steps != 0 && App::get() )
			App::get()->mouseWheel( steps );
		break;
	}

	default:
		break;
	}
}

// Events are due by the game's own time, frame by frame, so a replay gives the same game
// however fast the machine runs it.
void SdlShell::playReplay( int frame )
{
	float time = float( double(frame) * double(m_fixedPeriodMicros) * 1e-6 );
	App* app = App::get();
	while ( const Replay::Event* event = m_replay.nextDue(time) )
	{
		MyEAGLViewController::Touch touch = { MOUSE_TOUCH_ID, 0.0f, 0.0f };
		screenToDevice( event->x, event->y, &touch.x, &touch.y );
		switch ( event->type )
		{
		case Replay::EVENT_TOUCH_DOWN:	m_viewController.touchesBegan( &touch, 1 ); break;
		case Replay::EVENT_TOUCH_MOVE:	m_viewController.touchesMoved( &touch, 1 ); break;
		case Replay::EVENT_TOUCH_UP:	m_viewController.touchesEnded( &touch, 1 ); break;
		case Replay::EVENT_KEY_DOWN:	pressKey( App::KeyType(event->key), true ); break;
		case Replay::EVENT_KEY_UP:		pressKey( App::KeyType(event->key), false ); break;
		case Replay::EVENT_QUIT:		if ( app ) app->quit( 0 ); break;
		}
	}
}

// A key goes down or up once, as the game's held flag of it changes.
void SdlShell::pressKey( App::KeyType key, bool down )
{
	App* app = App::get();
	if ( !app || key <= App::KEY_NONE || key >= App::KEY_COUNT || app->isKeyDown(key) == down )
		return;
	app->setKeyDown( key, down );
	if ( down )
		app->keyDown( key );
	else
		app->keyUp( key );
}

void SdlShell::pressKeys( int windowSystemKey, bool down )
{
	DesktopKeys keys = DesktopKeys::of( windowSystemKey );
	pressKey( keys.key, down );
	pressKey( keys.alias, down );
}

// The accelerometer's filter expects samples on its own clock, whatever the sensor's rate.
void SdlShell::sampleSensor( AppController& controller )
{
	for ( int due = m_accelerometer.samplesDue(currentTimeMicros()) ; due > 0 ; --due )
		controller.accelerate( m_accelerometer.latest() );
}

// The game's screen turned back to the device's own coordinates, which the view
// controller turns forward again by the display orientation.
void SdlShell::screenToDevice( float x, float y, float* deviceX, float* deviceY ) const
{
	const float width = float( DEFAULT_WIDTH );
	const float height = float( DEFAULT_HEIGHT );
	switch ( orientation() )
	{
	case gr::Context::ORIENTATION_90:	*deviceX = width - y; *deviceY = x; break;
	case gr::Context::ORIENTATION_180:	*deviceX = width - x; *deviceY = height - y; break;
	case gr::Context::ORIENTATION_270:	*deviceX = y; *deviceY = height - x; break;
	default:							*deviceX = x; *deviceY = y; break;
	}
}

// A window point is scaled to the frame buffer's full size, turned back to the game's
// screen the way the context turns drawing into the frame buffer, and from there to the
// device's coordinates.
void SdlShell::windowToDevice( float x, float y, float* deviceX, float* deviceY ) const
{
	int width = 0;
	int height = 0;
	windowSize( &width, &height );
	const float frameBufferX = width > 0 ? x * float( m_fullWidth ) / float( width ) : x;
	const float frameBufferY = height > 0 ? y * float( m_fullHeight ) / float( height ) : y;
	float screenX = 0.0f;
	float screenY = 0.0f;
	frameBufferToScreen( frameBufferX, frameBufferY, &screenX, &screenY );
	screenToDevice( screenX, screenY, deviceX, deviceY );
}

// The context turns the screen into the frame buffer by the display orientation less the
// window's own turn; this is that turn undone.
void SdlShell::frameBufferToScreen( float x, float y, float* screenX, float* screenY ) const
{
	const bool sideways = orientation() == gr::Context::ORIENTATION_90 || orientation() == gr::Context::ORIENTATION_270;
	const float width = float( sideways ? DEFAULT_HEIGHT : DEFAULT_WIDTH );
	const float height = float( sideways ? DEFAULT_WIDTH : DEFAULT_HEIGHT );
	switch ( (orientation() - m_windowTurn + 4) % 4 )
	{
	case gr::Context::ORIENTATION_90:	*screenX = y; *screenY = height - x; break;
	case gr::Context::ORIENTATION_180:	*screenX = width - x; *screenY = height - y; break;
	case gr::Context::ORIENTATION_270:	*screenX = width - y; *screenY = x; break;
	default:							*screenX = x; *screenY = y; break;
	}
}

void SdlShell::windowSize( int* width, int* height ) const
{
	*width = m_fullWidth;
	*height = m_fullHeight;
	if ( m_window )
		SDL_GetWindowSize( static_cast<SDL_Window*>(m_window), width, height );
}

int SdlShell::orientation() const
{
	return int( m_context ? m_context->orientation() : gr::Context::ORIENTATION_NATIVE );
}

// Swaps that come well under a refresh apart over a few frames wait for no refresh:
// from then on the loop is paced by the clock at the refresh's rate.
void SdlShell::watchRefresh()
{
	const int64_t now = lang::System::currentTimeMicros();
	if ( m_refreshCheckFrames == 0 )
		m_refreshCheckStartMicros = now;
	if ( ++m_refreshCheckFrames <= REFRESH_CHECK_FRAMES )
		return;
	const int64_t elapsed = now - m_refreshCheckStartMicros;
	if ( elapsed < m_refreshPeriodMicros * REFRESH_CHECK_FRAMES * 3 / 4 )
	{
		m_framePeriodMicros = m_refreshPeriodMicros;
		m_nextFrameMicros = now;
		m_refreshPeriodMicros = 0;
		return;
	}
	m_refreshCheckStartMicros = now;
	m_refreshCheckFrames = 1;
}

void SdlShell::waitForNextFrame()
{
	if ( m_refreshPeriodMicros > 0 )
		watchRefresh();
	if ( m_framePeriodMicros <= 0 )
		return;
	m_nextFrameMicros += m_framePeriodMicros;
	int64_t now = lang::System::currentTimeMicros();
	// after a stall (or a clock jump) start afresh instead of racing to catch up
	if ( now - m_nextFrameMicros > m_framePeriodMicros || m_nextFrameMicros - now > m_framePeriodMicros )
		m_nextFrameMicros = now;
	if ( m_nextFrameMicros > now )
		std::this_thread::sleep_for( std::chrono::microseconds(m_nextFrameMicros - now) );
}

void SdlShell::drawableSize( int* width, int* height ) const
{
	SDL_GL_GetDrawableSize( static_cast<SDL_Window*>(m_window), width, height );
}

void SdlShell::captureFrame( std::vector<uint8_t>* pixels, int width, int height )
{
	glPixelStorei( GL_PACK_ALIGNMENT, 1 );
	glReadPixels( 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data() );
}


} // framework
