#include <audio/AudioInput.h>
#include <lang/Exception.h>
#include <ErrorText.h>
#include <gtest/gtest.h>


namespace
{


TEST( AudioInput, ChecksTheFormatAndCapturesNothing )
{
	audio::AudioInput input( {2, 16, 44100} );
	EXPECT_TRUE( input.startInput() );
	input.stopInput();

	struct Case
	{
		audio::AudioConfiguration	config;
		const char*					message;
	};
	const Case CASES[] =
	{
		{{3, 16, 44100}, "Unsupported count of channels while creating AudioInput"},
		{{1, 12, 44100}, "Unsupported bits per sample while creating AudioInput"},
		{{2, 16, 44000}, "Unsupported samples per second while creating AudioInput"},
	};
	for ( const Case& c : CASES )
		EXPECT_EQ( c.message, thrownMessage<lang::Exception>([&]{audio::AudioInput input( c.config );}) );
}


} // namespace
