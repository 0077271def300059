/*
 * Checks that the global pointer words in GlobalStorage::sm_instance start null and that the lang
 * globals appear only when a temp buffer first takes memory. The first checks hold only if nothing
 * earlier in the process used the arena.
 */
#include <lang/ByteTempBuffer.h>
#include <lang/GlobalStorage.h>
#include <lang/lang_Globals.h>
#include <gtest/gtest.h>


using lang::GlobalStorage;


TEST( GlobalStorage, WordsAreZeroUntilTheArenaIsFirstUsed )
{
	EXPECT_EQ( nullptr, GlobalStorage::sm_instance.m_engineGlobals );
	EXPECT_EQ( nullptr, GlobalStorage::sm_instance.m_langGlobals );
	EXPECT_EQ( nullptr, GlobalStorage::sm_instance.m_reserved );
	EXPECT_EQ( nullptr, GlobalStorage::sm_instance.m_app );

	{
		// A default-constructed ByteTempBuffer takes no memory, so it must not create the arena.
		lang::ByteTempBuffer none;
	}
	EXPECT_EQ( nullptr, GlobalStorage::sm_instance.m_langGlobals );

	lang::ByteTempBuffer first( 10 );
	ASSERT_NE( nullptr, GlobalStorage::sm_instance.m_langGlobals );
	// A 10-byte request shows as 16 used bytes.
	EXPECT_EQ( 16, GlobalStorage::sm_instance.m_langGlobals->used() );
	EXPECT_EQ( nullptr, GlobalStorage::sm_instance.m_engineGlobals );
	EXPECT_EQ( nullptr, GlobalStorage::sm_instance.m_app );
}
