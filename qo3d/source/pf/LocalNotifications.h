#ifndef _PF_LOCALNOTIFICATIONS_H
#define _PF_LOCALNOTIFICATIONS_H


#include <pf/LocalNotificationsImpl.h>
#include <lang/Ptr.h>


namespace pf
{


/**
 * The application's local notifications: messages for a later time, each
 * tagged with an event name. Scheduling needs the setting "notifications";
 * "notificationsSound" decides whether they make a sound.
 */
class LocalNotifications :
	public lang::Object
{
public:
	LocalNotifications();

	/** Adds a listener that every instance shares; one already there is not added again. */
	void	addListener( LocalNotificationsListener* listener );

	/**
	 * Schedules the text for the given seconds from now, in place of the
	 * notification with the same event name.
	 * @return True when scheduled; false when the settings forbid it or it could not be stored.
	 */
	bool	addNotificationAfter( const lang::String& eventName, float seconds, const lang::String& text );

	/** Cancels the first scheduled notification with the event name; false when there is none. */
	bool	removeNotification( const lang::String& eventName );

	/** Cancels every scheduled notification of the application. */
	void	removeAllNotifications();

private:
	lang::Ptr<LocalNotificationsImpl>	m_impl;
};


} // pf


#endif // _PF_LOCALNOTIFICATIONS_H
