#include <audio/AudioBuffer.h>
#include <audio/AudioBufferPump.h>
#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>
#include <audio/AudioClipInstance.h>
#include <io/FileNotFoundException.h>
#include <io/IOException.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lang/Thread.h>
#include <ErrorText.h>
#include <TempFolder.h>
#include <WavBytes.h>
#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>


namespace
{


using namespace wavbytes;

const audio::AudioConfiguration MONO8 = {1, 8, 8000};

lang::Ptr<audio::AudioClip> memoryClip( const std::string& bytes )
{
	return new audio::AudioClip( nullptr, bytes.data(), int(bytes.size()), MONO8 );
}

audio::AudioClipInstance instanceOf( audio::AudioClip* clip, bool loop )
{
	audio::AudioClipInstance inst;
	inst.m_clip = clip;
	inst.m_cursor = new audio::AudioClipCursor;
	inst.m_loop = loop;
	return inst;
}


TEST( AudioClip, GetDataMovesTheCursorAndStopsAtTheEnd )
{
	lang::Ptr<audio::AudioClip> clip = memoryClip( rampBytes(100) );
	audio::AudioClipCursor cursor;
	char buf[64];
	EXPECT_EQ( 64, clip->getData(buf, 64, &cursor) );
	EXPECT_EQ( 36, clip->getData(buf, 64, &cursor) );
	EXPECT_EQ( 0, clip->getData(buf, 64, &cursor) );
	EXPECT_EQ( 100, cursor.position() );
	EXPECT_EQ( 1, clip->audioFormat() );
	EXPECT_EQ( 100, clip->dataSize() );
}

TEST( AudioClip, InstancesOfOneStreamedClipReadTheirOwnBytes )
{
	TempFolder folder;
	folder.write( "ramp.wav", pcmWav(1, 8000, 8, rampBytes(3000)) );
	lang::Ptr<audio::AudioClip> clip = new audio::AudioClip( nullptr, folder.file("ramp.wav").c_str() );
	audio::AudioClipInstance a = instanceOf( clip, false );
	audio::AudioClipInstance b = instanceOf( clip, false );
	b.m_cursor->setPosition( 1000 );

	unsigned char buf[4];
	for ( int step = 0 ; step < 3 ; ++step )
	{
		ASSERT_EQ( 4, a.fetchData(buf, 4) );
		EXPECT_EQ( (step * 4) & 0xff, buf[0] );
		ASSERT_EQ( 4, b.fetchData(buf, 4) );
		EXPECT_EQ( (1000 + step * 4) & 0xff, buf[0] );
	}
}

TEST( AudioClip, FileErrorsPropagate )
{
	TempFolder folder;
	folder.write( "picture.png", "not a sound" );
	const std::string missing = folder.file( "missing.wav" );
	EXPECT_EQ( "Failed to open " + missing,
		thrownMessage<io::IOException>([&]{audio::AudioClip clip( nullptr, missing.c_str() );}) );
	const std::string png = folder.file( "picture.png" );
	EXPECT_EQ( "Unsupported audio file format while reading " + png,
		thrownMessage<io::IOException>([&]{lang::Ptr<audio::AudioClip> clip = new audio::AudioClip( nullptr, png.c_str() );}) );
}

TEST( AudioClipInstance, FetchLoopsOrEnds )
{
	struct Case
	{
		const char*			what;
		int					clipBytes;
		bool				loop;
		int					startAt;
		std::vector<int>	fetches;	// bytes each call of 8192 returns
		int					cursorAfter;
		bool				endedAfter;
	};
	const Case CASES[] =
	{
		{"looping wraps within one call", 3000, true, 0, {8192, 8192}, 1384, false},
		{"looping from the end wraps", 3000, true, 3000, {8192}, 2192, false},
		{"one-shot returns its first read", 3000, false, 0, {3000, 0, 0}, 3000, true},
		{"one-shot at its end ends at once", 3000, false, 3000, {0}, 3000, true},
		{"empty one-shot", 0, false, 0, {0}, 0, true},
		{"empty looping clip ends instead of spinning", 0, true, 0, {0, 0}, 0, true},
	};
	for ( const Case& c : CASES )
	{
		lang::Ptr<audio::AudioClip> clip = memoryClip( rampBytes(c.clipBytes) );
		audio::AudioClipInstance inst = instanceOf( clip, c.loop );
		inst.m_cursor->setPosition( c.startAt );
		std::vector<char> buf( 8192 );
		for ( int want : c.fetches )
			EXPECT_EQ( want, inst.fetchData(buf.data(), 8192) ) << c.what;
		EXPECT_EQ( c.cursorAfter, inst.m_cursor->position() ) << c.what;
		EXPECT_EQ( c.endedAfter, inst.ended() ) << c.what;
	}
}

TEST( AudioClipInstance, CopiesShareTheCursorAndKeepTheClip )
{
	lang::Ptr<audio::AudioClip> clip = memoryClip( rampBytes(10) );
	audio::AudioClipInstance a = instanceOf( clip, false );
	a.setVolume( 0.25f );
	audio::AudioClipInstance b( a );
	EXPECT_EQ( 0.25f, b.volume() );
	EXPECT_EQ( a.m_cursor.ptr(), b.m_cursor.ptr() );
	EXPECT_EQ( 3, clip->references() );
}

TEST( AudioBuffer, PrefetchesUntilTheClipEnds )
{
	lang::Ptr<audio::AudioClip> clip = memoryClip( rampBytes(1000) );
	audio::AudioClipCursor cursor;
	lang::Ptr<audio::AudioBuffer> buffer = new audio::AudioBuffer( clip, &cursor, 4096 );
	buffer->fillBuffer();
	EXPECT_EQ( 1000, buffer->filled() );
	EXPECT_TRUE( buffer->ended() );

	std::vector<unsigned char> out( 2048 );
	EXPECT_EQ( 1000, buffer->getData(out.data(), 2048) );
	EXPECT_FALSE( buffer->ended() );
	EXPECT_EQ( 999 & 0xff, out[999] );
}

TEST( AudioBuffer, FillWrapsAroundTheRingEnd )
{
	lang::Ptr<audio::AudioClip> clip = memoryClip( rampBytes(200) );
	audio::AudioClipCursor cursor;
	lang::Ptr<audio::AudioBuffer> buffer = new audio::AudioBuffer( clip, &cursor, 64 );
	unsigned char out[64];
	ASSERT_EQ( 48, buffer->get(out, 48) );	// fills 64, takes 48: read and write positions at 48 and 0
	buffer->fillBuffer();					// 48 free bytes from position 0: no wrap here
	ASSERT_EQ( 40, buffer->get(out, 40) );
	EXPECT_EQ( 48, out[0] );
	buffer->fillBuffer();					// 40 free: 16 at the end of the ring, 24 from its start
	EXPECT_EQ( 64, buffer->filled() );
	ASSERT_EQ( 64, buffer->get(out, 64) );
	for ( int i = 0 ; i < 64 ; ++i )
		ASSERT_EQ( 88 + i, out[i] ) << i;
}

/** Polls until the condition holds; false only after two minutes without it. */
bool waitFor( const std::function<bool()>& done )
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 120 );
	while ( !done() )
	{
		if ( std::chrono::steady_clock::now() > deadline )
			return false;
		lang::Thread::sleep( 5 );
	}
	return true;
}


} // namespace


