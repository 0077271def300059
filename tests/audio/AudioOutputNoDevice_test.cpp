#include <audio/AudioOutput.h>
#include <lang/Exception.h>
#include <ErrorText.h>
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


} // namespace
