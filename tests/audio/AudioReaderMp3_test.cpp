/*
 * Runs the MP3 path of AudioReader against tones that a fixture script encodes into a temporary
 * folder. The tests check the header fields, the decoded length and pitch, random-position reads
 * compared with a whole decode, the static count of live MP3 readers, and header failures. They
 * also check how truncated and corrupted streams end, including that a broken stream is traced
 * only once and that a looping clip still plays its good frames. `decodeAll` is the common driver:
 * it reads sequential 4096-byte blocks until `readData` returns 0.
 */
#include <audio/AudioClip.h>
#include <audio/AudioClipInstance.h>
#include <audio/AudioReader.h>
#include <io/IOException.h>
#include <io/std/FileInputStream.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <DebugTraceCapture.h>
#include <ErrorText.h>
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <vector>


namespace
{


/** A temporary folder holding tone.mp3, made by the repository's fixture script. */
class Mp3Files :
	public ::testing::Test
{
protected:
	TempFolder		m_folder;

	// Runs the fixture script with the output path, duration, channel count and rate. A nonzero
	// exit status is recorded as a failure but still returns the path.
	std::string make( const std::string& name, const char* seconds, int channels, int rate )
	{
		const std::string path = m_folder.file( name );
		const std::string command = std::string(QO_TEST_TOOLS_DIR) + "/make-test-mp3.sh '" + path + "' " +
			seconds + " " + std::to_string(channels) + " " + std::to_string(rate);
		EXPECT_EQ( 0, system(command.c_str()) ) << command;
		return path;
	}

	/** The first bytes of the file under another name. */
	std::string truncated( const std::string& path, const std::string& name, size_t bytes )
	{
		// Turns the absolute path back into a name relative to the folder, so `path` must lie
		// directly inside `m_folder`.
		const std::string all = m_folder.read( path.substr(m_folder.path().size() + 1) );
		m_folder.write( name, all.substr(0, bytes) );
		return m_folder.file( name );
	}
};

/** Decodes from position 0 in blocks until the reader gives nothing; the total bytes. */
int decodeAll( audio::AudioReader& reader, std::vector<int16_t>* samples = nullptr )
{
	std::vector<char> block( 4096 );
	int total = 0;
	// The guard caps decoding at 10000 blocks, about 40 MB, so a reader that never returns 0 fails
	// the test instead of hanging.
	for ( int guard = 0 ; guard < 10000 ; ++guard )
	{
		const int got = reader.readData( block.data(), total, int(block.size()) );
		if ( got == 0 )
			return total;
		if ( samples )
		{
			const int16_t* s = reinterpret_cast<const int16_t*>( block.data() );
			// Treats `got` as whole 16-bit samples and drops an odd trailing byte.
			samples->insert( samples->end(), s, s + got / 2 );
		}
		total += got;
	}
	ADD_FAILURE() << "decoding never ended";
	return total;
}


TEST_F( Mp3Files, HeaderGivesTheDecodedFormat )
{
	struct Case
	{
		int		channels;
		int		rate;
	};
	const Case CASES[] = { {2, 44100}, {1, 22050} };
	for ( const Case& c : CASES )
	{
		const std::string path = make( "tone.mp3", "0.3", c.channels, c.rate );
		io::FileInputStream in( path.c_str() );
		audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );
		EXPECT_EQ( c.channels, reader.channels() );
		EXPECT_EQ( c.rate, reader.sampleRate() );
		EXPECT_EQ( 16, reader.bitsPerSample() );
		// An MP3 reader reports a data size of -1, because its length is not known from the
		// header. Its format is 0, where a raw PCM reader reports 1.
		EXPECT_EQ( -1, reader.dataSize() );
		EXPECT_EQ( 0, reader.audioFormat() );
	}
}

TEST_F( Mp3Files, DecodesTheWholeTone )
{
	const std::string path = make( "tone.mp3", "0.5", 1, 44100 );
	io::FileInputStream in( path.c_str() );
	audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );
	std::vector<int16_t> samples;
	const int bytes = decodeAll( reader, &samples );
	// the encoder may add up to a frame of padding at either end
	EXPECT_NEAR( 22050, bytes / 2, 2400 );

	// a 440 Hz tone at half scale crosses zero about 880 times a second
	int crossings = 0;
	int peak = 0;
	// Skips 4000 samples at each end, so padding and fade at the edges do not count toward
	// crossings or the peak.
	for ( size_t i = 4000 ; i + 4000 < samples.size() ; ++i )
	{
		crossings += ( samples[i-1] < 0 ) != ( samples[i] < 0 );
		peak = std::max( peak, abs(samples[i]) );
	}
	const double seconds = ( samples.size() - 8000 ) / 44100.0;
	EXPECT_NEAR( 880, crossings / seconds, 20 );
	EXPECT_NEAR( 16384, peak, 1600 );
}

