/*
 * Loads CompoSpriteSet from QO3D containers whose COMP chunks are built byte by byte or by the
 * qo3d tool, and checks the resulting composites as text through describe. Entry sprite names are
 * resolved through SheetProvider, which hands out sprites of a sheet with no image, so sizes and
 * pivots are known without drawing. The tests cover bounds, record rules, loading faults,
 * replacement by name in add, and entries that outlive their sheet.
 */
#include <game/CompoSpriteSet.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <ContainerBytes.h>
#include <ErrorText.h>
#include <Qo3dTool.h>
#include <StringText.h>
#include <TempFolder.h>
#include <gtest/gtest.h>

using namespace bytes;

namespace
{
	/** Sheet sprites without an image: a is 20x20 with pivot (0, 0), b 10x10 with pivot (5, 5), c 40x30 with pivot (10, 25). */
	class SheetProvider : public game::SpriteProvider
	{
	public:
		lang::Ptr<game::SpriteSheet>	sheet;

		SheetProvider() :
			sheet( new game::SpriteSheet(nullptr) )
		{
			sheet->createSprite( "a", 0, 0, 20, 20, 0, 0 );
			sheet->createSprite( "b", 0, 0, 10, 10, 5, 5 );
			sheet->createSprite( "c", 0, 0, 40, 30, 10, 25 );
		}

		game::Sprite* getSprite( const lang::String& name ) override
		{
			return sheet->getSprite( name );
		}
	};

	/** name, width, height, pivotX, pivotY, then sprite names of the entries. */
	std::string describe( const game::CompoSpriteSet& set, const char* name )
	{
		// A name missing from the set reads "(none)", which the negative composite count case
		// relies on.
		const lang::Ptr<game::CompoSprite>* found = set.getCompoSprites().get( name );
		if ( !found )
			return "(none)";
		const game::CompoSprite& c = **found;
		std::string text = std::to_string(c.getWidth()) + "x" + std::to_string(c.getHeight())
			+ " pivot " + std::to_string(c.getPivotX()) + "," + std::to_string(c.getPivotY());
		for ( int i = 0 ; i < c.getSpriteCount() ; ++i )
		{
			const game::CompoSprite::Entry& e = c.getSpriteEntry( i );
			text += " " + textOf(e.spriteName) + "@" + std::to_string((int)e.x) + "," + std::to_string((int)e.y);
		}
		return text;
	}

	// Byte layouts: an entry is the sprite name and int16 x and y; a record is the composite name,
	// an int16 entry count and the entries; a COMP chunk is an int16 version, an int16 record
	// count and the records.
	std::string entry( const std::string& sprite, int x, int y )
	{
		return utf( sprite ) + int16( x ) + int16( y );
	}

	std::string record( const std::string& name, int count, const std::string& entries )
	{
		return utf( name ) + int16( count ) + entries;
	}

	std::string comp( int count, const std::string& records, int version = 1 )
	{
		return chunk( "COMP", int16(version) + int16(count) + records );
	}

	class CompoSets : public ::testing::Test
	{
	protected:
		TempFolder		folder;
		SheetProvider	provider;

		std::string write( const std::string& bytes )
		{
			folder.write( "c.qo3d", bytes );
			return folder.file( "c.qo3d" );
		}
	};
}

TEST_F( CompoSets, BoundsAndRecords )
{
	struct Case { const char* what; std::string file; const char* name; const char* expected; };
	// Bounds are the union of the sprite boxes, each placed so its pivot falls on the entry
	// position. For a at 0,0 and b (pivot 5,5) at 30,-10, x spans 0 to 35 and y spans -15 to 20,
	// giving 35x35 with pivot 0,15, the origin's offset from the top left. With c at 1,2 the pivot
	// becomes 10 - 1, 25 - 2 = 9,23.
	const Case cases[] =
	{
		{"one entry takes the sprite's box and pivot",
			container(comp(1, record("one", 1, entry("c", 0, 0)))), "one", "40x30 pivot 10,25 c@0,0"},
		{"two entries",
			container(comp(1, record("two", 2, entry("a", 0, 0) + entry("b", 30, -10)))), "two", "35x35 pivot 0,15 a@0,0 b@30,-10"},
		{"negative entry count: no entries",
			container(comp(1, record("empty", -3, ""))), "empty", "0x0 pivot 0,0"},
		{"negative composite count: none",
			container(comp(-1, record("x", 1, entry("a", 0, 0)))), "x", "(none)"},
		{"the later record of a name wins",
			container(comp(2, record("d", 1, entry("a", 0, 0)) + record("d", 1, entry("b", 0, 0)))), "d", "10x10 pivot 5,5 b@0,0"},
		{"version 2 is skipped, the next chunk read",
			container(comp(1, record("v", 1, entry("a", 0, 0)), 2) + comp(1, record("v", 1, entry("c", 1, 2)))), "v", "40x30 pivot 9,23 c@1,2"},
	};
	for ( const Case& c : cases )
	{
		lang::Ptr<game::CompoSpriteSet> set = new game::CompoSpriteSet( write(c.file).c_str(), &provider );
		EXPECT_EQ( c.expected, describe(*set, c.name) ) << c.what;
	}
}

