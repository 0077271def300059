#ifndef _FRAMEWORK_APPACTIVATIONLISTENER_H
#define _FRAMEWORK_APPACTIVATIONLISTENER_H


namespace framework
{


/** Told by the application delegate when the application becomes active and when it resigns. */
class AppActivationListener
{
public:
	/** After the frame timer has started. */
	virtual void	applicationDidBecomeActive() = 0;

	/** After the frame timer has stopped. */
	virtual void	applicationWillResignActive() = 0;

protected:
	~AppActivationListener() {}
};


} // framework


#endif // _FRAMEWORK_APPACTIVATIONLISTENER_H