TEST_F( Mp3Files, CursorsAtOnePositionGetTheSameBytes )
{
	const std::string path = make( "tone.mp3", "0.5", 2, 44100 );
	io::FileInputStream in( path.c_str() );
	audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );
	std::vector<char> first( 4096 ), second( 4096 ), start( 4096 ), again( 4096 );
	ASSERT_EQ( 4096, reader.readData(start.data(), 0, 4096) );
	ASSERT_EQ( 4096, reader.readData(first.data(), 40000, 4096) );
	ASSERT_EQ( 4096, reader.readData(second.data(), 40000, 4096) );
	EXPECT_EQ( first, second );
	ASSERT_EQ( 4096, reader.readData(again.data(), 0, 4096) );
	EXPECT_EQ( start, again );
	// A position far beyond the decoded length returns 0 bytes instead of failing.
	EXPECT_EQ( 0, reader.readData(again.data(), 40000000, 4096) );
}

TEST_F( Mp3Files, ReadsAnywhereMatchTheWholeDecode )
{
	const std::string path = make( "tone.mp3", "0.5", 2, 44100 );
	std::vector<int16_t> whole;
	{
		io::FileInputStream in( path.c_str() );
		audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );
		decodeAll( reader, &whole );
	}
	const std::vector<char> bytes( reinterpret_cast<const char*>(whole.data()),
		reinterpret_cast<const char*>(whole.data() + whole.size()) );

	// jumps forwards and backwards, near the start and into frames the
	// decoder has been through already, then on from where the last one ended
	const int POSITIONS[] = { 40000, 8192, 60000, 40000, 4096, 81920, 20480, 24576, 0, 65536 };
	io::FileInputStream in( path.c_str() );
	audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );
	std::vector<char> got( 4096 );
	for ( int position : POSITIONS )
	{
		// Half a second of stereo is 88200 bytes. The largest read ends at 86016, and this assert
		// guards against a shorter decode.
		ASSERT_LE( position + 4096, int(bytes.size()) );
		ASSERT_EQ( 4096, reader.readData(got.data(), position, 4096) ) << position;
		EXPECT_TRUE( std::equal(got.begin(), got.end(), bytes.begin() + position) ) << position;
	}
}

TEST_F( Mp3Files, LibraryRunsWhileReadersLive )
{
	const std::string path = make( "tone.mp3", "0.1", 1, 22050 );
	io::FileInputStream in1( path.c_str() );
	io::FileInputStream in2( path.c_str() );
	// `sm_refCount` counts live MP3 readers. It rises with each construction and drops back to 0
	// when both `Ptr`s release at the end of the block.
	EXPECT_EQ( 0, audio::AudioReader::sm_refCount );
	{
		lang::Ptr<audio::AudioReader> a = new audio::AudioReader( &in1, io::FILEFORMAT_MP3 );
		EXPECT_EQ( 1, audio::AudioReader::sm_refCount );
		lang::Ptr<audio::AudioReader> b = new audio::AudioReader( &in2, io::FILEFORMAT_MP3 );
		EXPECT_EQ( 2, audio::AudioReader::sm_refCount );
	}
	EXPECT_EQ( 0, audio::AudioReader::sm_refCount );
}

TEST_F( Mp3Files, FilesWithoutAFrameHeaderFail )
{
	const std::string tone = make( "tone.mp3", "0.3", 2, 44100 );
	m_folder.write( "text.mp3", std::string(5000, 'x') );
	const std::string CASES[] =
	{
		truncated( tone, "empty.mp3", 0 ),
		truncated( tone, "tiny.mp3", 20 ),
		m_folder.file( "text.mp3" ),
	};
	for ( const std::string& path : CASES )
	{
		io::FileInputStream in( path.c_str() );
		EXPECT_EQ( "Failed to read MP3 header while reading " + path,
			thrownMessage<io::IOException>([&]{audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );}) );
		// A constructor that throws must not leave the count raised.
		EXPECT_EQ( 0, audio::AudioReader::sm_refCount ) << path;
	}
}

TEST_F( Mp3Files, TruncatedFilesEndEarly )
{
	const std::string tone = make( "tone.mp3", "0.5", 2, 44100 );
	const size_t CUTS[] = { 1000, 4000, 7000 };
	int previous = 0;
	// Each longer cut keeps more whole frames, so the decoded byte count must grow strictly.
	for ( size_t cut : CUTS )
	{
		const std::string path = truncated( tone, "cut.mp3", cut );
		io::FileInputStream in( path.c_str() );
		audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );
		const int bytes = decodeAll( reader );
		EXPECT_GT( bytes, previous ) << cut;
		previous = bytes;
	}
}

