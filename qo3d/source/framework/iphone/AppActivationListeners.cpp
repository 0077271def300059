/*
 * Defines the storage of the static list of activation listeners that the delegate tells.
 */
#include <framework/iphone/AppActivationListeners.h>


namespace framework
{


lang::Array<AppActivationListener*> AppActivationListeners::s_listeners;


} // framework
