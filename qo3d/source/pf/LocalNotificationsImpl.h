#ifndef _PF_LOCALNOTIFICATIONSIMPL_H
#define _PF_LOCALNOTIFICATIONSIMPL_H


#include <pf/NotificationStore.h>
#include <lang/Object.h>


namespace pf
{


class LocalNotificationsListener;


/**
 * The platform side of pf::LocalNotifications. Scheduled notifications are
 * kept in the application-data folder (pf::NotificationStore); the
 * application shell hands the due ones out at launch and during frames:
 * they leave the store, appear on the desktop when a notification service
 * answers, and their event names go to the listeners.
 */
class LocalNotificationsImpl :
	public lang::Object
{
public:
	/** Seconds since 1970-01-01 UTC. */
	typedef double	(*Clock)();

	bool	addNotificationAfter( const lang::String& eventName, float seconds, const lang::String& text );
	bool	removeNotification( const lang::String& eventName );
	void	removeAllNotifications();

	/** Appends the listener unless it is already registered. */
	static void		addListener( LocalNotificationsListener* listener );

	/** Always true here: the desktop keeps no version limit on notifications. */
	static bool		isNotificationSupportAvailable();

	/** The notification's event name, or null when there is no notification or it carries no name. */
	static const char*	getEventName( const ScheduledNotification* notification );

	/** Tells every listener the event name, in the order they were added. */
	static void		notifyListeners( const lang::String& eventName );

	/** At launch: reads the store afresh and delivers what came due while the application was closed. */
	static int		deliverAtLaunch();

	/**
	 * During frames: delivers the notifications whose time has come. Reads the
	 * store only when the earliest known fire time has passed.
	 * @return The number of notifications delivered.
	 */
	static int		deliverDue();

	/** Replaces the clock (tests inject time); null restores the system's. */
	static void		setClock( Clock clock );

	/** The clock's current time. */
	static double	now();

private:
	static lang::Array<LocalNotificationsListener*>	sm_listeners;
	static Clock	sm_clock;
	static double	sm_nextFireTime;

	static bool		findByEventName( const lang::Array<ScheduledNotification>& list, const lang::String& eventName, int* index );
	static bool		store( const lang::Array<ScheduledNotification>& list );
	static void		deliver( const ScheduledNotification& notification );

	/** Shows the notification on the desktop when a notification service answers. */
	static void		showOnDesktop( const ScheduledNotification& notification );
};


} // pf


#endif // _PF_LOCALNOTIFICATIONSIMPL_H
