// The demo game in-process on its built data folder, driven as the shell drives it. OpenAL's
// wave driver writes what it plays, in real time, into a file whose loudness is measured.
#include "GameAppTestBed.h"
#include <GameRatingPrompt.h>
#include <pf/AlertBox.h>
#include <WaveDriver.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>


namespace
{


const int RATE = 44100;

/** A level a listener hears; the music plays at several thousand, silence is 0. */
const double AUDIBLE_RMS = 300;

/** Stereo frames the wave driver has written so far. */
size_t framesWritten( const WaveDriver& wave )
{
	return wave.leftChannel().size();
}

/** The loudness of the left channel over frames [from, to). */
double loudness( const WaveDriver& wave, size_t from, size_t to )
{
	const std::vector<int16_t> left = wave.leftChannel();
	double sum = 0;
	size_t n = 0;
	for ( size_t f = from ; f < to && f < left.size() ; ++f, ++n )
		sum += double(left[f]) * left[f];
	return n ? sqrt( sum / n ) : 0;
}

/** Runs frames at about the game's rate until the test holds; false after a minute without. */
bool framesUntil( GameAppTestBed& bed, bool runFrames, const std::function<bool()>& done )
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 60 );
	while ( !done() )
	{
		if ( std::chrono::steady_clock::now() > deadline )
			return false;
		if ( runFrames )
			bed.frame();
		usleep( 16000 );
	}
	return true;
}

/** OpenAL reads its settings once, at its first call: every game of this program writes its sound there. */
const WaveDriver& waveDriver()
{
	static WaveDriver driver;
	return driver;
}
const WaveDriver& WAVE = waveDriver();

/** The demo's built data folder in place of the bed's own, its key file included. */
void useDemoData( GameAppTestBed& bed )
{
	const std::filesystem::path built = std::string( QO_GAME_DATA_PARENT ) + "/data_ipad";
	std::filesystem::remove_all( bed.dataFolder() );
	std::filesystem::create_directories( bed.dataFolder() );
	for ( const auto& entry : std::filesystem::directory_iterator(built) )
		std::filesystem::create_symlink( entry.path(), bed.dataFolder() + "/" + entry.path().filename().string() );
}


} // namespace


// As when the window loses the focus and gets it back.
TEST( DemoInProcessTest, TheMusicComesBackWithinASecondOfTheGameResuming )
{
	const WaveDriver& wave = WAVE;
	GameAppTestBed bed;
	useDemoData( bed );
	GameApp* app = bed.start();
	ASSERT_NE( nullptr, app );
	ASSERT_NE( nullptr, app->game() );
	// the shell's start and every focus change: the game, then its sound
	app->activate( true );
	ASSERT_TRUE( app->activateAudio(true) );

	const size_t quarter = RATE / 4;
	auto loudNow = [&] { size_t end = framesWritten(wave); return end > quarter && loudness(wave, end - quarter, end) > AUDIBLE_RMS; };
	ASSERT_TRUE( framesUntil(bed, true, loudNow) ) << "the menu's music never played";

	// the focus goes: no frames run, and the music falls silent
	app->activate( false );
	app->activateAudio( false );
	const size_t paused = framesWritten(wave);
	ASSERT_TRUE( framesUntil(bed, false, [&] {return framesWritten(wave) > paused + RATE;}) );
	EXPECT_LT( loudness(wave, paused + RATE - quarter, paused + RATE), AUDIBLE_RMS ) << "music while paused";

	// the focus comes back: frames run again, and the music is heard within a second
	const size_t resumed = framesWritten(wave);
	app->activate( true );
	ASSERT_TRUE( app->activateAudio(true) );
	ASSERT_TRUE( framesUntil(bed, true, [&] {return framesWritten(wave) > resumed + RATE;}) );
	EXPECT_GT( loudness(wave, resumed + RATE - quarter, resumed + RATE), AUDIBLE_RMS ) << "no music a second after resuming";

	app->activateAudio( false );
}

// The wheel zooms a level, never the landscape behind the menus.
TEST( DemoInProcessTest, TheWheelLeavesTheMenusLandscapeAlone )
{
	GameAppTestBed bed;
	useDemoData( bed );
	GameApp* app = bed.start();
	ASSERT_NE( nullptr, app );
	app->activate( true );
	for ( int i = 0 ; i < 10 ; ++i )
		bed.frame();
	for ( int i = 0 ; i < 30 ; ++i )
	{
		app->mouseWheel( i < 15 ? 1 : -1 );
		bed.frame();
		ASSERT_FLOAT_EQ( 1.f, app->game()->sceneWorldScale() ) << "after " << i + 1 << " turns";
	}
	app->activate( false );
}

