#include "GameLua.h"
#include <lang/Format.h>
#include <stdio.h>


// Local notifications.


bool GameLua::addNotificationAfter( lang::String, float, lang::String )
{
	notAvailableYet( "addNotificationAfter" );
}

bool GameLua::removeNotification( lang::String )
{
	notAvailableYet( "removeNotification" );
}

void GameLua::removeAllNotifications()
{
	notAvailableYet( "removeAllNotifications" );
}

void GameLua::setNotificationCallback( lang::String )
{
	notAvailableYet( "setNotificationCallback" );
}

void GameLua::notificationReceived( const lang::String& eventName )
{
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
		fprintf( stderr, "Notification callback %s failed: %s\n", m_notificationCallback.c_str(), e.getMessage().format().c_str() );
	}
}