TEST_F( Mp3Files, CorruptFramesAreQuietAndABrokenStreamEndsShortOnce )
{
	// bad frames the decoder resyncs over, and noise it gives up on: after the
	// first 2000 bytes, or between them and the last 2000 bytes
	make( "tone.mp3", "0.5", 2, 44100 );
	const std::string tone = m_folder.read( "tone.mp3" );
	const size_t NOISE_FROM = 2000;
	const size_t NOISE_TO = tone.size() - 2000;
	std::string flipped = tone;
	std::string noise = tone;
	// Corruption starts at byte 2000. `flipped` changes every seventh byte from there, and `noise`
	// replaces every byte with a value derived from its index.
	for ( size_t i = NOISE_FROM ; i < tone.size() ; ++i )
	{
		if ( i % 7 == 0 )
			flipped[i] ^= 0x5a;
		noise[i] = char( (i * 2654435761u) >> 24 );
	}
	// `middle` keeps the real frames at both ends and puts noise only between them.
	std::string middle = tone.substr( 0, NOISE_FROM ) + noise.substr( NOISE_FROM, NOISE_TO - NOISE_FROM ) + tone.substr( NOISE_TO );
	m_folder.write( "flipped.mp3", flipped );
	m_folder.write( "noise.mp3", noise );
	m_folder.write( "middle.mp3", middle );

	// what the good frames before the noise decode to on their own
	io::FileInputStream goodIn( truncated(m_folder.file("tone.mp3"), "good.mp3", NOISE_FROM).c_str() );
	audio::AudioReader goodReader( &goodIn, io::FILEFORMAT_MP3 );
	const int goodBytes = decodeAll( goodReader );
	ASSERT_GT( goodBytes, 0 );

	struct Case { const char* name; bool breaks; };
	const Case cases[] = { { "flipped.mp3", false }, { "noise.mp3", true }, { "middle.mp3", true } };
	for ( const Case& c : cases )
	{
		const std::string path = m_folder.file( c.name );
		io::FileInputStream in( path.c_str() );
		debugTrace().clear();
		// Stderr is captured so the test can check that decoding errors reach the debug trace and
		// not stderr.
		testing::internal::CaptureStderr();
		std::string error;
		int bytes = 0;
		{
			audio::AudioReader reader( &in, io::FILEFORMAT_MP3 );
			// No exception may escape; a broken stream simply returns fewer bytes. The string "(no
			// exception)" below is what `thrownMessage` gives when the lambda throws nothing.
			error = thrownMessage<io::IOException>( [&]{ bytes = decodeAll(reader); } );
			// reading again from the start decodes up to the break again, and traces nothing more
			if ( c.breaks )
			{
				EXPECT_EQ( bytes, decodeAll(reader) ) << c.name;
			}
		}
		EXPECT_EQ( "", testing::internal::GetCapturedStderr() ) << c.name;
		EXPECT_EQ( "(no exception)", error ) << c.name;
		// Every case must decode at least as much as the clean first 2000 bytes.
		EXPECT_GE( bytes, goodBytes ) << c.name;
		const std::string trace = debugTrace();
		if ( c.breaks )
		{
			EXPECT_EQ( 0u, trace.find("MP3 stream " + path + " ends early at sample ") ) << trace;
			// A single newline means the early end was traced once, even though the stream was
			// decoded twice.
			EXPECT_EQ( 1, std::count(trace.begin(), trace.end(), '\n') ) << trace;
		}
		else
		{
			EXPECT_EQ( "", trace ) << c.name;
		}
	}

	// a looping clip with noise in its middle plays its good frames again and again
	lang::Ptr<audio::AudioClip> clip = new audio::AudioClip( nullptr, m_folder.file("middle.mp3").c_str() );
	audio::AudioClipInstance inst;
	inst.m_clip = clip;
	inst.m_cursor = new audio::AudioClipCursor;
	inst.m_loop = true;
	std::vector<char> block( goodBytes );
	// Each fetch of `goodBytes` must be filled in full, so the loop wraps back over the good
	// frames rather than ending at the noise.
	for ( int i = 0 ; i < 6 ; ++i )
		ASSERT_EQ( goodBytes, inst.fetchData(block.data(), goodBytes) ) << i;
	EXPECT_FALSE( inst.ended() );
}

TEST_F( Mp3Files, StreamedClipLoops )
{
	// A 2500-byte cut gives a clip much shorter than 64 KiB, so each fetch has to loop many times
	// to fill.
	const std::string path = truncated( make("tone.mp3", "0.3", 1, 22050), "cut.mp3", 2500 );
	lang::Ptr<audio::AudioClip> clip = new audio::AudioClip( nullptr, path.c_str() );
	audio::AudioClipInstance inst;
	inst.m_clip = clip;
	inst.m_cursor = new audio::AudioClipCursor;
	inst.m_loop = true;
	std::vector<char> block( 65536 );
	for ( int i = 0 ; i < 4 ; ++i )
		ASSERT_EQ( 65536, inst.fetchData(block.data(), 65536) ) << i;
	EXPECT_FALSE( inst.ended() );
}


} // namespace
