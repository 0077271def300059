#include <audio/AudioClip.h>
#include <audio/AudioOutput.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>
#include <TempFolder.h>
#include <WavBytes.h>
#include <WaveDriver.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>


namespace
{


const audio::AudioConfiguration STEREO16 = {2, 16, 44100};
const int RATE = 44100;

lang::Ptr<audio::AudioClip> sineClip( double frequency, double seconds, int amplitude )
{
	const int frames = int( seconds * RATE );
	std::vector<int16_t> samples( frames * 2 );
	for ( int i = 0 ; i < frames ; ++i )
		samples[2*i] = samples[2*i+1] = int16_t( lrint(amplitude * sin(2 * M_PI * frequency * i / RATE)) );
	return new audio::AudioClip( nullptr, samples.data(), int(samples.size() * 2), STEREO16 );
}


/** Polls until the condition holds; false once the deadline has passed without it. */
bool waitUntil( const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(120) )
{
	const auto deadline = std::chrono::steady_clock::now() + limit;
	while ( !done() )
	{
		if ( std::chrono::steady_clock::now() > deadline )
			return false;
		lang::Thread::sleep( 20 );
	}
	return true;
}

/**
 * The samples from..to with every run of more than 32 zeros left out: a busy machine can
 * starve the output's queue, and OpenAL then plays silence until the mixer catches up.
 * The mixer goes on where it stopped, so what remains is the sound as it was mixed.
 */
std::vector<int16_t> withoutDropouts( const std::vector<int16_t>& samples, size_t from, size_t to )
{
	std::vector<int16_t> kept;
	size_t i = from;
	while ( i < to )
	{
		size_t zeros = 0;
		while ( i + zeros < to && samples[i + zeros] == 0 )
			++zeros;
		if ( zeros <= 32 )
			kept.insert( kept.end(), samples.begin() + i, samples.begin() + i + zeros );
		i += zeros;
		if ( i < to )
			kept.push_back( samples[i++] );
	}
	return kept;
}

TEST( AudioOutputWave, ToneAtHalfVolumeComesOutThenSilence )
{
	WaveDriver driver;
	{
		audio::AudioOutput output( STEREO16 );
		lang::Ptr<audio::AudioClip> tone = sineClip( 440, 0.4, 16000 );
		output.startOutput();
		const int id = output.playClip( tone, 0.5f, false, 0 );
		ASSERT_GE( id, 0 );
		ASSERT_TRUE( waitUntil([&] {return !output.isClipPlaying(id);}) );
		// What was mixed by now is queued in OpenAL; the file is complete once it holds
		// half a second beyond it (the queue is shorter).
		const size_t mixed = driver.leftChannel().size();
		ASSERT_TRUE( waitUntil([&] {return driver.leftChannel().size() > mixed + RATE / 2;}) );
		output.stopOutput();
	}
	const std::vector<int16_t> left = driver.leftChannel();

	size_t first = 0;
	while ( first < left.size() && abs(left[first]) < 200 )
		++first;
	ASSERT_LT( first, left.size() );
	size_t last = left.size() - 1;
	while ( abs(left[last]) < 200 )
		--last;

	// the tone as mixed lasts its 0.4 s, once
	const std::vector<int16_t> tone = withoutDropouts( left, first, last + 1 );
	EXPECT_NEAR( RATE * 0.4, double(tone.size()), RATE / 100 );

	// the middle 0.3 s of the tone: its pitch and level
	const size_t begin = RATE / 20;
	const size_t end = begin + RATE * 3 / 10;
	ASSERT_LT( end, tone.size() );
	int crossings = 0;
	double energy = 0;
	for ( size_t i = begin ; i < end ; ++i )
	{
		crossings += ( tone[i-1] < 0 ) != ( tone[i] < 0 );
		energy += double( tone[i] ) * tone[i];
	}
	EXPECT_NEAR( 440, crossings / 2 / 0.3, 5 );
	const double rms = sqrt( energy / (end - begin) );
	EXPECT_NEAR( 8000 / sqrt(2.0), rms, 8000 / sqrt(2.0) * 0.05 );

	// a few milliseconds after the tone, nothing but silence for a tenth of a second or more
	const size_t after = last + RATE / 200;
	ASSERT_LT( after + RATE / 10, left.size() );
	int loudest = 0;
	for ( size_t i = after ; i < left.size() ; ++i )
		loudest = std::max( loudest, abs(left[i]) );
	EXPECT_LT( loudest, 100 );
}


} // namespace
