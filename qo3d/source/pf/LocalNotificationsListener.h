#ifndef _PF_LOCALNOTIFICATIONSLISTENER_H
#define _PF_LOCALNOTIFICATIONSLISTENER_H


#include <lang/String.h>


namespace pf
{


/** Told the event name of every local notification that reaches the running application. */
class LocalNotificationsListener
{
public:
	virtual ~LocalNotificationsListener() {}

	virtual void	notificationReceived( const lang::String& eventName ) = 0;
};


} // pf


#endif // _PF_LOCALNOTIFICATIONSLISTENER_H
