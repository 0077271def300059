/*
 * Checks that Anchor::fromString sets only the half its upper-case word names, and that any other
 * word throws a lang::Exception whose message ends in that word.
 */
#include <game/Anchor.h>
#include <lang/Exception.h>
#include <ErrorText.h>
#include <gtest/gtest.h>

TEST( Anchor, WordsSetTheirHalfOnly )
{
	struct Case { const char* word; int vertical; int horizontal; };
	const Case cases[] =
	{
		{"TOP", 0, 9}, {"VCENTER", 1, 9}, {"BOTTOM", 2, 9}, {"BASELINE", 3, 9}, {"VPIVOT", 4, 9},
		{"LEFT", 9, 0}, {"HCENTER", 9, 1}, {"RIGHT", 9, 2}, {"HPIVOT", 9, 3},
		{"", 9, 9}, {nullptr, 9, 9},
	};
	for ( const Case& c : cases )
	{
		// Both halves start at 9, a value no word sets, so a half the word leaves alone still
		// reads 9.
		game::Anchor anchor = {9, 9};
		anchor.fromString( c.word );
		EXPECT_EQ( c.vertical, anchor.vertical ) << (c.word ? c.word : "null");
		EXPECT_EQ( c.horizontal, anchor.horizontal ) << (c.word ? c.word : "null");
	}
}

TEST( Anchor, OtherWordsAreRefused )
{
	for ( const char* word : {"top", "CENTER", "TOP ", "PIVOT"} )
	{
		game::Anchor anchor = {0, 0};
		EXPECT_EQ( std::string("Invalid anchor: ") + word,
			thrownMessage<lang::Exception>([&]{anchor.fromString(word);}) );
	}
}
