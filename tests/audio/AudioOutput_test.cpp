/*
 * Checks how AudioOutput turns a configuration into a playback format and chunk size, when it
 * refuses a configuration, and how starting, stopping, volumes and clip playback behave. It plays
 * through OpenAL's silent driver, which the static initialiser selects before any test runs. Tests
 * read state through `impl()` and the static started-output counter, so a test that leaves an
 * output started would change the counts the next test sees.
 */
#include <audio/AudioClip.h>
#include <audio/AudioOutput.h>
#include <audio/iPhone/AudioOutputImpl.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>
#include <ErrorText.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <vector>


namespace
{


/** OpenAL reads its settings once, at its first call: the silent driver, no user files. */
const bool SILENT_DRIVER = setenv( "ALSOFT_DRIVERS", "null", 1 ) == 0 && setenv( "ALSOFT_CONF", "/dev/null", 1 ) == 0;

// Four bytes per frame: two channels of 16-bit samples at 44100 frames a second.
const audio::AudioConfiguration STEREO16 = {2, 16, 44100};

// Builds a clip of `frames` stereo frames, each sample holding `value`. For example, 44100 frames
// give 88200 samples and 176400 bytes, which is one second at STEREO16.
lang::Ptr<audio::AudioClip> toneClip( int frames, int16_t value = 1000 )
{
	std::vector<int16_t> samples( frames * 2, value );
	return new audio::AudioClip( nullptr, samples.data(), int(samples.size() * 2), STEREO16 );
}


// The expected sizes are 25 ms of audio rounded up to a power of two. At 44100 Hz stereo 16-bit,
// 1102.5 frames × 4 bytes = 4410 bytes, which rounds up to 8192. At 8000 Hz stereo 8-bit, 200 × 2
// = 400 bytes, which rounds up to 512.
TEST( AudioOutput, ChunksHoldAPowerOfTwoOfAtLeast25Milliseconds )
{
	// Stops here if the environment variables could not be set, because then a real device might
	// be opened.
	ASSERT_TRUE( SILENT_DRIVER );
	struct Case
	{
		audio::AudioConfiguration	config;
		int							format;
		int							chunkBytes;
	};
	const Case CASES[] =
	{
		{{1, 8, 11025}, 0x1100, 512},
		{{1, 16, 22050}, 0x1101, 2048},
		{{2, 8, 8000}, 0x1102, 512},
		{{2, 16, 22050}, 0x1103, 4096},
		{{2, 16, 44100}, 0x1103, 8192},
		{{2, 16, 48000}, 0x1103, 8192},
		{{1, 16, 8000}, 0x1101, 512},
	};
	for ( const Case& c : CASES )
	{
		audio::AudioOutput output( c.config );
		EXPECT_EQ( c.format, output.impl()->format() ) << c.config.samplesPerSecond;
		EXPECT_EQ( c.chunkBytes, output.impl()->chunkBytes() ) << c.config.samplesPerSecond;
	}
}

// Channels are checked before bits and bits before rate. So {3, 24, 44000}, which is wrong in all
// three, reports channels, and 44000 Hz fails only once channels and bits are valid.
TEST( AudioOutput, RefusesFormatsItCannotPlay )
{
	struct Case
	{
		audio::AudioConfiguration	config;
		const char*					message;
	};
	const Case CASES[] =
	{
		{{3, 24, 44000}, "Unsupported count of channels while creating AudioOutput"},
		{{2, 24, 44000}, "Unsupported bits per sample while creating AudioOutput"},
		{{2, 16, 44000}, "Unsupported samples per second while creating AudioOutput"},
		{{0, 16, 44100}, "Unsupported count of channels while creating AudioOutput"},
	};
	for ( const Case& c : CASES )
		EXPECT_EQ( c.message, thrownMessage<lang::Exception>([&]{audio::AudioOutput output( c.config );}) );
}

// `s_outputStartedCount` counts outputs that are started now. A second `startOutput` or
// `stopOutput` does not change it, and destroying a started output takes it back down.
TEST( AudioOutput, StartsAndStopsOnce )
{
	audio::AudioOutput output( STEREO16 );
	output.stopOutput();
	EXPECT_FALSE( output.isStarted() );
	EXPECT_EQ( 0, audio::AudioOutputImpl::s_outputStartedCount );

	EXPECT_TRUE( output.startOutput() );
	EXPECT_TRUE( output.startOutput() );
	EXPECT_TRUE( output.isStarted() );
	EXPECT_EQ( 1, audio::AudioOutputImpl::s_outputStartedCount );
	{
		audio::AudioOutput second( {1, 8, 22050} );
		second.startOutput();
		EXPECT_EQ( 2, audio::AudioOutputImpl::s_outputStartedCount );
		// Lets the second output run for a while before its destructor stops it.
		lang::Thread::sleep( 30 );
	}
	EXPECT_EQ( 1, audio::AudioOutputImpl::s_outputStartedCount );
	output.stopOutput();
	output.stopOutput();
	EXPECT_FALSE( output.isStarted() );
	EXPECT_EQ( 0, audio::AudioOutputImpl::s_outputStartedCount );
}

// The master volume reads -1 until a start, and a start fills in 1 only when none was set.
TEST( AudioOutput, MasterVolumeIsTakenAtTheFirstStart )
{
	audio::AudioOutput unset( STEREO16 );
	EXPECT_EQ( -1.f, unset.getMasterVolume() );
	unset.startOutput();
	EXPECT_EQ( 1.f, unset.getMasterVolume() );
	unset.stopOutput();

	audio::AudioOutput set( STEREO16 );
	set.setMasterVolume( 0.5f );
	set.startOutput();
	EXPECT_EQ( 0.5f, set.getMasterVolume() );
	set.setMasterVolume( 0.25f );
	EXPECT_EQ( 0.25f, set.getMasterVolume() );
}

TEST( AudioOutput, PlaysOnlyWhileStartedAndKeepsItsInstancesAcrossAStop )
{
	audio::AudioOutput output( STEREO16 );
	lang::Ptr<audio::AudioClip> clip = toneClip( 44100 );
	// Returns -1 because the output has not been started.
	EXPECT_EQ( -1, output.playClip(clip, 1.f, true, 0) );

	output.startOutput();
	// With these limits the third play on track 1 below returns -1, while the first two get ids 0
	// and 1.
	output.setClipCountLimit( 1, 1 );
	const int id = output.playClip( clip, 1.f, true, 0 );
	EXPECT_EQ( 0, id );
	EXPECT_EQ( 1, output.playClip(clip, 1.f, false, 1) );
	EXPECT_EQ( -1, output.playClip(clip, 1.f, false, 1) );
	lang::Thread::sleep( 60 );
	output.stopOutput();
	// The instance is still listed after a stop, and a restart finds it again by clip.
	EXPECT_TRUE( output.isClipPlaying(id) );
	output.startOutput();
	EXPECT_TRUE( output.isClipPlaying(clip) );
	output.setTrackVolume( 0.5f, 0 );
	EXPECT_EQ( 0.5f, output.getTrackVolume(0) );
	output.stopClip( clip );
	EXPECT_FALSE( output.isClipPlaying(id) );
}

/**
 * The game thread plays, stops, re-volumes and replaces clips while the
 * output thread mixes them; run under ThreadSanitizer this shows the
 * fields both threads touch are guarded.
 */
TEST( AudioOutput, GameThreadChangesWhatTheOutputThreadMixes )
{
	// Changes from the game thread happen while the output thread is mixing. The sleeps keep the
	// two interleaved, and round 30 restarts the output in between.
	audio::AudioOutput output( STEREO16 );
	output.setClipCountLimit( 2, 3 );
	output.startOutput();
	std::vector< lang::Ptr<audio::AudioClip> > clips;
	for ( int i = 0 ; i < 4 ; ++i )
		clips.push_back( toneClip(2000 + 500 * i) );

	int lastId = -1;
	for ( int round = 0 ; round < 60 ; ++round )
	{
		lang::Ptr<audio::AudioClip> clip = clips[round % 4];
		lastId = output.playClip( clip, 0.5f, round % 3 == 0, round % 8 );
		output.setClipVolume( lastId, 0.25f );
		// For early rounds `lastId - 3` is negative, and later it can name an instance that has
		// already ended or been stopped.
		output.setClipVolume( lastId - 3, 0.75f );		// by now mixed on the output thread
		output.isClipPlaying( clip );
		if ( round % 5 == 0 )
			output.stopClip( clips[(round + 1) % 4] );
		if ( round % 7 == 0 )
			clips[round % 4] = toneClip( 1000 + round );	// the registry replacing a clip under its key
		if ( round % 11 == 0 )
			output.stopClips();
		output.setTrackVolume( 0.1f * (round % 10), round % 8 );
		output.setMasterVolume( 0.5f + 0.01f * round );
		if ( round == 30 )
		{
			output.stopOutput();
			output.startOutput();
		}
		lang::Thread::sleep( 3 );
	}
	clips.clear();
	// Lets the output thread mix again once the test no longer holds references to the clips.
	lang::Thread::sleep( 50 );
	output.stopClips();
	output.stopOutput();
	EXPECT_GE( lastId, 0 );
}


} // namespace
