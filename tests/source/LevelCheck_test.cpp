// The demo game's level check (content/scripts/levelcheck.lua): what it refuses, with
// which reason, and that the game's own levels and the most a level may hold pass.
#include <LevelCheckBed.h>
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>


namespace
{


/** Levels of tools/make_hostile_levels.py, by name. */
class HostileLevels
{
public:
	explicit HostileLevels( const std::string& names )
	{
		const std::string line = "python3 '" QO_TEST_TOOLS_DIR "/make_hostile_levels.py' '" + m_folder.path() + "' " + names;
		m_made = system( line.c_str() ) == 0;
	}

	bool		made() const							{return m_made;}
	std::string	text( const std::string& name ) const	{return m_folder.read( name + ".lua" );}

private:
	TempFolder	m_folder;
	bool		m_made = false;
};

/** Two blocks of a definition: a at the origin, b at (x, y) turned by angle; then more of the level. */
std::string twoBlocks( const char* definition, float x, float y, float angle = 0, const std::string& rest = "" )
{
	return "world = {\n"
		"  a = { definition = '" + std::string(definition) + "', x = 0, y = 0 },\n"
		"  b = { definition = '" + std::string(definition) + "', x = " + std::to_string(x) + ", y = " + std::to_string(y) +
		", angle = " + std::to_string(angle) + " },\n}\n" + rest;
}

/** A level of count one-unit blocks apart from each other, and joints of a kind between the first two. */
std::string blocksAndJoints( int count, int joints )
{
	std::string text = "world = {}\nfor i = 1, " + std::to_string( count ) +
		" do world['b' .. i] = { definition = 'wood_1x1', x = 2 * i, y = -0.65 } end\n";
	text += "joints = {}\nfor i = 1, " + std::to_string( joints ) +
		" do joints['j' .. i] = { type = 2, end1 = 'b1', end2 = 'b2' } end\n";
	return text;
}


} // namespace


TEST( LevelCheckTest, TheGamesLevelsPass )
{
	LevelCheckBed bed;
	for ( const char* level : {"level1", "level2", "level3"} )
	{
		bool opened = false;
		const std::string text = readFileBytes( std::string(QO_GAME_CONTENT) + "/levels/" + level + ".lua", &opened );
		ASSERT_TRUE( opened ) << level;
		EXPECT_EQ( "", bed.problemOfText(text) ) << level;
	}
}

// A hundred bytes that pass the sandbox build a level whose every pair of blocks is a
// contact; levels of as many blocks apart from each other are refused by their count.
TEST( LevelCheckTest, ManyBlocksAreRefusedByTheirPlaceOrTheirCount )
{
	HostileLevels levels( "" );
	ASSERT_TRUE( levels.made() );
	LevelCheckBed bed;
	const float most = bed.number( "MAX_OBJECTS" );
	ASSERT_EQ( 256.f, most );
	for ( int n : {250, 500, 1000, 2000, 16384} )
	{
		SCOPED_TRACE( n );
		const std::string held = "it holds " + std::to_string( n ) + " objects, more than the 256 a level may hold";
		const std::string overlapping = bed.problemOfText( levels.text("blocks-" + std::to_string(n) + "-overlapping") );
		if ( n <= most )
			EXPECT_NE( std::string::npos, overlapping.find("start inside each other") ) << overlapping;
		else
			EXPECT_EQ( held, overlapping );
		EXPECT_EQ( n <= most ? "" : held, bed.problemOfText(levels.text("blocks-" + std::to_string(n) + "-apart")) );
	}
	// the most a level may hold, as crowded as the check lets it be, passes
	EXPECT_EQ( "", bed.problemOfText(levels.text("packed-256")) );
}

TEST( LevelCheckTest, CountsOfObjectsAndJointsHaveTheirBound )
{
	LevelCheckBed bed;
	EXPECT_EQ( "", bed.problemOfText(blocksAndJoints(256, 256)) );
	EXPECT_EQ( "it holds 257 objects, more than the 256 a level may hold", bed.problemOfText(blocksAndJoints(257, 1)) );
	EXPECT_EQ( "it holds 257 joints, more than the 256 a level may hold", bed.problemOfText(blocksAndJoints(2, 257)) );
}

