/*
 * Answers the platform calls it overrides with no-ops and fixed results (fullscreen on, no silent
 * profile, mouse capture accepted), reporting only the path given at construction as the default
 * data path.
 */
#ifndef _TESTS_SUPPORT_FAKEOSINTERFACE_H
#define _TESTS_SUPPORT_FAKEOSINTERFACE_H


#include <framework/OSInterface.h>


/** A platform interface that does nothing but name its default data path. */
class FakeOSInterface :
	public framework::OSInterface
{
public:
	// Public, so a test may change it after construction; getDefaultDataPath reads it on every
	// call.
	lang::String	dataPath;

	explicit FakeOSInterface( const lang::String& path = "" ) : dataPath(path) {}

	void			loadShaders( const lang::String&, bool ) override	{}
	lang::String	getDefaultDataPath() override						{return dataPath;}
	void			setResolution( int, int ) override					{}
	void			setOrientation( gr::Context::OrientationType ) override	{}
	void			allowSleep( bool ) override							{}
	bool			isSilentProfile() override							{return false;}
	void			startUpdate() override								{}
	void			stopUpdate() override								{}
	void			setFullscreen( bool ) override						{}
	bool			isFullscreen() override								{return true;}
	// Reports success but keeps no state, so isMouseCaptured still answers false afterwards.
	bool			captureMouse( bool ) override						{return true;}
	bool			isMouseCaptured() override							{return false;}
	void			setCursor( const lang::String& ) override			{}
};


#endif // _TESTS_SUPPORT_FAKEOSINTERFACE_H
