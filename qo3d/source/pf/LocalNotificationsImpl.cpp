/*
 * Schedules, cancels and hands out local notifications kept in NotificationStore. Every change
 * loads the whole list, edits it and saves it through store, which on success records the earliest
 * fire time; deliverDue compares that time with the clock to skip loading the store until
 * something may be due. Listeners, the clock and that time are static, shared by every instance.
 */
#include <pf/LocalNotificationsImpl.h>
#include <pf/LocalNotificationsListener.h>
#include <pf/AppSettings.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <math.h>
#include <time.h>


namespace pf
{


lang::Array<LocalNotificationsListener*>	LocalNotificationsImpl::sm_listeners;
LocalNotificationsImpl::Clock				LocalNotificationsImpl::sm_clock = nullptr;
// Negative infinity makes the first deliverDue load the store whatever the time.
double										LocalNotificationsImpl::sm_nextFireTime = -INFINITY;

/** After a failed save the due notifications wait this long before the next try. */
static const double RETRY_SECONDS = 60;


static double earliestFireTime( const lang::Array<ScheduledNotification>& list )
{
	// An empty list gives infinity: deliverDue then loads nothing until a save or deliverAtLaunch
	// lowers the time.
	double earliest = INFINITY;
	for ( const ScheduledNotification& n : list )
		earliest = n.fireTime < earliest ? n.fireTime : earliest;
	return earliest;
}

void LocalNotificationsImpl::setClock( Clock clock )
{
	sm_clock = clock;
}

double LocalNotificationsImpl::now()
{
	if ( sm_clock )
		return sm_clock();
	timespec ts;
	clock_gettime( CLOCK_REALTIME, &ts );
	return double( ts.tv_sec ) + double( ts.tv_nsec ) * 1e-9;
}

void LocalNotificationsImpl::addListener( LocalNotificationsListener* listener )
{
	for ( LocalNotificationsListener* known : sm_listeners )
		if ( known == listener )
			return;
	sm_listeners.add( listener );
}

void LocalNotificationsImpl::notifyListeners( const lang::String& eventName )
{
	// by index: a listener may add another while it is told
	for ( int i = 0 ; i < sm_listeners.size() ; ++i )
		sm_listeners[i]->notificationReceived( eventName );
}

const char* LocalNotificationsImpl::getEventName( const ScheduledNotification* notification )
{
	// An empty name counts as none, so such a notification matches no search and reaches no
	// listener.
	if ( !notification || notification->eventName.length() == 0 )
		return nullptr;
	return notification->eventName.c_str();
}

// Same length and same bytes; a notification without a name matches nothing.
bool LocalNotificationsImpl::findByEventName( const lang::Array<ScheduledNotification>& list,
	const lang::String& eventName, int* index )
{
	for ( int i = 0 ; i < list.size() ; ++i )
	{
		const char* name = getEventName( &list[i] );
		if ( name && list[i].eventName == eventName )
		{
			*index = i;
			return true;
		}
	}
	return false;
}

bool LocalNotificationsImpl::store( const lang::Array<ScheduledNotification>& list )
{
	try
	{
		NotificationStore::save( list );
	}
	catch ( const lang::Exception& e )
	{
		lang::Debug::printf( "LocalNotifications: %s\n", e.getMessage().format().c_str() );
		return false;
	}
	// Only after a successful save; a failed one keeps the previous time.
	sm_nextFireTime = earliestFireTime( list );
	return true;
}

bool LocalNotificationsImpl::addNotificationAfter( const lang::String& eventName, float seconds, const lang::String& text )
{
	AppSettings settings;
	if ( !isNotificationSupportAvailable() || !settings.getBoolean("notifications") || !settings.isBoolean("notifications") )
		return false;
	// NaN or infinite delays are refused; a negative one gives a past fire time, due at the next
	// deliverDue.
	if ( !isfinite(seconds) )
		return false;

	ScheduledNotification n;
	n.eventName = eventName;
	// Example: clock at 1000.0 and 30 seconds give 1030.0.
	n.fireTime = now() + double( seconds );
	n.text = text;
	n.sound = settings.getBoolean( "notificationsSound" );
	n.badge = 1;

	lang::Array<ScheduledNotification> list = NotificationStore::load();
	int index;
	// Removing the earlier entry of the same name keeps one per name; unnamed notifications match
	// nothing and are all kept.
	if ( findByEventName(list, eventName, &index) )
		list.remove( index );
	list.add( n );
	return store( list );
}

bool LocalNotificationsImpl::removeNotification( const lang::String& eventName )
{
	if ( !isNotificationSupportAvailable() )
		return false;
	lang::Array<ScheduledNotification> list = NotificationStore::load();
	int index;
	if ( !findByEventName(list, eventName, &index) )
		return false;
	list.remove( index );
	return store( list );
}

void LocalNotificationsImpl::removeAllNotifications()
{
	if ( isNotificationSupportAvailable() )
		store( lang::Array<ScheduledNotification>() );
}

void LocalNotificationsImpl::deliver( const ScheduledNotification& notification )
{
	showOnDesktop( notification );
	if ( const char* name = getEventName(&notification) )
		notifyListeners( name );
}

int LocalNotificationsImpl::deliverAtLaunch()
{
	// Forget the remembered time so the store is read regardless of it.
	sm_nextFireTime = -INFINITY;
	return deliverDue();
}

int LocalNotificationsImpl::deliverDue()
{
	const double time = now();
	if ( time < sm_nextFireTime )
		return 0;

	lang::Array<ScheduledNotification> list = NotificationStore::load();
	lang::Array<ScheduledNotification> due;
	lang::Array<ScheduledNotification> later;
	// A fire time equal to now counts as due.
	for ( const ScheduledNotification& n : list )
		(n.fireTime <= time ? due : later).add( n );

	if ( due.size() == 0 )
	{
		// Example: at 1000 with the next at 1030, nothing is loaded before 1030.
		sm_nextFireTime = earliestFireTime( later );
		return 0;
	}
	// Delivered notifications must leave the store first, or they would come again.
	if ( !store(later) )
	{
		// The due ones stay stored and undelivered; the store is read again a minute later.
		sm_nextFireTime = time + RETRY_SECONDS;
		return 0;
	}
	for ( const ScheduledNotification& n : due )
		deliver( n );
	return due.size();
}


} // pf
