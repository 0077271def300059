/*
 * Exercises framework::App alone over FakeOSInterface: the touch list, resetting keys and touches
 * on activation, the key name table, the singleton's lifetime, quit, path building and
 * Configuration defaults. EmptyApp's update does nothing, so only the base class's behaviour is
 * checked. touchList flattens the touch list to text so a whole list compares in one expectation.
 */
#include <framework/App.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <io/IOException.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <FakeOSInterface.h>
#include <TempFolder.h>


using framework::App;
using framework::TouchEvent;


namespace
{


// The smallest concrete App: update is required and does nothing.
class EmptyApp :
	public App
{
public:
	explicit EmptyApp( framework::OSInterface* os ) : App(os) {}
	void update( float, gr::Context*, int ) override {}
};

/** The touch list as "id:x,y" items, so a whole list compares in one line. */
std::string touchList( const App& app )
{
	// Each item ends with a space, e.g. "1:2,3 ". An empty list gives "".
	std::string text;
	for ( const TouchEvent& t : app.touches() )
		text += std::to_string(t.id) + ":" + std::to_string(t.x) + "," + std::to_string(t.y) + " ";
	return text;
}

struct TouchStep
{
	char		kind;	// 'b' began, 'm' moved, 'e' ended
	// Brace order is id, x, y: {1,9,9} prints as "1:9,9".
	TouchEvent	touch;
};

struct TouchScript
{
	const char*				name;
	std::vector<TouchStep>	steps;
	const char*				expected;
};


} // namespace


TEST( App, TouchListFollowsBeganMovedEndedByFirstMatchingId )
{
	// Duplicate ids: a move or end applies to the first match only, so ending id 1 removes 1:0,0
	// and keeps 1:5,5. Unknown ids are ignored. Removing the middle touch keeps the others' order.
	const TouchScript scripts[] =
	{
		{ "same id twice: move and end hit the first",
		  { {'b',{1,0,0}}, {'b',{1,5,5}}, {'m',{1,9,9}} }, "1:9,9 1:5,5 " },
		{ "same id twice, then one end",
		  { {'b',{1,0,0}}, {'b',{1,5,5}}, {'e',{1,0,0}} }, "1:5,5 " },
		{ "unknown id changes nothing",
		  { {'b',{1,2,3}}, {'m',{7,9,9}}, {'e',{8,0,0}} }, "1:2,3 " },
		{ "ending the middle keeps the order of the others",
		  { {'b',{1,1,1}}, {'b',{2,2,2}}, {'b',{3,3,3}}, {'e',{2,0,0}} }, "1:1,1 3:3,3 " },
	};
	FakeOSInterface os;
	for ( const TouchScript& script : scripts )
	{
		// A new application for each script, so touches never carry over between scripts.
		EmptyApp app( &os );
		for ( const TouchStep& step : script.steps )
		{
			if ( step.kind == 'b' ) app.touchBegan( step.touch );
			if ( step.kind == 'm' ) app.touchMoved( step.touch );
			if ( step.kind == 'e' ) app.touchEnded( step.touch );
		}
		EXPECT_EQ( script.expected, touchList(app) ) << script.name;
	}
}

TEST( App, ActivationEitherWayReleasesKeysAndForgetsTouches )
{
	FakeOSInterface os;
	for ( bool active : { false, true } )
	{
		EmptyApp app( &os );
		// Every key pressed and one touch begun, so activate(false) and activate(true) must each
		// clear both.
		for ( int key = 0 ; key < App::KEY_COUNT ; ++key )
			app.setKeyDown( App::KeyType(key), true );
		app.touchBegan( TouchEvent(1, 2, 3) );

		app.activate( active );

		for ( int key = 0 ; key < App::KEY_COUNT ; ++key )
			EXPECT_FALSE( app.isKeyDown(App::KeyType(key)) ) << key;
		EXPECT_EQ( 0, app.touches().size() );
		EXPECT_TRUE( app.activateAudio(active) );
	}
}

