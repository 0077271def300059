/*
 * Drives the script-side notification functions against a clock the test controls. NotificationBed
 * makes a game object from a settings file, installs testClock as the notification clock, and
 * loads callbacks that append 'kind:name;' to the script global heard. Each test schedules
 * entries, moves time on with passSeconds (which asks for due deliveries) and then reads heard.
 * The clock is static, so each bed resets it when made and unhooks it when destroyed.
 */
#include <GameLua.h>
#include <pf/AppSettingsImpl.h>
#include <pf/LocalNotificationsImpl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include "GameTestBed.h"


namespace
{


// Seconds on the fake clock, shared by every bed: each constructor sets it back to 1.8e9 and only
// passSeconds moves it.
double	gTime = 1.8e9;
double	testClock()			{return gTime;}

/** A game object whose scripts keep what the notification callbacks heard in "heard". */
struct NotificationBed
{
	GameTestBed		bed;

	// The default settings turn notifications on. With '' or 'notifications=false\n',
	// addNotificationAfter returns false and nothing is scheduled.
	explicit NotificationBed( const char* settings = "notifications=true\n" )
	{
		// No desktop: nothing is shown, the listeners still hear everything.
		unsetenv( "DBUS_SESSION_BUS_ADDRESS" );
		unsetenv( "DISPLAY" );
		gTime = 1.8e9;
		pf::LocalNotificationsImpl::setClock( testClock );
		bed.folder.write( pf::AppSettingsImpl::FILE_NAME, settings );
		bed.make();
		// Scripts reach library functions through _G, so tostring is copied in for eval.
		// calculatePlaytime is called at shutdown (see the services tests), and the empty one
		// gives that call nothing to fail on. heard starts empty so tests can compare whole
		// strings.
		bed.run( "tostring = _G.tostring\n"
			"function calculatePlaytime() end\n"
			"heard = ''\n"
			"function onReminder(name) heard = heard .. 'reminder:' .. name .. ';' end\n"
			"function onOther(name) heard = heard .. 'other:' .. name .. ';' end\n" );
		// Comes after the scripts are loaded, so a delivery at launch finds the callback functions
		// defined.
		pf::LocalNotificationsImpl::deliverAtLaunch();
	}

	~NotificationBed()
	{
		// Unhooks testClock so a later test in the same process does not read gTime.
		pf::LocalNotificationsImpl::setClock( nullptr );
	}

	std::string	eval( const char* expr )
	{
		// Wrapping the expression in tostring makes a boolean come back as 'true' or 'false'; for
		// example, removeNotification('never') gives "false".
		std::string text = std::string( "result = tostring(" ) + expr + ")";
		bed.run( text.c_str() );
		return bed.game->getString( "result" ).c_str();
	}

	std::string	heard()				{return bed.game->getString( "heard" ).c_str();}

	/** Moves the clock on and hands out what came due. */
	void	passSeconds( double seconds )
	{
		gTime += seconds;
		// Only what is due by the new time is handed out. From 1.8e9, passSeconds(61) delivers an
		// entry 30 s ahead but not one 120 s ahead.
		pf::LocalNotificationsImpl::deliverDue();
	}
};


} // namespace


TEST( GameNotificationsTest, ScheduledFromAScriptTheyCallTheNamedFunctionWithTheEventName )
{
	NotificationBed t;
	EXPECT_EQ( "true", t.eval("addNotificationAfter('energy', 60, 'Your energy is full')") );
	// This uses the same event name as the line above, so the 120 s entry replaces the 60 s one.
	EXPECT_EQ( "true", t.eval("addNotificationAfter('energy', 120, 'later')") );
	EXPECT_EQ( "true", t.eval("addNotificationAfter('bonus', 30, 'Bonus')") );
	t.bed.run( "setNotificationCallback('onReminder')" );

	// After 61 s, bonus (at 30 s) is due but the replacing energy (at 120 s) is not.
	t.passSeconds( 61 );
	EXPECT_EQ( "reminder:bonus;", t.heard() ) << "the later 'energy' replaced the first";
	t.bed.run( "setNotificationCallback('onOther')" );
	// The total is now 121 s, which passes energy at 120 s. It goes to onOther, the name set last,
	// so the callback is chosen at delivery rather than at scheduling.
	t.passSeconds( 60 );
	EXPECT_EQ( "reminder:bonus;other:energy;", t.heard() ) << "the event name, not the text, and the latest callback";
}

TEST( GameNotificationsTest, RemovalAndWhatCallsNothing )
{
	NotificationBed t;
	// Removing an unknown name gives false. Removing 'a' twice gives true, then false.
	EXPECT_EQ( "false", t.eval("removeNotification('never')") );
	t.bed.run( "addNotificationAfter('a', 10, 'A') addNotificationAfter('b', 10, 'B') addNotificationAfter('c', 10, 'C')" );
	EXPECT_EQ( "true", t.eval("removeNotification('a')") );
	EXPECT_EQ( "false", t.eval("removeNotification('a')") );

	// Before any callback name, and after an empty one, nothing is called.
	t.passSeconds( 11 );
	EXPECT_EQ( "", t.heard() );
	// The empty name undoes onReminder, so d comes due with no function to call.
	t.bed.run( "addNotificationAfter('d', 10, 'D') setNotificationCallback('onReminder') setNotificationCallback('')" );
	t.passSeconds( 11 );
	EXPECT_EQ( "", t.heard() );

	t.bed.run( "setNotificationCallback('onReminder') addNotificationAfter('e', 10, 'E') addNotificationAfter('f', 10, 'F')" );
	// removeAllNotifications drops e and f before they come due, even with a callback set.
	t.bed.run( "removeAllNotifications()" );
	t.passSeconds( 11 );
	EXPECT_EQ( "", t.heard() );
}

TEST( GameNotificationsTest, NothingIsScheduledWithoutTheSetting )
{
	// Each pass gets its own bed: one with no settings at all, one with notifications switched
	// off.
	for ( const char* settings : {"", "notifications=false\n"} )
	{
		NotificationBed t( settings );
		t.bed.run( "setNotificationCallback('onReminder')" );
		EXPECT_EQ( "false", t.eval("addNotificationAfter('energy', 1, 'x')") ) << settings;
		t.passSeconds( 2 );
		EXPECT_EQ( "", t.heard() ) << settings;
	}
}

// Delivery comes from the platform, outside the frame: a missing or failing callback is
// reported and the delivery goes on.
TEST( GameNotificationsTest, AFailingCallbackIsReportedAndDropped )
{
	NotificationBed t;
	t.bed.run( "function broken(name) _G.error('broken ' .. name) end\n"
		"setNotificationCallback('broken') addNotificationAfter('x', 1, 'X')" );
	testing::internal::CaptureStderr();
	// x was scheduled 1 s ahead, so 2 s delivers it to broken. Its Lua error text 'broken x'
	// carries the event name.
	t.passSeconds( 2 );
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE( std::string::npos, err.find("Notification callback broken failed:") ) << err;
	EXPECT_NE( std::string::npos, err.find("broken x") ) << err;

	// A callback name with no function behind it is reported the same way, under its own name.
	t.bed.run( "setNotificationCallback('missing') addNotificationAfter('y', 1, 'Y')" );
	testing::internal::CaptureStderr();
	t.passSeconds( 2 );
	err = testing::internal::GetCapturedStderr();
	EXPECT_NE( std::string::npos, err.find("Notification callback missing failed:") ) << err;
}