namespace
{


std::vector<std::string> gQuestions;

int recordQuestion( const lang::String& title, const lang::String& question )
{
	gQuestions.push_back( std::string(title.c_str()) + " | " + question.c_str() );
	return pf::AlertBox::RESULT_YES;
}


/** A click as the shell gives one: the cursor moves there, the button goes down and, a frame later, up. */
void click( GameAppTestBed& bed, int x, int y )
{
	GameApp* app = bed.app.get();
	app->mouseMove( x, y );
	app->keyDown( framework::App::KEY_LBUTTON );
	app->setKeyDown( framework::App::KEY_LBUTTON, true );
	bed.frame();
	app->keyUp( framework::App::KEY_LBUTTON );
	app->setKeyDown( framework::App::KEY_LBUTTON, false );
	bed.frame();
}

/** How level 1 opened: its start line in the game's output, and its scales a second later. */
struct Opened
{
	std::string	log;
	float		sceneScale;
	float		engineScale;
};

/** Starts the demo, runs the steps, clicks the button at x, y and tells how the level of the key opened. */
Opened openLevel( const std::function<void(GameAppTestBed&)>& steps, int x, int y, const std::string& key )
{
	GameAppTestBed bed;
	useDemoData( bed );
	GameApp* app = bed.start();
	app->activate( true );
	for ( int i = 0 ; i < 10 ; ++i )
		bed.frame();
	steps( bed );
	::testing::internal::CaptureStdout();
	click( bed, x, y );
	for ( int i = 0 ; i < 60 ; ++i )
		bed.frame();
	const std::string output = ::testing::internal::GetCapturedStdout();
	const size_t start = output.find( key + " started" );
	Opened opened = { start == std::string::npos ? output : output.substr(start, output.find('\n', start) - start),
		app->game()->sceneWorldScale(), app->worldScale() };
	app->activate( false );
	return opened;
}

/** Opens level 1 from the main menu; what the player does first is done at the level select. */
Opened openLevel1( const std::function<void(GameAppTestBed&)>& first )
{
	return openLevel( [&]( GameAppTestBed& bed ) {
		click( bed, 512, 330 );
		for ( int i = 0 ; i < 30 ; ++i )
			bed.frame();
		first( bed );
	}, 232, 330, "level1" );
}

/** Turns the wheel (up when positive, down when negative), a frame a step, then runs the frames. */
std::function<void(GameAppTestBed&)> wheel( int turns, int framesAfter )
{
	return [=]( GameAppTestBed& bed ) {
		for ( int i = 0 ; i < abs(turns) ; ++i )
		{
			bed.app->mouseWheel( turns > 0 ? 1 : -1 );
			bed.frame();
		}
		for ( int i = 0 ; i < framesAfter ; ++i )
			bed.frame();
	};
}


} // namespace


// A player who has played often enough is asked to rate the game once, in the game's
// language, and only once a frame of the game is on the screen.
TEST( DemoInProcessTest, TheRatingQuestionComesInTheGamesLanguageOverItsFrame )
{
	GameAppTestBed bed;
	useDemoData( bed );
	const std::string count = "appdata/ratingPrompt.txt";
	bed.folder.write( count, "launches 9\nfirstDay 100\nasked 0\n" );
	gQuestions.clear();
	GameRatingPrompt::setAsker( recordQuestion );
	GameApp* app = bed.start();
	ASSERT_NE( nullptr, app );
	app->activate( true );
	bed.run( "settings.language = 'de_DE'" );
	// the shell keeps the first frame back: the second is the first on the screen
	bed.frame();
	bed.frame();
	EXPECT_TRUE( gQuestions.empty() ) << "asked over an empty window";
	bed.frame();
	EXPECT_EQ( (std::vector<std::string>{"Spiel bewerten | Macht dir das Spiel Spaß? Nimmst du dir einen Moment, um es zu bewerten?"}),
		gQuestions );
	EXPECT_EQ( "launches 10\nfirstDay 100\nasked 1\n", bed.folder.read(count) );

	app->activate( false );
	app->activate( true );
	bed.frame();
	EXPECT_EQ( 1u, gQuestions.size() ) << "asked again";
	app->activate( false );
	GameRatingPrompt::setAsker( nullptr );
}


