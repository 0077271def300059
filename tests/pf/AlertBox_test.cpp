/*
 * Tests pf::AlertBox by installing ScriptedPrompt through AlertBoxImpl::setButtonPrompt, so that
 * show asks it instead of the window system. The prompt records the title, message and button
 * labels and returns the index set in sm_press. The fixture installs it before each test and
 * removes it afterwards. The cases fix which buttons each type shows, which code each press
 * returns, when the listener is told, and that nothing is shown without a display.
 */
#include <pf/AlertBox.h>
#include <pf/AlertBoxListener.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>


namespace
{


// The scripted stand-in for the window system: presses the button at
// sm_press and remembers what was shown.
struct ScriptedPrompt
{
	// This is the index that prompt returns. Each test sets it before calling show, because these
	// statics outlive a single test.
	static int							sm_press;
	static std::string					sm_title;
	static std::string					sm_message;
	static std::vector<std::string>		sm_buttons;

	static int prompt( const lang::String& title, const lang::String& message, const char* const* buttons, int count )
	{
		sm_title = title.c_str();
		sm_message = message.c_str();
		sm_buttons.assign( buttons, buttons + count );
		return sm_press;
	}
};

int							ScriptedPrompt::sm_press = 0;
std::string					ScriptedPrompt::sm_title;
std::string					ScriptedPrompt::sm_message;
std::vector<std::string>	ScriptedPrompt::sm_buttons;

struct RecordingListener : pf::AlertBoxListener
{
	std::vector<int>	results;
	pf::AlertBox*		box = nullptr;

	void alertBoxClosed( pf::AlertBox* alertBox, int result ) override
	{
		box = alertBox;
		results.push_back( result );
	}
};

class AlertBoxTest : public ::testing::Test
{
protected:
	void SetUp() override		{pf::AlertBoxImpl::setButtonPrompt( ScriptedPrompt::prompt );}
	void TearDown() override	{pf::AlertBoxImpl::setButtonPrompt( nullptr );}
};


TEST_F( AlertBoxTest, EachTypeShowsItsButtonsAndMapsThePressedOne )
{
	struct Case { int type; std::vector<std::string> buttons; std::vector<int> results; };
	// results: pressing button 0, 1, 2, and closing without a button
	const Case cases[] =
	{
		{ 0, {"Ok"}, {1, 1, 1, 1} },
		{ 1, {"Ok", "Cancel"}, {1, 2, 2, 2} },
		{ 2, {"Abort", "Retry", "Ignore"}, {3, 4, 5, 5} },
		{ 3, {"Yes", "No"}, {6, 7, 7, 7} },
		{ 4, {"Retry", "Cancel"}, {4, 2, 2, 2} },
		// unknown types get the single button instead of an alert that cannot close
		{ 5, {"Ok"}, {1, 1, 1, 1} },
		{ -1, {"Ok"}, {1, 1, 1, 1} },
	};
	pf::AlertBox box;
	for ( const Case& c : cases )
	{
		const int presses[] = { 0, 1, 2, 3 };
		for ( int i = 0 ; i < 4 ; ++i )
		{
			SCOPED_TRACE( testing::Message() << "type " << c.type << " press " << presses[i] );
			ScriptedPrompt::sm_press = presses[i];
			// Press 3 lies beyond every type's button list and yields the code of that type's last
			// button, as do other presses past the end.
			EXPECT_EQ( c.results[i], box.show("Title", "Message", c.type, nullptr) );
			EXPECT_EQ( c.buttons, ScriptedPrompt::sm_buttons );
		}
	}
	EXPECT_EQ( "Title", ScriptedPrompt::sm_title );
	EXPECT_EQ( "Message", ScriptedPrompt::sm_message );
}

TEST_F( AlertBoxTest, ListenerHearsTheReturnedCodeOnlyWhenShown )
{
	pf::AlertBox box;
	RecordingListener listener;
	ScriptedPrompt::sm_press = 1;
	// Index 1 of the yes/no alert gives 7, the code for No, and the listener receives the same
	// code with the box's address.
	EXPECT_EQ( 7, box.show("t", "m", pf::AlertBox::TYPE_YES_NO, &listener) );
	EXPECT_EQ( std::vector<int>{7}, listener.results );
	EXPECT_EQ( &box, listener.box );

	ScriptedPrompt::sm_press = -1;
	// A prompt result of -1 is returned unchanged, and the listener is not called.
	EXPECT_EQ( -1, box.show("t", "m", pf::AlertBox::TYPE_YES_NO, &listener) );
	EXPECT_EQ( std::vector<int>{7}, listener.results );
}

TEST( AlertBoxSystemTest, NoDisplayMeansNoAlert )
{
	// No scripted prompt is installed in this test, so clearing both display variables makes the
	// real path report that it could not show the alert.
	unsetenv( "DISPLAY" );
	unsetenv( "WAYLAND_DISPLAY" );
	RecordingListener listener;
	EXPECT_EQ( pf::AlertBox::RESULT_NOT_SHOWN, pf::AlertBox().show("t", "m", 0, &listener) );
	EXPECT_TRUE( listener.results.empty() );
}


} // namespace