TEST_F( CompoSets, ToolMadeSet )
{
	// Each tool line gives composite name, sprite name, x and y; the line starting with # yields
	// no composite.
	folder.write( "c.txt", "# two parts\ntwo a 0 0\ntwo b 30 -10\none c 0 0\n" );
	ASSERT_EQ( 0, runQo3d("compo " + quoted(folder.file("c.qo3d")) + " " + quoted(folder.file("c.txt"))) );
	lang::Ptr<game::CompoSpriteSet> set = new game::CompoSpriteSet( folder.file("c.qo3d").c_str(), &provider );
	EXPECT_EQ( "35x35 pivot 0,15 a@0,0 b@30,-10", describe(*set, "two") );
	EXPECT_EQ( "40x30 pivot 10,25 c@0,0", describe(*set, "one") );
}

TEST_F( CompoSets, FaultsMakeNoSet )
{
	// A missing magic and a negative container length both give the same malformed-file message.
	const std::string malformed = "Malformed QO3D file: " + folder.file( "c.qo3d" );
	EXPECT_EQ( malformed, thrownMessage<io::IOException>([&]{
		game::CompoSpriteSet set( write(comp(1, record("x", 1, entry("a", 0, 0)))).c_str(), &provider ); }) ) << "no magic";
	EXPECT_EQ( malformed, thrownMessage<io::IOException>([&]{
		game::CompoSpriteSet set( write(containerWithLength(-1, "")).c_str(), &provider ); }) ) << "negative length";
	// One unknown sprite fails the whole load, even after a good record, and the message names
	// both the sprite and the file.
	EXPECT_EQ( "Sprite \"zz\" not loaded while loading " + folder.file("c.qo3d"), thrownMessage<lang::Exception>([&]{
		game::CompoSpriteSet set( write(container(comp(2, record("ok", 1, entry("a", 0, 0)) + record("bad", 2, entry("a", 0, 0) + entry("zz", 0, 0))))).c_str(), &provider ); }) );
}

TEST_F( CompoSets, AddReplacesByName )
{
	lang::Ptr<game::CompoSpriteSet> set = new game::CompoSpriteSet( write(container("")).c_str(), &provider );
	lang::Ptr<game::CompoSprite> first = new game::CompoSprite;
	lang::Ptr<game::CompoSprite> second = new game::CompoSprite;
	set->add( "n", first );
	set->add( "n", second );
	EXPECT_EQ( 1, set->getCompoSprites().size() );
	// The replaced composite is held only by this test's pointer again, so the set let go of it.
	EXPECT_EQ( 1, first->references() );
	EXPECT_EQ( second.ptr(), set->getCompoSprites().get("n")->ptr() );
}

TEST_F( CompoSets, EntriesKeepTheirSpritesWhenTheSheetGoes )
{
	lang::Ptr<game::CompoSpriteSet> set = new game::CompoSpriteSet(
		write(container(comp(1, record("two", 2, entry("a", 0, 0) + entry("b", 30, -10))))).c_str(), &provider );
	// Releasing the provider's sheet still leaves each entry its sprite: the size still reads, and
	// getSheet returns null.
	provider.sheet = nullptr;
	const game::CompoSprite& two = **set->getCompoSprites().get( "two" );
	EXPECT_EQ( nullptr, two.getSpriteEntry(1).sprite->getSheet() );
	EXPECT_EQ( 10, two.getSpriteEntry(1).sprite->getWidth() );
	game::Anchor anchor = {game::Anchor::TOP, game::Anchor::LEFT};
	two.draw( nullptr, 0.f, 0.f, anchor );	// draws nothing, reads nothing released
}
