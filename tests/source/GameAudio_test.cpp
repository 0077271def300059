/*
 * Starts the game with a script that creates an audio output at start-up, then checks how that
 * output is set up and driven. It covers clip limits per track, the master volume following the
 * saved setting and the volume keys, and activation starting the output only when the settings
 * enable sound. The driver is switched to a silent one before any OpenAL call, and each test first
 * asserts that switch worked.
 */
#include "GameAppTestBed.h"
#include <audio/AudioClip.h>
#include <audio/AudioOutput.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <vector>


namespace
{


/** OpenAL reads its settings once, at its first call: the silent driver, no user files. */
const bool SILENT_DRIVER = setenv( "ALSOFT_DRIVERS", "null", 1 ) == 0 && setenv( "ALSOFT_CONF", "/dev/null", 1 ) == 0;

// Defines createStartUpAssets, which start-up calls, to make the output; the tests append their
// settings after it.
const char* const WITH_OUTPUT = "function createStartUpAssets() _G.res.createAudioOutput(2, 16, 44100) end\n";

audio::AudioOutput* outputOf( GameApp* app )
{
	return app->resources()->getResources()->getAudioOutput();
}


} // namespace


// Start-up limits how many clips may play or wait on the first five tracks.
TEST( GameAudioTest, StartUpAssetsLimitTheClipsPerTrack )
{
	ASSERT_TRUE( SILENT_DRIVER );
	GameAppTestBed bed;
	bed.packMainScript( WITH_OUTPUT );
	GameApp* app = bed.start();
	audio::AudioOutput* output = outputOf( app );
	ASSERT_NE( nullptr, output );
	ASSERT_TRUE( app->activateAudio(true) );
	// 8820 samples of one constant value; the length passed is samples.size() * 2, the byte count
	// for 16-bit samples.
	std::vector<int16_t> samples( 2 * 4410, 1000 );
	lang::Ptr<audio::AudioClip> clip = new audio::AudioClip( nullptr, samples.data(), int(samples.size() * 2), {2, 16, 44100} );

	// The number of clips each of tracks 0 to 4 accepts; one more on each must be refused with -1.
	const int limits[] = {16, 4, 6, 3, 3};
	for ( int track = 0; track < 5; ++track )
	{
		for ( int i = 0; i < limits[track]; ++i )
			EXPECT_LE( 0, output->playClip(clip, 1.0f, true, track) ) << "track " << track << " clip " << i;
		EXPECT_EQ( -1, output->playClip(clip, 1.0f, true, track) ) << "track " << track;
	}
	for ( int i = 0; i < 20; ++i )
		EXPECT_LE( 0, output->playClip(clip, 1.0f, true, 5) ) << "track 5 has no limit";
	// Stops the clips and the output so nothing keeps playing into the next test.
	output->stopClips();
	app->activateAudio( false );
}

TEST( GameAudioTest, VolumeKeysStepTheOutputsMasterVolume )
{
	ASSERT_TRUE( SILENT_DRIVER );
	GameAppTestBed bed;
	bed.packMainScript( std::string(WITH_OUTPUT) + "settings.volume = 0.95\n" );
	GameApp* app = bed.start();
	// The saved 0.95 becomes the master volume at start; up then stops at 1.0 and down gives 0.9.
	EXPECT_NEAR( 0.95f, outputOf(app)->getMasterVolume(), 1e-6f ) << "the saved volume at start";
	app->keyDown( framework::App::KEY_VOLUME_UP );
	bed.frame();
	EXPECT_NEAR( 1.0f, outputOf(app)->getMasterVolume(), 1e-6f );
	EXPECT_NEAR( 1.0f, bed.game()->getTable("settings").getNumber("volume"), 1e-6f );
	app->keyDown( framework::App::KEY_VOLUME_DOWN );
	bed.frame();
	EXPECT_NEAR( 0.9f, outputOf(app)->getMasterVolume(), 1e-6f );
}

TEST( GameAudioTest, ActivationStartsTheOutputOnlyWhenTheSettingsAllowSound )
{
	ASSERT_TRUE( SILENT_DRIVER );
	for ( bool enabled : {true, false} )
	{
		GameAppTestBed bed;
		bed.packMainScript( std::string(WITH_OUTPUT) + "settings.audioEnabled = " + (enabled ? "true" : "false") + "\n" );
		GameApp* app = bed.start();
		EXPECT_TRUE( app->activateAudio(true) );
		EXPECT_EQ( enabled, outputOf(app)->isStarted() );
		EXPECT_TRUE( app->activateAudio(false) );
		EXPECT_FALSE( outputOf(app)->isStarted() );
	}
}
