#ifndef _FRAMEWORK_APPACTIVATIONLISTENERS_H
#define _FRAMEWORK_APPACTIVATIONLISTENERS_H


#include <framework/iphone/AppActivationListener.h>
#include <lang/Array.h>


namespace framework
{


/** The listeners the delegate tells of activation changes, in the order they are told; not owned. */
class AppActivationListeners
{
public:
	static lang::Array<AppActivationListener*>	s_listeners;
};


} // framework


#endif // _FRAMEWORK_APPACTIVATIONLISTENERS_H
