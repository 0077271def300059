/*
 * Drives MyEAGLViewController with fake touch events and checks what reaches the application. Each
 * touch's point, turned by the context's orientation, lands in the application's touch list. Only
 * the first finger of a gesture moves the cursor and holds the left-button key, which appears as
 * 57 in the expected texts. NotingApp writes each cursor and key call into one line that takeCalls
 * hands over and empties. Before each test the fixture gives the controller its 768x1024 fake
 * context.
 */
#include <framework/iphone/MyEAGLViewController.h>
#include <framework/App.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <FakeContext.h>
#include <FakeOSInterface.h>


using framework::App;
using framework::MyEAGLViewController;


namespace
{


/** Notes the cursor and touch-key calls in one line. */
class NotingApp :
	public App
{
public:
	std::string	calls;

	explicit NotingApp( framework::OSInterface* os ) : App(os) {}
	void update( float, gr::Context*, int ) override {}
	void mouseMove( int x, int y ) override	{note( "move " + std::to_string(x) + "," + std::to_string(y) );}
	void keyDown( KeyType key ) override	{note( "down " + std::to_string(key) );}
	void keyUp( KeyType key ) override		{note( "up " + std::to_string(key) );}

	std::string touchList() const
	{
		std::string text;
		for ( const framework::TouchEvent& t : touches() )
			text += ( text.empty() ? "" : " " ) + std::to_string(t.id) + ":" + std::to_string(t.x) + "," + std::to_string(t.y);
		return text;
	}

	std::string takeCalls()
	{
		std::string text = calls;
		calls.clear();
		return text;
	}

private:
	void note( const std::string& call )	{calls += ( calls.empty() ? "" : " " ) + call;}
};


class ViewControllerTest :
	public ::testing::Test
{
protected:
	FakeOSInterface			os;
	NotingApp				app{ &os };
	FakeContext				context{ 768, 1024, 0 };
	MyEAGLViewController	controller;

	// The context's size and orientation are what the point mapping works from.
	void SetUp() override	{controller.setQo3dContext( &context );}

	void began( intptr_t id, float x, float y )	{MyEAGLViewController::Touch t = {id, x, y}; controller.touchesBegan( &t, 1 );}
	void moved( intptr_t id, float x, float y )	{MyEAGLViewController::Touch t = {id, x, y}; controller.touchesMoved( &t, 1 );}
	void ended( intptr_t id, float x, float y )	{MyEAGLViewController::Touch t = {id, x, y}; controller.touchesEnded( &t, 1 );}
};


} // namespace


TEST_F( ViewControllerTest, PointsMapByOrientationTruncatedFirst )
{
	// view point (10.7, 20.2) on a 768x1024 view; width and height swap in 1 and 3
	const struct { int orientation; const char* touch; } cases[] =
	{
		{ 0, "1:10,20" }, { 1, "1:20,758" }, { 2, "1:758,1004" }, { 3, "1:1004,10" }, { 9, "1:10,20" },
	};
	// Truncation comes before the turn, so (10.7, 20.2) becomes (10, 20). Orientation 1 then gives
	// (20, 768 - 10), 2 gives (768 - 10, 1024 - 20) and 3 gives (1024 - 20, 10), while the unknown
	// 9 maps as 0 does.
	for ( const auto& c : cases )
	{
		context.setOrientation( gr::Context::OrientationType(c.orientation) );
		began( 1, 10.7f, 20.2f );
		EXPECT_EQ( c.touch, app.touchList() ) << c.orientation;
		ended( 1, 10.7f, 20.2f );
		// Ending the finger and dropping the noted calls leaves the next case with a fresh first
		// finger and an empty line.
		app.takeCalls();
	}
}

TEST_F( ViewControllerTest, FirstFingerDrivesCursorAndTouchKey )
{
	began( 1, 10, 10 );
	EXPECT_EQ( "move 10,10 down 57", app.takeCalls() );
	EXPECT_TRUE( app.isKeyDown(App::KEY_LBUTTON) );

	began( 2, 50, 50 );
	moved( 2, 60, 60 );
	EXPECT_EQ( "", app.takeCalls() ) << "a second finger moves no cursor";
	EXPECT_EQ( "1:10,10 2:60,60", app.touchList() );

	moved( 1, 11, 12 );
	EXPECT_EQ( "move 11,12", app.takeCalls() ) << "the key is held already";

	// Ending the first finger moves the cursor to its last point before the key is released.
	ended( 1, 13, 14 );
	EXPECT_EQ( "move 13,14 up 57", app.takeCalls() );
	EXPECT_FALSE( app.isKeyDown(App::KEY_LBUTTON) );

	moved( 2, 70, 70 );
	ended( 2, 70, 70 );
	EXPECT_EQ( "", app.takeCalls() ) << "the second finger does not take over";
	EXPECT_EQ( "", app.touchList() );

	began( 3, 5, 6 );
	EXPECT_EQ( "move 5,6 down 57", app.takeCalls() ) << "a new gesture has a new first finger";
}

TEST_F( ViewControllerTest, CancelMakesTheSameCallsAsEnd )
{
	std::string afterEnd;
	std::string afterCancel;
	for ( bool cancel : { false, true } )
	{
		MyEAGLViewController::Touch fingers[] = { {1, 10, 10}, {2, 20, 20} };
		controller.touchesBegan( fingers, 2 );
		if ( cancel )
			controller.touchesCancelled( fingers, 2 );
		else
			controller.touchesEnded( fingers, 2 );
		( cancel ? afterCancel : afterEnd ) = app.takeCalls() + " | " + app.touchList();
	}
	// Two fingers in one event give one press and one release, both at the first finger's point,
	// and leave no touches behind.
	EXPECT_EQ( "move 10,10 down 57 move 10,10 up 57 | ", afterEnd );
	EXPECT_EQ( afterEnd, afterCancel );
}

TEST_F( ViewControllerTest, ResetForgetsTheFirstFingerOnly )
{
	began( 1, 10, 10 );
	app.activate( false );		// what stopping the frame timer does to the application
	// Finger 1 is still ended below, but after the reset it no longer counts as the first finger,
	// so finger 2 becomes the new one.
	controller.resetTouches();
	app.takeCalls();

	ended( 1, 10, 10 );
	EXPECT_EQ( "", app.takeCalls() ) << "the former first finger releases nothing";

	began( 2, 20, 20 );
	EXPECT_EQ( "move 20,20 down 57", app.takeCalls() );
}

TEST_F( ViewControllerTest, SeveralTouchesOfOneEventInOrder )
{
	MyEAGLViewController::Touch both[] = { {1, 1, 1}, {2, 2, 2} };
	controller.touchesBegan( both, 2 );
	EXPECT_EQ( "1:1,1 2:2,2", app.touchList() );
	EXPECT_EQ( "move 1,1 down 57", app.takeCalls() );
	controller.touchesEnded( both, 2 );
	EXPECT_EQ( "", app.touchList() );
	EXPECT_EQ( "move 1,1 up 57", app.takeCalls() );
}

TEST( ViewController, TouchesWithoutApplicationAreDropped )
{
	MyEAGLViewController controller;
	MyEAGLViewController::Touch t = { 1, 1, 1 };
	// With no application at all, App::get() stays null and the touches are dropped instead of
	// forwarded.
	controller.touchesBegan( &t, 1 );
	controller.touchesEnded( &t, 1 );
	EXPECT_EQ( nullptr, App::get() );
}