class AudioBufferPumpTest :
	public testing::Test
{
protected:
	static void	list( audio::AudioBufferPump* pump, audio::AudioBuffer* buffer )	{pump->m_buffers.add( buffer );}
};


TEST_F( AudioBufferPumpTest, FillsItsBuffersWhileStartedAndOnlyThen )
{
	lang::Ptr<audio::AudioClip> clip = memoryClip( rampBytes(1000) );
	audio::AudioClipCursor cursor;
	lang::Ptr<audio::AudioBuffer> buffer = new audio::AudioBuffer( clip, &cursor, 64 );
	lang::Ptr<audio::AudioBufferPump> pump = new audio::AudioBufferPump;
	list( pump, buffer );
	pump->stop();
	EXPECT_EQ( 0, buffer->filled() );

	pump->start();
	pump->start();
	ASSERT_TRUE( waitFor([&] {return buffer->filled() == 64;}) );

	// stop joins the thread: nothing fills the ring afterwards
	pump->stop();
	pump->stop();
	unsigned char out[64];
	ASSERT_EQ( 64, buffer->get(out, 64) );
	EXPECT_EQ( 0, out[0] );
	EXPECT_EQ( 63, out[63] );
	lang::Thread::sleep( 50 );
	EXPECT_EQ( 0, buffer->filled() );

	// started again it goes on where the clip was; destroying a started pump stops it
	pump->start();
	ASSERT_TRUE( waitFor([&] {return buffer->filled() == 64;}) );
	ASSERT_EQ( 64, buffer->get(out, 64) );
	EXPECT_EQ( 64, out[0] );
}
