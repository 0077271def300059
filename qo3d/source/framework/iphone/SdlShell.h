#ifndef _FRAMEWORK_SDLSHELL_H
#define _FRAMEWORK_SDLSHELL_H


#include <framework/iphone/MyEAGLViewController.h>
#include <framework/iphone/Replay.h>
#include <framework/iphone/FrameFence.h>
#include <framework/iphone/Screenshot.h>
#include <framework/iphone/SensorSampler.h>
#include <memory>
#include <framework/iphone/ShellOptions.h>
#include <framework/iphone/ShellPlatform.h>
#include <stdint.h>
#include <vector>


namespace framework
{


class AppController;


/**
 * The desktop window system under the application delegate: one SDL window
 * with an OpenGL ES 1.1 context, its events turned into activation changes,
 * termination, touches and accelerometer samples, and the frame loop.
 * Frames follow the display's refresh when the driver has one (vsync), or a
 * plainly paced loop otherwise, and when swaps turn out to return sooner than a
 * refresh. A window that would not fit the screen is made smaller, of the same
 * aspect, and shows the whole picture scaled.
 */
class SdlShell :
	public ShellPlatform
{
public:
	/** Screen size in points when the display gives none: a tablet held upright. */
	static const int	DEFAULT_WIDTH = 768;
	static const int	DEFAULT_HEIGHT = 1024;

	/** Seed of the game's random numbers (particles) at every start. */
	static const unsigned	RANDOM_SEED = 1;

	/** Touch id of the left mouse button, which plays one finger. */
	static const intptr_t	MOUSE_TOUCH_ID = -1;

	/** Frames over which the loop checks that swaps wait for the display's refresh. */
	static const int		REFRESH_CHECK_FRAMES = 8;

	/**
	 * Starts SDL's video, events and sensors; the offscreen driver when asked
	 * or when no display is there.
	 *
	 * @exception lang::Exception "Failed to start SDL: {0}".
	 */
	explicit SdlShell( const ShellOptions& options );

	~SdlShell();

	/** Whether the environment names a display for windows to open on. */
	static bool		hasDisplay();

	/** Launches, runs frames until the end and terminates; returns the exit status. */
	int				run( AppController& controller );

	int64_t			currentTimeMicros() override;
	void			getScreenSize( int* width, int* height ) override;
	void			getNativeSize( int* width, int* height ) override;
	lang::String	defaultDataPath() override;
	lang::String	findDataFolder( const lang::String& dataPath ) override;
	lang::String	documentsPath() override;
	void			createView( const App::Configuration& config ) override;
	void			setStatusBarOrientation( int orientation ) override;
	gr::Context*	createContext( int width, int height, int orientation ) override;
	void			setViewContext( gr::Context* context ) override;
	void			resetTouches() override;
	bool			hasDisplayLink() override;
	void			startFrameTimer( int frameInterval ) override;
	void			stopFrameTimer() override;
	void			allowSleep( bool allow ) override;
	void			destroyView() override;

	/** Shows the finished frame; the rendering context calls it through its present callback. */
	void			present();

	SdlShell( const SdlShell& ) = delete;
	SdlShell& operator=( const SdlShell& ) = delete;

private:
	ShellOptions			m_options;
	void*					m_window;
	void*					m_glContext;
	void*					m_sensor;
	MyEAGLViewController	m_viewController;
	bool					m_offscreen;
	bool					m_timerRunning;
	/** Whether the game drew its first frame, which is not shown. */
	bool					m_firstFrameDrawn;
	/** Whether a frame was shown, which a paused game shows again when its window is uncovered. */
	bool					m_frameShown;
	/** Whether the window's back buffer keeps its pixels after a swap, so that a swap shows them again. */
	bool					m_backBufferKept;
	bool					m_active;
	bool					m_mouseDown;
	int64_t					m_framePeriodMicros;
	int64_t					m_nextFrameMicros;
	/** The display's refresh period while swaps are expected to wait for it; 0 once they are known not to. */
	int64_t					m_refreshPeriodMicros;
	int64_t					m_refreshCheckStartMicros;
	int						m_refreshCheckFrames;
	/** The last frame shown, when the command line asks for it as a picture. */
	Screenshot				m_screenshot;
	/** Accelerometer readings, sampled at the rate the game's filter expects. */
	SensorSampler			m_accelerometer;
	gr::Context*			m_context;
	/** Set when the game is landscape: the window is landscape and the game draws straight into it. */
	bool					m_landscape;
	/**
	 * The turn of the window against the device's upright screen: none for an upright window,
	 * and for a landscape one the landscape side the game is shown on, so it always shows upright.
	 */
	int						m_windowTurn;
	/** The window's size in pixels when it shows the device's screen unscaled. */
	int						m_fullWidth;
	int						m_fullHeight;
	/** Whether the window was fitted with the frame the window manager gave it, not a guess. */
	bool					m_windowFrameKnown;
	/** Whether the window manager said, before the window was shown, which frame it would give it. */
	bool					m_windowFrameAnswered;
	/** That frame's edges: top, left, bottom, right. */
	int						m_answeredFrame[4];
	/** When the window manager was last asked for the frame, while it is not known. */
	int64_t					m_frameAskedMicros;
	/** Keeps the frames swapped but not yet drawn to one; made with the GL context. */
	std::unique_ptr<FrameFence>	m_frameFence;
	Replay					m_replay;
	/** Frames last exactly one period of this clock when it runs (headless or replayed runs). */
	bool					m_fixedClock;
	int64_t					m_clockMicros;
	int64_t					m_fixedPeriodMicros;

	static SdlShell*		sm_instance;

	static void		presentCallback();

	bool			handleEvents( AppController& controller );
	void			handleEvent( AppController& controller, const void* data );
	void			waitForNextFrame();
	void			watchRefresh();
	void			fitWindowToDisplay();
	bool			windowFrame( int* top, int* left, int* bottom, int* right ) const;
	void			watchWindowFrame();
	void			scaleContextToWindow();
	void			presentAgain();
	void			playReplay( int frame );
	void			screenToDevice( float x, float y, float* deviceX, float* deviceY ) const;
	void			windowToDevice( float x, float y, float* deviceX, float* deviceY ) const;
	void			frameBufferToScreen( float x, float y, float* screenX, float* screenY ) const;
	void			windowSize( int* width, int* height ) const;
	int				orientation() const;
	void			captureFrame( std::vector<uint8_t>* pixels, int width, int height );
	void			drawableSize( int* width, int* height ) const;
	void			openSensor();
	void			sampleSensor( AppController& controller );
	void			pressKey( App::KeyType key, bool down );
	void			pressKeys( int windowSystemKey, bool down );
};


} // framework


#endif // _FRAMEWORK_SDLSHELL_H