TEST( App, KeyNamesOfTheTable )
{
	const struct { int code; const char* name; } keys[] =
	{
		{ 0, "NONE" }, { 1, "A" }, { 26, "Z" }, { 40, "ESCAPE" }, { 52, "F12" }, { 57, "LBUTTON" },
		{ 60, "0" }, { 69, "9" }, { 82, "VOLUME_UP" }, { 86, "KEY_BACK" }, { 88, "KEY_ALT" },
	};
	for ( const auto& key : keys )
		EXPECT_STREQ( key.name, App::toString(App::KeyType(key.code)) ) << key.code;
	// The entry after KEY_ALT (88) is expected to be null.
	EXPECT_EQ( nullptr, framework::s_keysz[89] );
	EXPECT_EQ( 57, App::KEY_LBUTTON );
}

TEST( App, SingletonLivesFromConstructionToDeleteApp )
{
	TempFolder folder;
	FakeOSInterface os;
	// No App exists before construction. Constructing one makes it the App::get() singleton.
	EXPECT_FALSE( App::initialized() );
	App* app = new EmptyApp( &os );
	EXPECT_EQ( app, App::get() );

	io::AppDataOutputStream::setRootPath( folder.path().c_str() );
	io::AppDataInputStream::setRootPath( folder.path().c_str() );
	folder.write( "f.txt", "x" );
	// deleteApp is expected to clear both stream root paths, so a name that resolved into the
	// folder now throws IOException.
	App::deleteApp();

	EXPECT_EQ( nullptr, App::get() );
	EXPECT_FALSE( App::initialized() );
	// the roots are empty again: the name no longer resolves into the folder
	EXPECT_THROW( io::AppDataInputStream("f.txt"), io::IOException );
	// A second deleteApp with no application left must not fail.
	App::deleteApp();
}

TEST( App, QuitKeepsTheFlagAndRecordsTheCode )
{
	FakeOSInterface os;
	EmptyApp app( &os );
	EXPECT_FALSE( app.quitRequested() );
	app.quit( 3 );
	EXPECT_TRUE( app.quitRequested() );
	EXPECT_EQ( 3, app.exitCode() );
}

TEST( App, PathJoinsDefaultDataPathDataPathAndName )
{
	const struct { const char* base; const char* data; const char* name; const char* expected; } cases[] =
	{
		{ "/opt/game", "data_ipad", "scripts/gamelogic.lua", "/opt/game/data_ipad/scripts/gamelogic.lua" },
		{ "/opt/game/", "./data_ipad/", "/images/a.png", "/opt/game/data_ipad/images/a.png" },
		{ "", "data_ipad", "levels/../fonts/f.dat", "data_ipad/fonts/f.dat" },
		{ "/opt/game", "", "a.txt", "/opt/game/a.txt" },
	};
	for ( const auto& c : cases )
	{
		FakeOSInterface os( c.base );
		EmptyApp app( &os );
		app.setDataPath( c.data );
		EXPECT_STREQ( c.expected, app.path(c.name).c_str() ) << c.base << " + " << c.data << " + " << c.name;
	}
}

TEST( App, FreshConfigurationHasItsDefaults )
{
	App::Configuration config;
	EXPECT_EQ( 16, config.bits );
	EXPECT_TRUE( config.fullscreen );
	EXPECT_TRUE( config.showCursor );
	EXPECT_EQ( 1, config.idleTime );
	EXPECT_EQ( 60, config.framerate );
	// Summing the fields checks that all four are zero in one expectation.
	EXPECT_EQ( 0, config.width + config.height + config.iconResourceID + config.orientation );
	EXPECT_FALSE( config.depthbuffer || config.stencilbuffer || config.captureMouse
		|| config.debugMemoryAllocs || config.singleton );
	EXPECT_EQ( nullptr, config.usedShaders );
	EXPECT_EQ( nullptr, config.usedParticles );
	EXPECT_EQ( 0, config.name.length() + config.dbusInterface.length() + config.publisher.length()
		+ config.product.length() + config.renderer.size() );
}
