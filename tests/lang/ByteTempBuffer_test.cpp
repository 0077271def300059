#include <lang/ByteTempBuffer.h>
#include <lang/Exception.h>
#include <lang/GlobalStorage.h>
#include <lang/OutOfMemoryException.h>
#include <lang/lang_Globals.h>
#include <ErrorText.h>
#include <gtest/gtest.h>
#include <memory>
#include <string.h>
#include <vector>


using lang::ByteTempBuffer;
using lang::lang_Globals;


namespace
{


class ByteTempBufferTest :
	public ::testing::Test
{
protected:
	/** Fetched anew each time: a test may install a fresh arena. */
	lang_Globals& arena()
	{
		return lang_Globals::get();
	}

	void SetUp() override
	{
		ASSERT_EQ( 0, arena().used() );
		ASSERT_EQ( 0, arena().slotCount() );
		m_base = ByteTempBuffer( 0 ).data();
	}

	void TearDown() override
	{
		EXPECT_EQ( 0, arena().used() );
		EXPECT_EQ( 0, arena().slotCount() );
	}

	bool inArena( const ByteTempBuffer& b ) const
	{
		return b.data() >= m_base && b.data() < m_base + lang_Globals::ARENA_SIZE;
	}

private:
	// a buffer taken while the arena is empty starts at its first byte
	const unsigned char*	m_base = 0;
};

/** Buffers taken in order and released in any order, each written over its whole size. */
class Stack
{
public:
	ByteTempBuffer& take( int n )
	{
		m_buffers.emplace_back( new ByteTempBuffer(n) );
		ByteTempBuffer& b = *m_buffers.back();
		memset( b.data(), 0xA5, n );
		return b;
	}

	void release( int index )		{m_buffers[index].reset();}

	/** Gives back the newest first, as scopes end. */
	void releaseAll()
	{
		while ( !m_buffers.empty() )
			m_buffers.pop_back();
	}

private:
	std::vector<std::unique_ptr<ByteTempBuffer>>	m_buffers;
};


} // namespace


TEST_F( ByteTempBufferTest, SizesRoundUpTo16AndEveryBufferTakesASlot )
{
	const struct
	{
		int		request;
		int		taken;
	} cases[] =
	{
		{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {1000, 1008},
	};
	for ( const auto& c : cases )
	{
		ByteTempBuffer b( c.request );
		EXPECT_EQ( c.taken, b.size() ) << c.request;
		EXPECT_EQ( c.taken, arena().used() ) << c.request;
		EXPECT_EQ( 1, arena().slotCount() ) << c.request;
		EXPECT_NE( nullptr, b.data() );
	}
}

TEST_F( ByteTempBufferTest, ConsecutiveBuffersAreAdjacent )
{
	ByteTempBuffer a( 17 );
	ByteTempBuffer b( 5 );
	ByteTempBuffer c( 1 );
	EXPECT_EQ( a.data() + 32, b.data() );
	EXPECT_EQ( b.data() + 16, c.data() );
	EXPECT_EQ( 64, arena().used() );
}

TEST_F( ByteTempBufferTest, OutOfOrderReleaseReturnsBytesOnceTheTopIsBack )
{
	Stack s;
	s.take( 16 );
	s.take( 32 );
	s.take( 48 );
	ASSERT_EQ( 96, arena().used() );

	s.release( 1 );
	EXPECT_EQ( 96, arena().used() );
	EXPECT_EQ( 3, arena().slotCount() );

	s.release( 2 );
	EXPECT_EQ( 16, arena().used() );
	EXPECT_EQ( 1, arena().slotCount() );

	s.release( 0 );
	EXPECT_EQ( 0, arena().used() );
}

TEST_F( ByteTempBufferTest, EmptyBufferTakesNothing )
{
	{
		ByteTempBuffer none;
		EXPECT_EQ( nullptr, none.data() );
		EXPECT_EQ( 0, arena().slotCount() );
	}
	EXPECT_EQ( 0, arena().used() );
}

TEST_F( ByteTempBufferTest, RequestsTheArenaCannotHoldComeFromTheHeap )
{
	// 33 live buffers: the last has no slot
	{
		Stack s;
		for ( int i = 0 ; i < lang_Globals::MAX_SLOTS ; ++i )
			EXPECT_TRUE( inArena(s.take(100)) ) << i;
		ByteTempBuffer& extra = s.take( 100 );
		EXPECT_FALSE( inArena(extra) );
		EXPECT_EQ( 112, extra.size() );
		EXPECT_EQ( lang_Globals::MAX_SLOTS, arena().slotCount() );
		s.releaseAll();
	}

	// larger than the whole arena
	{
		Stack s;
		ByteTempBuffer& big = s.take( 70 * 1024 );
		EXPECT_FALSE( inArena(big) );
		EXPECT_EQ( 0, arena().used() );
		s.releaseAll();
	}

	// a mix: what no longer fits goes to the heap, later small ones still use the arena
	{
		Stack s;
		EXPECT_TRUE( inArena(s.take(40 * 1024)) );
		EXPECT_FALSE( inArena(s.take(30 * 1024)) );
		EXPECT_TRUE( inArena(s.take(8 * 1024)) );
		EXPECT_FALSE( inArena(s.take(70 * 1024)) );
		EXPECT_TRUE( inArena(s.take(16 * 1024 - 1)) );
		EXPECT_EQ( 64 * 1024, arena().used() );
		EXPECT_EQ( 3, arena().slotCount() );

		s.release( 1 );
		s.release( 2 );
		EXPECT_EQ( 64 * 1024, arena().used() );
		s.releaseAll();
	}
}

TEST_F( ByteTempBufferTest, ImpossibleRequestsThrowOutOfMemory )
{
	// small negative sizes round up to 0 unless checked, and would pass as empty buffers
	for ( int n : {-1, -15, -16, -2147483647 - 1, 0x7ffffff8, 0x7fffffff} )
	{
		EXPECT_THROW( ByteTempBuffer b(n), lang::OutOfMemoryException ) << n;
		EXPECT_EQ( 0, arena().slotCount() ) << n;
	}
}

TEST_F( ByteTempBufferTest, InitInstallsAFreshArenaInGlobalStorage )
{
	lang_Globals* before = lang::GlobalStorage::sm_instance.m_langGlobals;
	ASSERT_NE( nullptr, before );

	lang_Globals::init();
	lang_Globals* after = lang::GlobalStorage::sm_instance.m_langGlobals;
	ASSERT_NE( nullptr, after );
	EXPECT_EQ( after, &lang_Globals::get() );
	EXPECT_EQ( 0, after->used() );
}

TEST_F( ByteTempBufferTest, InitWhileBuffersAreAliveKeepsTheirArena )
{
	lang_Globals* installed = lang::GlobalStorage::sm_instance.m_langGlobals;
	{
		Stack s;
		ByteTempBuffer& first = s.take( 32 );
		s.take( 16 );
		s.release( 1 );

		// one buffer is still out, even though the top one came back
		EXPECT_EQ( "Scratch arena replaced while buffers taken from it are in use",
			thrownMessage<lang::Exception>([]{ lang_Globals::init(); }) );
		EXPECT_EQ( installed, lang::GlobalStorage::sm_instance.m_langGlobals );
		EXPECT_TRUE( inArena(first) );
		EXPECT_EQ( 0xA5, first.data()[31] );
		EXPECT_EQ( 32, arena().used() );
	}

	// once every buffer is back a fresh arena may replace it
	lang_Globals::init();
	EXPECT_EQ( 0, arena().used() );
}