// A wheel turned over a menu, long before a button is clicked or just before (a touchpad's
// scroll on the way to it), leaves the level that opens as it opens without one.
TEST( DemoInProcessTest, AWheelTurnedOverTheMenusDoesNotZoomTheNextLevel )
{
	const Opened plain = openLevel1( wheel(0, 0) );
	ASSERT_NE( std::string::npos, plain.log.find("launcher on screen at") ) << plain.log;
	struct Case { const char* what; std::function<void(GameAppTestBed&)> first; };
	const Case cases[] = {
		{ "a second before the click", wheel(5, 60) },
		{ "just before the click", wheel(5, 0) },
		{ "down, just before the click", wheel(-5, 0) },
		{ "in a level left by the back key while it zoomed", []( GameAppTestBed& bed ) {
			click( bed, 232, 330 );
			wheel( 2, 0 )( bed );
			bed.app->keyDown( framework::App::KEY_BACK );
			bed.frame();
			bed.app->keyUp( framework::App::KEY_BACK );
			wheel( 0, 60 )( bed );
		} },
		{ "in a level left by the back key while it zoomed, and opened again at once", []( GameAppTestBed& bed ) {
			click( bed, 232, 330 );
			wheel( 2, 0 )( bed );
			bed.app->keyDown( framework::App::KEY_BACK );
			bed.frame();
			bed.app->keyUp( framework::App::KEY_BACK );
		} },
	};
	for ( const Case& c : cases )
	{
		const Opened wheeled = openLevel1( c.first );
		EXPECT_EQ( plain.log, wheeled.log ) << c.what;
		EXPECT_FLOAT_EQ( plain.sceneScale, wheeled.sceneScale ) << c.what;
		EXPECT_FLOAT_EQ( plain.engineScale, wheeled.engineScale ) << c.what;
	}
}

namespace
{


/** Level 1 played to its result with its three-star shot (content/replays); then the player's steps on the result. */
std::function<void(GameAppTestBed&)> onLevel1sResult( const std::function<void(GameAppTestBed&)>& then )
{
	return [=]( GameAppTestBed& bed ) {
		GameApp* app = bed.app.get();
		click( bed, 512, 330 );
		for ( int i = 0 ; i < 30 ; ++i )
			bed.frame();
		click( bed, 232, 330 );
		for ( int i = 0 ; i < 110 ; ++i )
			bed.frame();
		app->mouseMove( 190, 564 );
		app->keyDown( framework::App::KEY_LBUTTON );
		app->setKeyDown( framework::App::KEY_LBUTTON, true );
		wheel( 0, 6 )( bed );
		app->mouseMove( 47, 616 );
		wheel( 0, 6 )( bed );
		app->keyUp( framework::App::KEY_LBUTTON );
		app->setKeyDown( framework::App::KEY_LBUTTON, false );
		// the result saves the new best score: a minute of play is far more than the shot takes
		auto resultShown = [&] {
			return bed.game()->isTable( "highscores" ) && bed.game()->getTable( "highscores" ).isTable( "level1" );
		};
		for ( int i = 0 ; i < 3600 && !resultShown() ; ++i )
			bed.frame();
		ASSERT_TRUE( resultShown() ) << "level 1 never showed its result";
		then( bed );
	};
}


} // namespace


// A wheel turned over the result, a moment before "Retry" or "Next" is clicked, leaves the
// level that opens as it opens without one.
TEST( DemoInProcessTest, AWheelTurnedOverTheResultDoesNotZoomTheNextLevel )
{
	struct Button { const char* name; int x; const char* key; };
	const Button buttons[] = { {"Retry", 252, "level1"}, {"Next", 772, "level2"} };
	for ( const Button& b : buttons )
	{
		const Opened plain = openLevel( onLevel1sResult(wheel(0, 0)), b.x, 520, b.key );
		ASSERT_NE( std::string::npos, plain.log.find("launcher on screen at") ) << b.name << ": " << plain.log;
		for ( int turns : {5, -5} )
		{
			const Opened wheeled = openLevel( onLevel1sResult(wheel(turns, 0)), b.x, 520, b.key );
			EXPECT_EQ( plain.log, wheeled.log ) << b.name << ", " << turns << " turns";
			EXPECT_FLOAT_EQ( plain.sceneScale, wheeled.sceneScale ) << b.name << ", " << turns << " turns";
			EXPECT_FLOAT_EQ( plain.engineScale, wheeled.engineScale ) << b.name << ", " << turns << " turns";
		}
	}
}

// A level holds its scale only while a zoom begun before it runs out: then the wheel zooms it.
TEST( DemoInProcessTest, TheWheelZoomsALevelOnceItHasOpened )
{
	GameAppTestBed bed;
	useDemoData( bed );
	GameApp* app = bed.start();
	app->activate( true );
	wheel( 0, 10 )( bed );
	click( bed, 512, 330 );
	wheel( 0, 30 )( bed );
	// turned just before the click: the level opens holding its scale while that zoom runs out
	wheel( 3, 0 )( bed );
	click( bed, 232, 330 );
	wheel( 0, 60 )( bed );
	const float opened = app->game()->sceneWorldScale();
	wheel( -3, 60 )( bed );
	EXPECT_LT( app->game()->sceneWorldScale(), opened - 0.1f );
	app->activate( false );
}
