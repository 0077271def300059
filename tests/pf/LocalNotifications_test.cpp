/*
 * Tests pf::LocalNotifications scheduling, removal, settings gating, persistence and delivery,
 * with time driven by a settable test clock and all data kept in a temporary folder. Each test
 * starts from SetUp, which installs the clock, clears both global listeners, enables notifications
 * with sound and runs a launch delivery. The tests read the saved schedule straight from
 * pf::NotificationStore, and deliveries are driven by calling LocalNotificationsImpl::deliverDue
 * or deliverAtLaunch after moving gTime.
 */
#include <pf/LocalNotifications.h>
#include <pf/LocalNotificationsListener.h>
#include <pf/AppSettingsImpl.h>
#include <gtest/gtest.h>
#include <limits>
#include <stdlib.h>
#include <string>
#include <vector>
#include "AppDataRoot.h"
#include "TempFolder.h"


namespace
{


// Base time for every test; fire times are checked as START plus the delay.
const double START = 1.8e9;

double	gTime = START;
// Installed as the clock in SetUp, so tests move time by assigning gTime.
double	testClock()			{return gTime;}

struct RecordingListener : pf::LocalNotificationsListener
{
	std::vector<std::string>	events;
	// Keeps each received event name in order, so tests can compare the whole sequence.
	void notificationReceived( const lang::String& eventName ) override	{events.push_back( eventName.c_str() );}
};

// Listeners stay registered for the whole process, so they outlive every test.
RecordingListener	gListener;
RecordingListener	gSecondListener;

class LocalNotificationsTest : public ::testing::Test
{
protected:
	TempFolder		m_folder;
	// m_root is built from m_folder's path, so m_folder must stay declared before it.
	AppDataRoot		m_root{ m_folder.path() };

	void SetUp() override
	{
		// no desktop: nothing is shown, the listeners still hear everything
		unsetenv( "DBUS_SESSION_BUS_ADDRESS" );
		unsetenv( "DISPLAY" );
		gTime = START;
		pf::LocalNotificationsImpl::setClock( testClock );
		gListener.events.clear();
		gSecondListener.events.clear();
		setSettings( "notifications=true\nnotificationsSound=true\n" );
		// Runs only after the clock and settings are in place, as a launch would.
		pf::LocalNotificationsImpl::deliverAtLaunch();
	}

	void TearDown() override
	{
		// Clears the test clock so no later test sees a time it did not set.
		pf::LocalNotificationsImpl::setClock( nullptr );
	}

	void setSettings( const std::string& text )
	{
		m_folder.write( pf::AppSettingsImpl::FILE_NAME, text );
	}

	// Lists the store as "name=text" in saved order.
	static std::vector<std::string> scheduled()
	{
		std::vector<std::string> out;
		for ( const pf::ScheduledNotification& n : pf::NotificationStore::load() )
			out.push_back( std::string(n.eventName.c_str()) + "=" + n.text.c_str() );
		return out;
	}
};


TEST_F( LocalNotificationsTest, SameEventNameReplacesAndPrefixesNeverMatch )
{
	pf::LocalNotifications notifications;
	EXPECT_TRUE( notifications.addNotificationAfter("energy", 60, "first") );
	EXPECT_TRUE( notifications.addNotificationAfter("energyFull", 60, "other") );
	EXPECT_TRUE( notifications.addNotificationAfter("energy", 120, "second") );
	// Adding an existing name replaces it and moves it last, while "energyFull" is a separate
	// entry.
	EXPECT_EQ( (std::vector<std::string>{"energyFull=other", "energy=second"}), scheduled() );

	// Removal matches the whole name only and reports false when nothing was removed, including a
	// second removal.
	EXPECT_FALSE( notifications.removeNotification("energ") );
	EXPECT_FALSE( notifications.removeNotification("energyFullX") );
	EXPECT_FALSE( notifications.removeNotification("unknown") );
	EXPECT_TRUE( notifications.removeNotification("energy") );
	EXPECT_FALSE( notifications.removeNotification("energy") );
	EXPECT_EQ( (std::vector<std::string>{"energyFull=other"}), scheduled() );

	notifications.removeAllNotifications();
	EXPECT_TRUE( scheduled().empty() );
}

TEST_F( LocalNotificationsTest, SettingsGateSchedulingAndSound )
{
	// An empty settings file schedules nothing; sound needs both keys true; badge is 1 and fire
	// time START + 10 whenever something is scheduled.
	struct Case { const char* settings; bool scheduled; bool sound; };
	const Case cases[] =
	{
		{ "", false, false },
		{ "notifications=false\nnotificationsSound=true\n", false, false },
		{ "notifications=true\n", true, false },
		{ "notifications=true\nnotificationsSound=false\n", true, false },
		{ "notifications=true\nnotificationsSound=true\n", true, true },
	};
	pf::LocalNotifications notifications;
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.settings );
		// Clears earlier cases' entries, so the list size reflects this case alone.
		notifications.removeAllNotifications();
		setSettings( c.settings );
		EXPECT_EQ( c.scheduled, notifications.addNotificationAfter("e", 10, "t") );
		lang::Array<pf::ScheduledNotification> list = pf::NotificationStore::load();
		ASSERT_EQ( c.scheduled ? 1 : 0, list.size() );
		if ( c.scheduled )
		{
			EXPECT_EQ( c.sound, list[0].sound );
			EXPECT_EQ( 1, list[0].badge );
			EXPECT_DOUBLE_EQ( START + 10, list[0].fireTime );
		}
	}
}

