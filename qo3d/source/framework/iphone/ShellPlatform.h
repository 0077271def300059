#ifndef _FRAMEWORK_SHELLPLATFORM_H
#define _FRAMEWORK_SHELLPLATFORM_H


#include <framework/App.h>
#include <lang/String.h>
#include <stdint.h>


namespace gr {
class Context;}


namespace framework
{


/**
 * What the application delegate needs of the window system: the clock, the
 * screen, the window with its view and GL context, the rendering context
 * and the frame timer. The delegate's logic runs against any implementation;
 * the desktop one sits on SDL, tests bring their own.
 */
class ShellPlatform
{
public:
	virtual ~ShellPlatform();

	/** Microseconds of a clock that the frame step measures with. */
	virtual int64_t			currentTimeMicros() = 0;

	/** Size of the screen in points. */
	virtual void			getScreenSize( int* width, int* height ) = 0;

	/** Size of the screen in pixels. */
	virtual void			getNativeSize( int* width, int* height ) = 0;

	/** Folder that the application's data path is relative to; empty to look it up by the data path. */
	virtual lang::String	defaultDataPath() = 0;

	/** The folder that holds the named data folder, looked up once the application names it. */
	virtual lang::String	findDataFolder( const lang::String& dataPath ) = 0;

	/** The per-user folder for the application's own files. */
	virtual lang::String	documentsPath() = 0;

	/** Makes the window and its view (colour depth, depth buffer) with a current GL context. */
	virtual void			createView( const App::Configuration& config ) = 0;

	/** Turns the system's own decorations (a status bar) to the orientation; may do nothing. */
	virtual void			setStatusBarOrientation( int orientation ) = 0;

	/** The rendering context over the view; its present shows the view's frame. */
	virtual gr::Context*	createContext( int width, int height, int orientation ) = 0;

	/** Tells the touch receiver which context maps its points. */
	virtual void			setViewContext( gr::Context* context ) = 0;

	/** Makes the touch receiver forget its first finger. */
	virtual void			resetTouches() = 0;

	/** True when frames follow the display's refresh, false for a plainly paced loop. */
	virtual bool			hasDisplayLink() = 0;

	/** Starts calling the delegate's frame step every frameInterval display refreshes. */
	virtual void			startFrameTimer( int frameInterval ) = 0;

	virtual void			stopFrameTimer() = 0;

	/** True lets the display blank when idle. */
	virtual void			allowSleep( bool allow ) = 0;

	/** Releases the view and the window. */
	virtual void			destroyView() = 0;
};


} // framework


#endif // _FRAMEWORK_SHELLPLATFORM_H
