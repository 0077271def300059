/*
 * Accepts a capture format only with one or two channels, 8 or 16 bits per sample and a rate from
 * a fixed list; any other value throws a lang::Exception.
 */
#include <audio/iPhone/AudioInputImpl.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace audio
{


static const int SAMPLE_RATES[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};


[[noreturn]] static void throwInputError( const char* message )
{
	lang::throwError( lang::Exception(lang::Format(message)) );
}

AudioInputImpl::AudioInputImpl( const AudioConfiguration& config ) :
	m_config( config )
{
	if ( config.channels != 1 && config.channels != 2 )
		throwInputError( "Unsupported count of channels while creating AudioInput" );
	if ( config.bitsPerSample != 8 && config.bitsPerSample != 16 )
		throwInputError( "Unsupported bits per sample while creating AudioInput" );
	bool supported = false;
	// 44100 matches a listed rate and sets the flag; 44101 matches none, so the constructor
	// throws.
	for ( int rate : SAMPLE_RATES )
		supported = supported || rate == config.samplesPerSecond;
	if ( !supported )
		throwInputError( "Unsupported samples per second while creating AudioInput" );
}


} // audio
