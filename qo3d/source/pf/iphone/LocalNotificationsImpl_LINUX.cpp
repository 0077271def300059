/*
 * Shows a scheduled notification on the desktop through libnotify, reached by the engine through
 * qo3dShowNotification. Whether a notification service answers is asked once per process; while
 * none does, each notification is dropped without a message.
 */
#include <pf/NotificationStore.h>
#include <pf/iphone/ServiceEntries.h>
#include <lang/Debug.h>
#include <libnotify/notify.h>
#include <errno.h>


namespace pf
{


/** True once a notification service answered; asked once per process. */
static bool desktopServiceAnswers()
{
	static int answers = -1;
	if ( answers < 0 )
	{
		// This is set before asking, so a failed init or a silent server is not asked again, and
		// every later call returns false at once.
		answers = 0;
		if ( notify_init(program_invocation_short_name) )
		{
			char* name = nullptr;
			if ( notify_get_server_info(&name, nullptr, nullptr, nullptr) )
				answers = 1;
			g_free( name );
		}
	}
	return answers == 1;
}

static void showOnDesktop( const ScheduledNotification& notification )
{
	if ( !desktopServiceAnswers() )
		return;

	const char* summary = program_invocation_short_name;
	NotifyNotification* shown = notify_notification_new( summary, notification.text.c_str(), nullptr );
	// With sound, a named sound is hinted; without sound, the server is asked to play none.
	if ( notification.sound )
		notify_notification_set_hint_string( shown, "sound-name", "message-new-instant" );
	else
		notify_notification_set_hint( shown, "suppress-sound", g_variant_new_boolean(TRUE) );

	GError* error = nullptr;
	if ( !notify_notification_show(shown, &error) )
	{
		lang::Debug::printf( "LocalNotifications: %s\n", error ? error->message : "not shown" );
		g_clear_error( &error );
	}
	g_object_unref( shown );
}


} // pf


void qo3dShowNotification( const pf::ScheduledNotification& notification )
{
	pf::showOnDesktop( notification );
}
