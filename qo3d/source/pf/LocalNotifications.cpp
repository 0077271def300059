/*
 * Forwards scheduling and cancelling of local notifications to the implementation object made with
 * each instance.
 */
#include <pf/LocalNotifications.h>


namespace pf
{


LocalNotifications::LocalNotifications() :
	m_impl( new LocalNotificationsImpl )
{
}

void LocalNotifications::addListener( LocalNotificationsListener* listener )
{
	// Static on the implementation, so the listener list is shared by all instances.
	LocalNotificationsImpl::addListener( listener );
}

bool LocalNotifications::addNotificationAfter( const lang::String& eventName, float seconds, const lang::String& text )
{
	return m_impl->addNotificationAfter( eventName, seconds, text );
}

bool LocalNotifications::removeNotification( const lang::String& eventName )
{
	return m_impl->removeNotification( eventName );
}

void LocalNotifications::removeAllNotifications()
{
	m_impl->removeAllNotifications();
}


} // pf
