#include <pf/VideoPlayer.h>
#include <pf/VideoPlayerImpl.h>
#include <pf/VideoPlayerObserver.h>
#include <pf/PlatformLoop.h>
#include <GrTestContext.h>
#include <gtest/gtest.h>
#include <SDL.h>
#include <stdlib.h>
#include <chrono>
#include <string>
#include <thread>
#include "TempFolder.h"


namespace
{


struct CountingObserver : pf::VideoPlayerObserver
{
	int		ended = 0;
	void	videoPlayEnded() override	{++ended;}
};

/** Clips made once for the whole program by the repository's generator. */
const TempFolder& clips()
{
	static TempFolder s_folder;
	static bool s_made = false;
	if ( !s_made )
	{
		std::string command = std::string( "bash " QO_TEST_TOOLS_DIR "/gen_video_clips.sh " ) + s_folder.path();
		if ( system(command.c_str()) != 0 )
			throw std::runtime_error( "cannot make the test clips: " + command );
		s_made = true;
	}
	return s_folder;
}

/**
 * Loading the decoders alone can take seconds on a busy or instrumented machine: the
 * tests' clips get as long as a hang would take to show their first frame.
 */
const int TEST_START_TIMEOUT_MS = 120000;

class LongStartWait :
	public testing::Environment
{
	void SetUp() override	{pf::VideoPlayerImpl::setStartTimeout( TEST_START_TIMEOUT_MS );}
};

testing::Environment* const gLongStartWait = testing::AddGlobalTestEnvironment( new LongStartWait );

/** Runs the shell's loop passes until the observer hears the end, for at most two minutes. */
int pumpUntilEnded( gr::Context* context, const CountingObserver& observer )
{
	int passes = 0;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 120 );
	while ( observer.ended == 0 && std::chrono::steady_clock::now() < deadline )
	{
		pf::PlatformLoop::pump( context );
		++passes;
		std::this_thread::sleep_for( std::chrono::milliseconds(5) );
	}
	return passes;
}


TEST( VideoPlayerTest, ClipIsDrawnFullScreenAndItsEndIsToldOnce )
{
	const std::string clip = clips().file( "blue.ogv" );
	GrTestContext t( 64, 64 );
	CountingObserver observer;
	pf::VideoPlayer player;
	ASSERT_TRUE( player.playFullscreen(clip.c_str(), &observer) );
	EXPECT_EQ( 0, observer.ended ) << "never from inside the call";
	EXPECT_TRUE( pf::VideoPlayerImpl::isPlaying() );

	// the first pass shows the first frame
	pf::PlatformLoop::pump( t.context );
	EXPECT_GE( GlesTestContext::presents(), 1 );
	EXPECT_TRUE( colorNear(0xFF0000FF, t.pixel(32, 32), 24) ) << std::hex << t.pixel( 32, 32 );
	// 64x32 in a 64x64 screen: black bars above and below
	EXPECT_EQ( 0xFF000000, t.pixel(32, 4) );
	EXPECT_EQ( 0xFF000000, t.pixel(32, 60) );

	pumpUntilEnded( t.context, observer );
	EXPECT_EQ( 1, observer.ended );
	EXPECT_FALSE( pf::VideoPlayerImpl::isPlaying() );
	EXPECT_FALSE( pf::PlatformLoop::pump(t.context) ) << "nothing left that needs the loop";
	EXPECT_EQ( 1, observer.ended );
}

TEST( VideoPlayerTest, FilesWithoutVideoAreRefused )
{
	const std::string files[] = { clips().file("missing.ogv"), clips().file("text.ogv"), clips().file("audio.ogg"), clips().path() };
	for ( const std::string& file : files )
	{
		SCOPED_TRACE( file );
		CountingObserver observer;
		EXPECT_FALSE( pf::VideoPlayer().playFullscreen(file.c_str(), &observer) );
		EXPECT_FALSE( pf::VideoPlayerImpl::isPlaying() );
		EXPECT_FALSE( pf::PlatformLoop::hasClients() );
		EXPECT_EQ( 0, observer.ended );
	}
}

// A decoder that stalls without an error holds the frame thread until the start wait
// runs out, so a player waits a few seconds at most.
TEST( VideoPlayerTest, AStartWaitsAFewSecondsAtMostForTheFirstFrame )
{
	EXPECT_LE( pf::VideoPlayerImpl::START_TIMEOUT_MS, 5000 );

	// no time at all to find the first frame: a good clip counts as unplayable
	pf::VideoPlayerImpl::setStartTimeout( 0 );
	CountingObserver observer;
	EXPECT_FALSE( pf::VideoPlayer().playFullscreen(clips().file("blue.ogv").c_str(), &observer) );
	pf::VideoPlayerImpl::setStartTimeout( TEST_START_TIMEOUT_MS );
	EXPECT_FALSE( pf::VideoPlayerImpl::isPlaying() );
	EXPECT_FALSE( pf::PlatformLoop::hasClients() );
	EXPECT_EQ( 0, observer.ended );
}

TEST( VideoPlayerTest, BrokenClipEndsOnce )
{
	GrTestContext t( 32, 32 );
	CountingObserver observer;
	ASSERT_TRUE( pf::VideoPlayer().playFullscreen(clips().file("cut.ogv").c_str(), &observer) );
	pumpUntilEnded( t.context, observer );
	EXPECT_EQ( 1, observer.ended );
	EXPECT_FALSE( pf::PlatformLoop::pump(t.context) );
	EXPECT_EQ( 1, observer.ended );
}

TEST( VideoPlayerTest, KeyOrTouchEndsThePlaybackOnce )
{
	ASSERT_EQ( 0, SDL_InitSubSystem(SDL_INIT_EVENTS) );
	GrTestContext t( 32, 32 );
	const Uint32 events[] = { SDL_KEYDOWN, SDL_FINGERDOWN };
	for ( Uint32 type : events )
	{
		CountingObserver observer;
		ASSERT_TRUE( pf::VideoPlayer().playFullscreen(clips().file("blue.ogv").c_str(), &observer) );
		SDL_Event event = {};
		event.type = type;
		SDL_PushEvent( &event );
		pf::PlatformLoop::pump( t.context );
		EXPECT_EQ( 1, observer.ended );
		EXPECT_FALSE( pf::VideoPlayerImpl::isPlaying() );
	}
	SDL_QuitSubSystem( SDL_INIT_EVENTS );
}

TEST( VideoPlayerTest, NewVideoEndsTheOneThatPlays )
{
	GrTestContext t( 32, 32 );
	CountingObserver first;
	CountingObserver second;
	pf::VideoPlayer player;
	ASSERT_TRUE( player.playFullscreen(clips().file("blue.ogv").c_str(), &first) );
	ASSERT_TRUE( player.playFullscreen(clips().file("blue.ogv").c_str(), &second) );
	EXPECT_EQ( 1, first.ended );
	EXPECT_EQ( 0, second.ended );
	pumpUntilEnded( t.context, second );
	EXPECT_EQ( 1, first.ended );
	EXPECT_EQ( 1, second.ended );
}


} // namespace
