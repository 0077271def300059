/*
 * Declares the OSInterface that the controller hands to the game; it keeps only a link back to the
 * controller, a default data path and whether the game has stopped updates.
 */
#ifndef _FRAMEWORK_IPHONEOSINTERFACE_H
#define _FRAMEWORK_IPHONEOSINTERFACE_H


#include <framework/OSInterface.h>


namespace framework
{


class AppController;


/** The platform interface over the application delegate that made it. */
class IphoneOSInterface :
	public OSInterface
{
public:
	explicit IphoneOSInterface( AppController* controller );

	// A non-empty path set here is returned as it is by getDefaultDataPath, which then does no
	// lookup.
	void			setDefaultDataPath( const lang::String& path )	{m_defaultDataPath = path;}

	/** True between the game's stopUpdate and its startUpdate. */
	bool			updatesStopped() const							{return m_updatesStopped;}

	void			loadShaders( const lang::String& name, bool reload ) override;
	lang::String	getDefaultDataPath() override;
	void			setResolution( int width, int height ) override;
	void			setOrientation( gr::Context::OrientationType orientation ) override;
	void			allowSleep( bool allow ) override;
	bool			isSilentProfile() override;
	void			startUpdate() override;
	void			stopUpdate() override;
	void			setFullscreen( bool fullscreen ) override;
	bool			isFullscreen() override;
	bool			captureMouse( bool capture ) override;
	bool			isMouseCaptured() override;
	void			setCursor( const lang::String& name ) override;

private:
	// Every request is forwarded through this pointer, so the controller must outlive the
	// interface.
	AppController*	m_controller;
	lang::String	m_defaultDataPath;
	bool			m_updatesStopped;
};


} // framework


#endif // _FRAMEWORK_IPHONEOSINTERFACE_H