// Blocks placed where they rest meet edge to edge; the check lets them overlap by the
// solver's slop and no more, however they are turned, unless a joint keeps them apart in
// the physics.
TEST( LevelCheckTest, BlocksMayTouchButNotStartInsideEachOther )
{
	struct Case
	{
		const char*	label;
		std::string	level;
		bool		passes;
	};
	const std::string weld = "joints = { w = { type = 2, end1 = 'a', end2 = 'b' } }\n";
	const Case cases[] =
	{
		{"side by side", twoBlocks("wood_1x1", 1, 0), true},
		{"one on the other", twoBlocks("wood_1x1", 0, -1), true},
		{"overlapping by 0.04", twoBlocks("wood_1x1", 0.96f, 0), true},
		{"overlapping by 0.06", twoBlocks("wood_1x1", 0.94f, 0), false},
		{"a gap between", twoBlocks("wood_1x1", 1.15f, 0), true},
		{"corner to corner", twoBlocks("wood_1x1", 0.97f, 0.97f), true},
		{"a plank across a post", twoBlocks("wood_05x2", 0, 0, 1.5707964f), false},
		{"turned and apart", twoBlocks("wood_05x2", 1.3f, 0, 1.5707964f), true},
		{"turned a quarter and overlapping by 0.1", twoBlocks("wood_05x2", 1.15f, 0, 1.5707964f), false},
		{"diamond touching", twoBlocks("wood_1x1", 1.2071068f, 0, 0.78539819f), true},
		{"diamond into the side", twoBlocks("wood_1x1", 1.1f, 0, 0.78539819f), false},
		{"in one place", twoBlocks("rock_1x1", 0, 0), false},
		{"static in one place", twoBlocks("base_2x05", 0, 0), false},
		{"in one place, welded", twoBlocks("wood_1x1", 0, 0, 0, weld), true},
		{"in one place, welded and colliding",
			twoBlocks("wood_1x1", 0, 0, 0, "joints = { w = { type = 2, end1 = 'b', end2 = 'a', collideConnected = true } }\n"), false},
		{"in one place, a destroy link between", twoBlocks("wood_1x1", 0, 0, 0, "joints = { l = { type = 5, end1 = 'a', end2 = 'b' } }\n"), false},
	};
	LevelCheckBed bed;
	for ( const Case& c : cases )
	{
		const std::string problem = bed.problemOfText( c.level );
		if ( c.passes )
			EXPECT_EQ( "", problem ) << c.label;
		else
			EXPECT_TRUE( problem.rfind("blocks a and b start inside each other (by ", 0) == 0 ) << c.label << ": " << problem;
	}
}

TEST( LevelCheckTest, ObjectsTheGameCannotBuildAreNamed )
{
	struct Case
	{
		const char*	level;
		const char*	problem;
	};
	const Case cases[] =
	{
		{"world = { b1 = { definition = 'marble', x = 30, y = 2 } }", "level object b1 names no block definition: marble"},
		{"world = { b1 = { x = 30, y = 2 } }", "level object b1 names no block definition: nil"},
		{"world = { b1 = { definition = 'wood_1x1', x = '30', y = 2 } }", "level object b1 has no place: x and y must be numbers"},
		{"world = { b1 = { definition = 'wood_1x1', x = 30 } }", "level object b1 has no place: x and y must be numbers"},
		{"world = { b1 = { definition = 'wood_1x1', x = 1e39, y = 2 } }", "level object b1 has no place: x and y must be numbers"},
		{"world = { b1 = { definition = 'wood_1x1', x = 0/0, y = 2 } }", "level object b1 has no place: x and y must be numbers"},
		{"world = { b1 = { definition = 'wood_1x1', x = 1, y = 2, angle = 'up' } }", "level object b1 has an angle that is no number: up"},
		{"world = { b1 = { definition = 'wood_1x1', x = 1, y = 2, strength = true } }", "level object b1 has a strength that is no number: true"},
		{"world = { b1 = 7 }", "level object b1 is a number, not a table"},
		{"world = { { definition = 'wood_1x1', x = 1, y = 2 } }", "a level object is named by a number, not by a text: 1"},
		{"world = {} joints = 3", "its \"joints\" are a number, not a table"},
		{"world = {} joints = { j = 'hinge' }", "joint j is a string, not a table"},
		{"world = 1", "it has no \"world\" table of objects"},
	};
	LevelCheckBed bed;
	for ( const Case& c : cases )
		EXPECT_EQ( c.problem, bed.problemOfText(c.level) ) << c.level;
}
