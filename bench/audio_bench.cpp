// Mixing eight looping 16-bit stereo tracks at 44.1 kHz. The counter
// "audio_s_per_s" is seconds of sound mixed per second of one core; the
// plain loop over the same samples is the limit the mixer can approach.
#include <audio/AudioClip.h>
#include <audio/AudioMixer.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <stdint.h>
#include <vector>


namespace
{


const audio::AudioConfiguration STEREO16 = {2, 16, 44100};
const int TRACKS = 8;
const int CHUNK_BYTES = 8192;
const int CLIP_FRAMES = 44100;
const double BYTES_PER_SECOND = 44100.0 * 4;

std::vector<int16_t> toneSamples( int track )
{
	std::vector<int16_t> samples( CLIP_FRAMES * 2 );
	for ( size_t i = 0 ; i < samples.size() ; ++i )
		samples[i] = int16_t( ((i * (track + 3)) % 2000) * 8 - 8000 );
	return samples;
}

void setRate( benchmark::State& state )
{
	state.counters["audio_s_per_s"] = benchmark::Counter(
		double(state.iterations()) * CHUNK_BYTES / BYTES_PER_SECOND, benchmark::Counter::kIsRate );
}

void BM_MixerEightLoopingTracks( benchmark::State& state )
{
	audio::AudioMixer mixer;
	mixer.start();
	std::vector< lang::Ptr<audio::AudioClip> > clips;
	for ( int t = 0 ; t < TRACKS ; ++t )
	{
		const std::vector<int16_t> samples = toneSamples( t );
		clips.push_back( new audio::AudioClip(nullptr, samples.data(), int(samples.size() * 2), STEREO16) );
		mixer.playClip( clips.back(), 0.8f, true, t );
	}
	std::vector<char> chunk( CHUNK_BYTES );
	for ( auto _ : state )
	{
		mixer.mixUnlimited16( STEREO16, chunk.data(), CHUNK_BYTES );
		benchmark::DoNotOptimize( chunk.data() );
	}
	setRate( state );
}
BENCHMARK( BM_MixerEightLoopingTracks );

/** The same arithmetic as a bare loop over samples already in memory. */
void BM_PlainLoopEightTracks( benchmark::State& state )
{
	std::vector< std::vector<int16_t> > tracks;
	for ( int t = 0 ; t < TRACKS ; ++t )
		tracks.push_back( toneSamples(t) );
	const int samplesPerChunk = CHUNK_BYTES / 2;
	std::vector<int> acc( samplesPerChunk );
	std::vector<int16_t> out( samplesPerChunk );
	size_t position = 0;
	for ( auto _ : state )
	{
		if ( position + samplesPerChunk > tracks[0].size() )
			position = 0;
		for ( int i = 0 ; i < samplesPerChunk ; ++i )
			acc[i] = 0;
		for ( int t = 0 ; t < TRACKS ; ++t )
		{
			const int16_t* src = tracks[t].data() + position;
			const int gain = int( 0.8f * 4096.f );
			for ( int i = 0 ; i < samplesPerChunk ; ++i )
				acc[i] += ( src[i] * gain ) >> 12;
		}
		for ( int i = 0 ; i < samplesPerChunk ; ++i )
			out[i] = int16_t( acc[i] < -32768 ? -32768 : (acc[i] > 32767 ? 32767 : acc[i]) );
		position += samplesPerChunk;
		benchmark::DoNotOptimize( out.data() );
	}
	setRate( state );
}
BENCHMARK( BM_PlainLoopEightTracks );


} // namespace
