#ifndef _FRAMEWORK_OSINTERFACE_H
#define _FRAMEWORK_OSINTERFACE_H


#include <gr/Context.h>
#include <lang/String.h>


namespace framework
{


/**
 * What the application may ask of the platform it runs on. The shell makes
 * the one implementation at launch and owns it.
 */
class OSInterface
{
public:
	virtual ~OSInterface();

	/** Loads a set of shaders; may do nothing. */
	virtual void			loadShaders( const lang::String& name, bool reload ) = 0;

	/** Folder under which the application's data path lies. */
	virtual lang::String	getDefaultDataPath() = 0;

	/** Resets the rendering context to the new size, then tells the application. */
	virtual void			setResolution( int width, int height ) = 0;

	/** Turns the display and tells the application; nothing when the orientation is unchanged. */
	virtual void			setOrientation( gr::Context::OrientationType orientation ) = 0;

	/** True lets the machine dim and sleep when idle, false keeps it awake. */
	virtual void			allowSleep( bool allow ) = 0;

	virtual bool			isSilentProfile() = 0;

	/** Restarts the frame timer stopped by stopUpdate. */
	virtual void			startUpdate() = 0;

	/** Stops the frame timer until startUpdate, also across activation changes. */
	virtual void			stopUpdate() = 0;

	virtual void			setFullscreen( bool fullscreen ) = 0;

	virtual bool			isFullscreen() = 0;

	/** Returns whether the pointer could be captured. */
	virtual bool			captureMouse( bool capture ) = 0;

	virtual bool			isMouseCaptured() = 0;

	/** Chooses a named pointer image. */
	virtual void			setCursor( const lang::String& name ) = 0;
};


} // framework


#endif // _FRAMEWORK_OSINTERFACE_H
