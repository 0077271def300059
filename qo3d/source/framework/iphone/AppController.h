#ifndef _FRAMEWORK_APPCONTROLLER_H
#define _FRAMEWORK_APPCONTROLLER_H


#include <framework/App.h>
#include <lang/Ptr.h>
#include <math/float3.h>
#include <stdint.h>


namespace gr {
class Context;}


namespace framework
{


class IphoneOSInterface;
class OSInterface;
class ShellPlatform;


/**
 * The application delegate: launches the application, runs the frame step
 * from the frame timer, starts and stops updates on activation changes and
 * tears everything down at termination. The window system is reached through
 * a ShellPlatform, so the same logic runs on the desktop and in tests.
 */
class AppController
{
public:
	typedef void	(*ConfigureFunction)( App::Configuration& config, OSInterface& os );
	typedef App*	(*InitFunction)( OSInterface* os, gr::Context* context );

	/** Exit status of a process whose frame step met an exception. */
	static constexpr int	FAILURE_STATUS = 1;

	/** The hooks are the game's configure and init (tests give their own). */
	AppController( ShellPlatform* platform, ConfigureFunction configure, InitFunction init );

	/** Tears down whatever is still there. */
	~AppController();

	/** Launch sequence: configuration, view, rendering context, resource manager, application. */
	void			launch();

	void			becomeActive();
	void			resignActive();

	/** Stops updates and tears everything down; the application saves what it must. */
	void			terminate();

	/** One frame: clamped time step, context time, the application's update. */
	void			update();

	/** Start and stop of the frame timer. */
	void			startUpdate();
	void			stopUpdate();

	/** One accelerometer sample, mapped by the context's orientation. */
	void			accelerate( const math::float3& raw );

	/** True once the application asked to quit or a frame failed; the loop then terminates. */
	bool			finished() const					{return m_finished;}

	/** The process's exit status: the quit request's code, or FAILURE_STATUS after a failed frame. */
	int				exitStatus() const					{return m_exitStatus;}

	bool			allowUpdate() const					{return m_allowUpdate;}
	bool			timerRunning() const				{return m_timerRunning;}
	gr::Context*	context() const;
	App*			app() const							{return m_app;}
	IphoneOSInterface*	os() const						{return m_os;}
	const App::Configuration&	config() const			{return m_config;}
	ShellPlatform*	platform() const					{return m_platform;}

	/** Display refreshes per frame for a frame rate: 60 / rate, 1 for a rate of 0 or below. */
	static int		frameInterval( int framerate );

	AppController( const AppController& ) = delete;
	AppController& operator=( const AppController& ) = delete;

private:
	ShellPlatform*				m_platform;
	ConfigureFunction			m_configure;
	InitFunction				m_init;
	lang::Ptr<gr::Context>		m_context;
	bool						m_timerRunning;
	int64_t						m_oldtime;
	bool						m_useDisplayLink;
	App*						m_app;
	IphoneOSInterface*			m_os;
	App::Configuration			m_config;
	bool						m_allowUpdate;
	bool						m_insideUpdate;
	bool						m_viewCreated;
	bool						m_finished;
	int							m_exitStatus;

	void	step();
	void	fail( const char* message );
	void	teardown();
};


} // framework


#endif // _FRAMEWORK_APPCONTROLLER_H
