/*
 * Tests the audio side of game::Resources with no rendering context, against OpenAL's null driver.
 * The fixture writes a 40000-byte, 16-bit stereo ramp WAV into a temporary folder. The tests cover
 * four areas: calls that need an output, clips decoded into memory versus clips streamed from
 * their file, playing and replacing clips by key, and replacing the output. Creating the output,
 * creating clips and starting the output must come in that order before playAudio returns an id of
 * 0 or more.
 */
#include <game/Resources.h>
#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>
#include <audio/AudioOutput.h>
#include <lang/Exception.h>
#include <ErrorText.h>
#include <TempFolder.h>
#include <WavBytes.h>
#include <gtest/gtest.h>
#include <stdlib.h>

using namespace wavbytes;

namespace
{
	/** OpenAL reads its settings once, at its first call: the silent driver, no user files. */
	const bool SILENT_DRIVER = setenv( "ALSOFT_DRIVERS", "null", 1 ) == 0 && setenv( "ALSOFT_CONF", "/dev/null", 1 ) == 0;

	const audio::AudioConfiguration STEREO16 = {2, 16, 22050};

	/** Sounds need no rendering context. */
	class Sounds : public ::testing::Test
	{
	protected:
		TempFolder			folder;
		// A null context, so any drawing call would have nothing to draw on.
		game::Resources		res{ nullptr };

		Sounds()
		{
			EXPECT_TRUE( SILENT_DRIVER );
			res.setPath( folder.path().c_str() );
			folder.write( "ramp.wav", pcmWav(2, 22050, 16, rampBytes(40000)) );
		}

		/** The byte at 30000 of a clip's data, read now: beyond what a file stream buffered at its open. */
		static int laterByte( audio::AudioClip* clip )
		{
			// The cursor starts the read at byte 30000, and getData copies one byte from there.
			audio::AudioClipCursor cursor;
			cursor.setPosition( 30000 );
			unsigned char byte = 0;
			clip->getData( &byte, 1, &cursor );
			return byte;
		}
	};
}

TEST_F( Sounds, WithoutAnOutput )
{
	struct Case { const char* what; std::function<void()> call; const char* message; };
	const Case cases[] =
	{
		{"createAudio", [&]{ res.createAudio("ramp.wav", "k", false); }, "Trying to create audio but no audio output has been created"},
		{"playAudio", [&]{ res.playAudio("k", 1.f, false, 0); }, "Trying to play audio clip but no audio output has been created"},
		{"stopAudio", [&]{ res.stopAudio("k"); }, "Trying to stop audio clip but no audio output has been created"},
		{"stopAllAudio", [&]{ res.stopAllAudio(); }, "Trying to stop all audio clips but no audio output has been created"},
		{"startAudioOutput", [&]{ res.startAudioOutput(); }, "Trying to start audio output but no audio output has been created"},
		{"startAudioInput", [&]{ res.startAudioInput(); }, "Trying to start audio input but no audio input has been created"},
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.message, thrownMessage<lang::Exception>(c.call) ) << c.what;

	// These calls, unlike the ones above, pass without an output and raise nothing.
	res.stopAudioOutput();
	res.stopAudioInput();
	res.setMasterVolume( 0.5f );
	// With no output, the master volume reads 0 even right after a set.
	EXPECT_EQ( 0.f, res.getMasterVolume() );
	EXPECT_FALSE( res.isAudioPlaying(3) );
	EXPECT_FALSE( res.isAudioPlaying(lang::String("k")) );

	res.createAudioOutput( STEREO16 );
	EXPECT_EQ( -1, res.playAudio("k", 1.f, false, 0) ) << "the failed create stored nothing";
}

TEST_F( Sounds, StreamedOrDecodedIntoMemory )
{
	res.createAudioOutput( STEREO16 );
	lang::Ptr<audio::AudioClip> memory = res.createAudio( "ramp.wav", "memory", false );
	lang::Ptr<audio::AudioClip> streamed = res.createAudio( "ramp.wav", "streamed", true );
	EXPECT_EQ( 40000, memory->dataSize() );
	EXPECT_EQ( 2, memory->channels() );

	// a streamed clip reads its file while it plays; a decoded one holds its own copy
	folder.write( "ramp.wav", pcmWav(2, 22050, 16, std::string(40000, '\x77')) );
	// The ramp byte at 30000 is 30000 & 0xff, which is 0x30: the copy taken at load time.
	EXPECT_EQ( 30000 & 0xff, laterByte(memory) );
	EXPECT_EQ( 0x77, laterByte(streamed) );

	folder.write( "empty.wav", pcmWav(1, 22050, 16, "") );
	EXPECT_EQ( 0, res.createAudio("empty.wav", "empty", false)->dataSize() );
}

TEST_F( Sounds, PlayStopAndReplaceByKey )
{
	res.createAudioOutput( STEREO16 );
	res.createAudio( "ramp.wav", "k", false );
	// The clip exists, but the output has not been started yet.
	EXPECT_EQ( -1, res.playAudio("k", 1.f, true, 0) ) << "not started";
	ASSERT_TRUE( res.startAudioOutput() );
	EXPECT_EQ( -1, res.playAudio("none", 1.f, true, 0) );

	const int first = res.playAudio( "k", 1.f, true, 1 );
	ASSERT_GE( first, 0 );
	EXPECT_TRUE( res.isAudioPlaying(first) );
	EXPECT_TRUE( res.isAudioPlaying(lang::String("k")) );

	EXPECT_ANY_THROW( res.createAudio("missing.wav", "k", false) );
	// A create that throws leaves the clip stored under "k" in place, and it keeps playing.
	EXPECT_TRUE( res.isAudioPlaying(first) ) << "a failed load leaves the old clip playing";

	res.createAudio( "ramp.wav", "k", false );
	// A successful create under an existing key stops what the old clip was playing.
	EXPECT_FALSE( res.isAudioPlaying(first) ) << "the replaced clip stops";
	const int second = res.playAudio( "k", 0.5f, true, 2 );
	EXPECT_GE( second, 0 );

	res.stopAudio( "k" );
	EXPECT_FALSE( res.isAudioPlaying(second) );
	const int third = res.playAudio( "k", 1.f, true, 0 );
	res.stopAllAudio();
	EXPECT_FALSE( res.isAudioPlaying(third) );
	res.stopAudioOutput();
}

TEST_F( Sounds, ReplacingTheOutput )
{
	res.createAudioOutput( STEREO16 );
	res.createAudio( "ramp.wav", "k", false );
	// The clip made for the stereo output also plays once a mono output replaces it.
	res.createAudioOutput( {1, 16, 22050} );
	res.startAudioOutput();
	EXPECT_GE( res.playAudio("k", 1.f, true, 0), 0 ) << "clips play on the new output";
	res.setMasterVolume( 0.25f );
	EXPECT_EQ( 0.25f, res.getMasterVolume() );

	// A failed replacement leaves no output at all, not the previous one, so every call that needs
	// an output fails again.
	EXPECT_ANY_THROW( res.createAudioOutput({3, 16, 22050}) );
	EXPECT_EQ( nullptr, res.getAudioOutput() );
	EXPECT_EQ( "Trying to play audio clip but no audio output has been created",
		thrownMessage<lang::Exception>([&]{ res.playAudio("k", 1.f, false, 0); }) );
}
