/*
 * Forwards scheduling and removal of local notifications to the platform's notification object,
 * and keeps the name of a Lua function that is called with the event's name whenever a
 * notification is delivered.
 */
#include "GameLua.h"
#include "reportFailure.h"
#include <lang/Format.h>
#include <pf/LocalNotifications.h>


// Local notifications.


bool GameLua::addNotificationAfter( lang::String eventName, float seconds, lang::String text )
{
	return m_notifications->addNotificationAfter( eventName, seconds, text );
}

bool GameLua::removeNotification( lang::String eventName )
{
	return m_notifications->removeNotification( eventName );
}

void GameLua::removeAllNotifications()
{
	m_notifications->removeAllNotifications();
}

void GameLua::setNotificationCallback( lang::String functionName )
{
	m_notificationCallback = functionName;
}

void GameLua::notificationReceived( const lang::String& eventName )
{
	// An empty name means no callback was set, so deliveries are ignored until one is.
	if ( m_notificationCallback.length() == 0 )
		return;
	// Delivery comes from the platform, outside the frame loop: a failing callback
	// is reported and dropped.
	try
	{
		call( m_notificationCallback.c_str(), eventName );
	}
	catch ( const lang::Throwable& e )
	{
		reportFailure( "Notification callback " + m_notificationCallback + " failed", e );
	}
}
