#include <audio/AudioOutput.h>
#include <lang/Exception.h>
#include <ErrorText.h>
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <stdlib.h>


namespace
{


TEST( AudioOutputNoDevice, FailsWithAClearMessage )
{
	// OpenAL reads its driver list once, at its first call: offer it none that exists
	setenv( "ALSOFT_DRIVERS", "no-such-driver", 1 );
	setenv( "ALSOFT_CONF", "/dev/null", 1 );
	EXPECT_EQ( "Failed to open the audio device",
		thrownMessage<lang::Exception>([]{audio::AudioOutput output( {2, 16, 44100} );}) );
}


TEST( AudioOutputNoDevice, TheSoundLibrariesPrintNothingOfTheirOwn )
{
	// OpenAL's ALSA back end on a sound system whose default device is a card that is not
	// there, as on a machine without a sound card: both libraries would print errors
	TempFolder folder;
	folder.write( "asound.conf", "pcm.!default { type hw card nosuchcard }\n" );
	setenv( "ALSA_CONFIG_PATH", folder.file("asound.conf").c_str(), 1 );
	setenv( "ALSOFT_DRIVERS", "alsa", 1 );
	setenv( "ALSOFT_CONF", "/dev/null", 1 );
	unsetenv( "ALSOFT_LOGLEVEL" );
	testing::internal::CaptureStderr();
	const std::string message = thrownMessage<lang::Exception>( []{audio::AudioOutput output( {2, 16, 44100} );} );
	EXPECT_EQ( "", testing::internal::GetCapturedStderr() );
	EXPECT_EQ( "Failed to open the audio device", message );
}


} // namespace