TEST_F( LocalNotificationsTest, DueNotificationsReachEachListenerOnceAndLeaveTheStore )
{
	pf::LocalNotifications notifications;
	notifications.addListener( &gListener );
	// Adding a listener twice or through another instance still delivers each event once to each
	// listener.
	notifications.addListener( &gListener );
	pf::LocalNotifications().addListener( &gSecondListener );
	notifications.addNotificationAfter( "a", 10, "ten" );
	notifications.addNotificationAfter( "b", 20, "twenty" );

	gTime = START + 5;
	EXPECT_EQ( 0, pf::LocalNotificationsImpl::deliverDue() );
	gTime = START + 15;
	// At START + 15 only "a" (due at START + 10) is due; delivering removes it, so the next call
	// finds nothing.
	EXPECT_EQ( 1, pf::LocalNotificationsImpl::deliverDue() );
	EXPECT_EQ( 0, pf::LocalNotificationsImpl::deliverDue() );
	EXPECT_EQ( (std::vector<std::string>{"a"}), gListener.events );
	EXPECT_EQ( (std::vector<std::string>{"a"}), gSecondListener.events );
	EXPECT_EQ( (std::vector<std::string>{"b=twenty"}), scheduled() );

	gTime = START + 25;
	EXPECT_EQ( 1, pf::LocalNotificationsImpl::deliverDue() );
	EXPECT_EQ( (std::vector<std::string>{"a", "b"}), gListener.events );
	EXPECT_TRUE( scheduled().empty() );
}

TEST_F( LocalNotificationsTest, ScheduleSurvivesARestartAndDueOnesArriveAtLaunch )
{
	pf::LocalNotifications().addListener( &gListener );
	{
		pf::LocalNotifications notifications;
		// Tabs, line feeds and a percent sign in the name and text must survive the saved file.
		notifications.addNotificationAfter( "tab\tname", 10, "line one\nline two 100%" );
		notifications.addNotificationAfter( "later", 1000, "later" );
	}
	// the process ends; a new one starts after the first fire time
	gTime = START + 50;
	// At START + 50 only the entry due at START + 10 arrives; the one due at START + 1000 stays.
	EXPECT_EQ( 1, pf::LocalNotificationsImpl::deliverAtLaunch() );
	EXPECT_EQ( (std::vector<std::string>{"tab\tname"}), gListener.events );
	EXPECT_EQ( (std::vector<std::string>{"later=later"}), scheduled() );
}

TEST_F( LocalNotificationsTest, NamelessAndDamagedEntriesAreHandledApart )
{
	pf::LocalNotifications().addListener( &gListener );
	std::string header = std::string( pf::NotificationStore::HEADER ) + "\n";
	// Fire times are START plus 1, 2 and 3.5 seconds; the malformed line, the bad %zz escape and
	// the NaN time are dropped, while the nameless entry is kept.
	m_folder.write( pf::NotificationStore::FILE_NAME, header +
		"1800000001.000\t0\t1\t\tno name\n"
		"not a line\n"
		"1800000002.000\t1\t1\tbroken%zz\tx\n"
		"nan\t1\t1\tnan\tx\n"
		"1800000003.500\t1\t1\tnamed\tkept\n" );
	pf::LocalNotificationsImpl::deliverAtLaunch();

	EXPECT_EQ( (std::vector<std::string>{"=no name", "named=kept"}), scheduled() );
	EXPECT_FALSE( pf::LocalNotifications().removeNotification("") );

	gTime = START + 10;
	// Both kept entries are due and counted, but only the named one reaches the listener.
	EXPECT_EQ( 2, pf::LocalNotificationsImpl::deliverDue() );
	EXPECT_EQ( (std::vector<std::string>{"named"}), gListener.events );

	// a file that is not ours holds nothing
	m_folder.write( pf::NotificationStore::FILE_NAME, "something else\n1800000003.500\t1\t1\tnamed\tkept\n" );
	EXPECT_TRUE( scheduled().empty() );
}

TEST_F( LocalNotificationsTest, FailedSaveIsReportedAndBadTimesRefused )
{
	pf::LocalNotifications notifications;
	EXPECT_FALSE( notifications.addNotificationAfter("e", std::numeric_limits<float>::infinity(), "t") );
	EXPECT_FALSE( notifications.addNotificationAfter("e", std::numeric_limits<float>::quiet_NaN(), "t") );
	{
		AppDataRoot missing( m_folder.file("no/such/folder") );
		// Inside this block the data root is a folder that does not exist, so saving fails and the
		// add reports false.
		EXPECT_FALSE( notifications.addNotificationAfter("e", 10, "t") );
	}
	EXPECT_TRUE( scheduled().empty() );
}


} // namespace
