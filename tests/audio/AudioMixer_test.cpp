#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>
#include <audio/AudioMixer.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Ptr.h>
#include <lang/throwError.h>
#include <ErrorText.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string>
#include <vector>


namespace
{


const audio::AudioConfiguration MONO16 = {1, 16, 44100};
const audio::AudioConfiguration STEREO16 = {2, 16, 44100};
const audio::AudioConfiguration MONO8 = {1, 8, 44100};

/** A 16-bit clip of n frames, every sample of the given value. */
lang::Ptr<audio::AudioClip> constantClip16( int value, int frames, const audio::AudioConfiguration& config = MONO16 )
{
	std::vector<int16_t> samples( frames * config.channels, int16_t(value) );
	return new audio::AudioClip( nullptr, samples.data(), int(samples.size() * 2), config );
}

lang::Ptr<audio::AudioClip> constantClip8( int value, int bytes )
{
	std::vector<unsigned char> samples( bytes, (unsigned char)value );
	return new audio::AudioClip( nullptr, samples.data(), bytes, MONO8 );
}

/** A clip whose stream fails on every read, as a streamed file may. */
class FailingClip :
	public audio::AudioClip
{
public:
	FailingClip() :
		audio::AudioClip( nullptr, "", 0, MONO16 )
	{
	}

	int getData( void*, int, audio::AudioClipCursor* ) override
	{
		lang::throwError( io::IOException(lang::Format("Failed to read the test stream")) );
	}
};

struct StartedMixer :
	public audio::AudioMixer
{
	StartedMixer()		{start();}
};

std::vector<int16_t> mix16( audio::AudioMixer& mixer, const audio::AudioConfiguration& format, int bytes )
{
	std::vector<int16_t> out( bytes / 2, 0x5555 );
	mixer.mixUnlimited16( format, out.data(), bytes );
	return out;
}


TEST( AudioMixer, Mixes16BitSamplesInTwelveBitFixedPoint )
{
	struct Voice
	{
		int		sample;
		float	volume;
		float	trackVolume;
	};
	struct Case
	{
		std::vector<Voice>	voices;
		int					want;
	};
	const Case CASES[] =
	{
		{{{1000, 1.f, 1.f}}, 1000},
		{{{20000, 1.f, 1.f}, {20000, 1.f, 1.f}}, 32767},
		{{{-20000, 1.f, 1.f}, {-20000, 1.f, 1.f}}, -32768},
		{{{-1, 0.5f, 1.f}}, -1},
		{{{1000, 0.5f, 0.5f}}, 250},
		{{{1000, 1.f, 0.5f}, {-300, 1.f, 1.f}}, 200},
		{{{3000, 0.0001f, 1.f}}, 0},
		{{{3000, -1.f, 1.f}}, 0},
		{{{30000, 1000.f, 1.f}}, 32767},
	};
	for ( const Case& c : CASES )
	{
		StartedMixer mixer;
		std::vector< lang::Ptr<audio::AudioClip> > clips;
		int track = 0;
		for ( const Voice& v : c.voices )
		{
			clips.push_back( constantClip16(v.sample, 64) );
			mixer.setTrackVolume( v.trackVolume, track );
			mixer.playClip( clips.back(), v.volume, false, track++ );
		}
		const std::vector<int16_t> out = mix16( mixer, MONO16, 16 );
		for ( int16_t s : out )
			ASSERT_EQ( c.want, s ) << c.voices[0].sample << " x" << c.voices.size();
	}
}

TEST( AudioMixer, MonoClipFeedsBothChannelsOfAStereoOutput )
{
	std::vector<int16_t> ramp( 2048 );
	for ( int i = 0 ; i < 2048 ; ++i )
		ramp[i] = int16_t( i * 7 - 4000 );
	lang::Ptr<audio::AudioClip> mono = new audio::AudioClip( nullptr, ramp.data(), int(ramp.size() * 2), MONO16 );
	lang::Ptr<audio::AudioClip> stereo = constantClip16( 100, 2048, STEREO16 );
	StartedMixer mixer;
	mixer.playClip( mono, 1.f, false, 0 );
	mixer.playClip( stereo, 1.f, false, 1 );

	const std::vector<int16_t> out = mix16( mixer, STEREO16, 8192 );
	for ( int k = 0 ; k < 2048 ; ++k )
	{
		ASSERT_EQ( ramp[k] + 100, out[2*k] ) << k;
		ASSERT_EQ( ramp[k] + 100, out[2*k+1] ) << k;
	}
}

TEST( AudioMixer, Mixes8BitSamplesAroundTheirMidpoint )
{
	struct Case
	{
		int		a;
		int		b;
		int		want;
	};
	const Case CASES[] = { {200, 100, 172}, {255, 255, 255}, {0, 0, 0}, {128, 128, 128}, {129, 127, 128} };
	for ( const Case& c : CASES )
	{
		StartedMixer mixer;
		lang::Ptr<audio::AudioClip> a = constantClip8( c.a, 32 );
		lang::Ptr<audio::AudioClip> b = constantClip8( c.b, 32 );
		mixer.playClip( a, 1.f, false, 0 );
		mixer.playClip( b, 1.f, false, 0 );
		std::vector<unsigned char> out( 32 );
		mixer.mixUnlimited8( MONO8, out.data(), 32 );
		for ( unsigned char byte : out )
			ASSERT_EQ( c.want, byte ) << c.a << "+" << c.b;
	}
}

TEST( AudioMixer, ShortInstancesLeaveTheRestToTheOthers )
{
	StartedMixer mixer;
	lang::Ptr<audio::AudioClip> shortClip = constantClip16( 500, 3 );
	lang::Ptr<audio::AudioClip> longClip = constantClip16( 10, 100 );
	mixer.playClip( shortClip, 1.f, false, 0 );
	mixer.playClip( longClip, 1.f, false, 0 );
	const std::vector<int16_t> out = mix16( mixer, MONO16, 16 );
	EXPECT_EQ( (std::vector<int16_t>{510, 510, 510, 10, 10, 10, 10, 10}), out );
}

TEST( AudioMixer, GivesIdsOnlyToAcceptedPlays )
{
	audio::AudioMixer mixer;
	lang::Ptr<audio::AudioClip> clip = constantClip16( 1, 8 );
	EXPECT_EQ( -1, mixer.playClip(clip, 1.f, false, 0) );
	EXPECT_EQ( 0, mixer.getPlayingClipCount(0) );

	mixer.start();
	mixer.setClipCountLimit( 2, 0 );
	EXPECT_EQ( 0, mixer.playClip(clip, 1.f, false, 0) );
	EXPECT_EQ( -1, mixer.playClip(clip, 1.f, false, 2) );
	EXPECT_EQ( 1, mixer.playClip(clip, 1.f, false, 0) );

	mixer.stop();
	EXPECT_EQ( -1, mixer.playClip(clip, 1.f, false, 0) );
	EXPECT_EQ( 2, mixer.getPlayingClipCount(0) );
}

TEST( AudioMixer, LimitsCountPlayingAndQueuedInstances )
{
	struct Case
	{
		int		limit;
		int		accepted;
	};
	const Case CASES[] = { {4, 4}, {0, 0}, {1, 1}, {-1, 10}, {-5, 10} };
	for ( const Case& c : CASES )
	{
		StartedMixer mixer;
		mixer.setClipCountLimit( 1, c.limit );
		std::vector< lang::Ptr<audio::AudioClip> > clips;
		int accepted = 0;
		for ( int i = 0 ; i < 10 ; ++i )
		{
			clips.push_back( constantClip16(1, 4096) );
			if ( mixer.playClip(clips.back(), 1.f, true, 1) >= 0 )
				++accepted;
			if ( i == 1 )
				mix16( mixer, MONO16, 64 );		// the first two now play, the rest queue
		}
		EXPECT_EQ( c.accepted, accepted ) << c.limit;
	}

	StartedMixer mixer;
	mixer.setClipCountLimit( 1, 4 );
	lang::Ptr<audio::AudioClip> first = constantClip16( 1, 4096 );
	lang::Ptr<audio::AudioClip> other = constantClip16( 1, 4096 );
	mixer.playClip( first, 1.f, true, 1 );
	for ( int i = 0 ; i < 3 ; ++i )
		mixer.playClip( other, 1.f, true, 1 );
	EXPECT_EQ( -1, mixer.playClip(other, 1.f, true, 1) );
	mixer.stopClip( first );
	EXPECT_EQ( 4, mixer.playClip(other, 1.f, true, 1) );
}

TEST( AudioMixer, RefusesTracksOutsideTheEight )
{
	StartedMixer mixer;
	lang::Ptr<audio::AudioClip> clip = constantClip16( 1, 8 );
	for ( int track : {8, -1} )
	{
		const std::string want = "Track " + std::to_string(track) + " out of bounds! Range [0-7]";
		EXPECT_EQ( want, thrownMessage<lang::Exception>([&]{mixer.playClip( clip, 1.f, false, track );}) );
		EXPECT_EQ( want, thrownMessage<lang::Exception>([&]{mixer.getTrackVolume( track );}) );
		EXPECT_EQ( want, thrownMessage<lang::Exception>([&]{mixer.setTrackVolume( 1.f, track );}) );
		EXPECT_EQ( want, thrownMessage<lang::Exception>([&]{mixer.setClipCountLimit( track, 1 );}) );
	}
	EXPECT_EQ( 0, mixer.playClip(clip, 1.f, false, 7) );
}

TEST( AudioMixer, ClampsTrackVolumes )
{
	audio::AudioMixer mixer;
	const float CASES[][2] = { {1.5f, 1.f}, {-0.5f, 0.f}, {0.25f, 0.25f} };
	for ( const auto& c : CASES )
	{
		mixer.setTrackVolume( c[0], 2 );
		EXPECT_EQ( c[1], mixer.getTrackVolume(2) ) << c[0];
	}
}

TEST( AudioMixer, StopReachesPlayingAndQueuedInstances )
{
	StartedMixer mixer;
	lang::Ptr<audio::AudioClip> clip = constantClip16( 1000, 4096 );
	lang::Ptr<audio::AudioClip> other = constantClip16( 7, 4096 );
	const int ids[] = { mixer.playClip(clip, 1.f, true, 0), mixer.playClip(clip, 1.f, false, 3) };
	const int keep = mixer.playClip( other, 1.f, true, 0 );
	mix16( mixer, MONO16, 64 );
	const int queued = mixer.playClip( clip, 1.f, true, 0 );

	mixer.stopClip( clip );
	for ( int id : {ids[0], ids[1], queued} )
		EXPECT_FALSE( mixer.isClipPlaying(id) ) << id;
	EXPECT_FALSE( mixer.isClipPlaying(clip) );
	EXPECT_TRUE( mixer.isClipPlaying(keep) );
	EXPECT_EQ( 1, mixer.getPlayingClipCount(0) );
	EXPECT_EQ( std::vector<int16_t>(32, 7), mix16(mixer, MONO16, 64) );

	const int late = mixer.playClip( clip, 1.f, true, 5 );
	mixer.stopClips();
	EXPECT_FALSE( mixer.isClipPlaying(keep) );
	EXPECT_FALSE( mixer.isClipPlaying(late) );
	EXPECT_EQ( std::vector<int16_t>(32, 0), mix16(mixer, MONO16, 64) );
}

TEST( AudioMixer, ClipVolumeReachesTheInstanceById )
{
	StartedMixer mixer;
	lang::Ptr<audio::AudioClip> clip = constantClip16( 1000, 4096 );
	const int a = mixer.playClip( clip, 1.f, true, 0 );
	mixer.playClip( clip, 1.f, true, 0 );
	mixer.setClipVolume( a, 0.5f );		// queued
	EXPECT_EQ( 1500, mix16(mixer, MONO16, 4)[0] );
	mixer.setClipVolume( a, 0.f );		// playing
	mixer.setClipVolume( 99, 0.f );		// nobody
	EXPECT_EQ( 1000, mix16(mixer, MONO16, 4)[0] );
}

TEST( AudioMixer, SilentInstanceStillAdvancesAndEnds )
{
	StartedMixer mixer;
	lang::Ptr<audio::AudioClip> clip = constantClip16( 1000, 8 );
	const int id = mixer.playClip( clip, 0.f, false, 0 );
	EXPECT_EQ( std::vector<int16_t>(8, 0), mix16(mixer, MONO16, 16) );
	EXPECT_TRUE( mixer.isClipPlaying(id) );
	mix16( mixer, MONO16, 16 );
	EXPECT_FALSE( mixer.isClipPlaying(id) );
}

TEST( AudioMixer, ReadErrorEndsOnlyThatInstance )
{
	StartedMixer mixer;
	lang::Ptr<audio::AudioClip> failing = new FailingClip;
	lang::Ptr<audio::AudioClip> good = constantClip16( 42, 4096 );
	const int bad = mixer.playClip( failing, 1.f, true, 0 );
	const int fine = mixer.playClip( good, 1.f, true, 0 );
	EXPECT_EQ( std::vector<int16_t>(8, 42), mix16(mixer, MONO16, 16) );
	EXPECT_FALSE( mixer.isClipPlaying(bad) );
	EXPECT_TRUE( mixer.isClipPlaying(fine) );
}

TEST( AudioMixer, ListedInstancesKeepTheirClipAlive )
{
	StartedMixer mixer;
	lang::Ptr<audio::AudioClip> clip = constantClip16( 5, 4 );
	mixer.playClip( clip, 1.f, false, 0 );
	EXPECT_EQ( 2, clip->references() );
	mix16( mixer, MONO16, 16 );
	mix16( mixer, MONO16, 16 );
	mix16( mixer, MONO16, 16 );
	EXPECT_EQ( 1, clip->references() );
}


} // namespace
