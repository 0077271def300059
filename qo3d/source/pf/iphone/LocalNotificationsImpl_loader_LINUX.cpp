#include <pf/LocalNotificationsImpl.h>
#include <pf/iphone/ServiceEntries.h>
#include <pf/iphone/ServiceLibrary.h>
#include <lang/Debug.h>
#include <lang/Exception.h>


namespace pf
{


bool LocalNotificationsImpl::isNotificationSupportAvailable()
{
	return true;
}

// The desktop display lives in the notification service library. Showing is
// a courtesy: without the library the notification still reaches the listeners.
void LocalNotificationsImpl::showOnDesktop( const ScheduledNotification& notification )
{
	decltype(&qo3dShowNotification) show = nullptr;
	try
	{
		show = reinterpret_cast<decltype(&qo3dShowNotification)>(
			ServiceLibrary::notifications().function("qo3dShowNotification") );
	}
	catch ( const lang::Exception& e )
	{
		lang::Debug::printf( "LocalNotifications: %s\n", e.getMessage().format().c_str() );
		return;
	}
	show( notification );
}


} // pf
