// The demo game's level check (content/scripts/levelcheck.lua): what it refuses, with
// which reason, and that the game's own levels and the most a level may hold pass.
#include <JointDescription.h>
#include <LevelCheckBed.h>
#include <StringText.h>
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <regex>
#include <set>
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

/** A level of count one-unit blocks apart from each other (rows of 40 over the ground), and joints of a kind between the first two. */
std::string blocksAndJoints( int count, int joints )
{
	std::string text = "world = {}\nlocal n = 0\nfor row = 0, 9 do for column = 0, 39 do if n < " + std::to_string( count ) +
		" then n = n + 1 world['b' .. n] = { definition = 'wood_1x1', x = -9 + 2 * column, y = -0.65 - 2 * row } end end end\n";
	text += "joints = {}\nfor i = 1, " + std::to_string( joints ) +
		" do joints['j' .. i] = { type = 2, end1 = 'b1', end2 = 'b2' } end\n";
	return text;
}


/** Two blocks apart on the ground, a joint between them with the fields given, and the rest of the level. */
std::string jointLevel( const std::string& fields, const std::string& rest = "" )
{
	return "world = { a = { definition = 'wood_1x1', x = 30, y = -0.5 }, b = { definition = 'wood_1x1', x = 32, y = -0.5 } }\n"
		"joints = { j = { type = 3, end1 = 'a', end2 = 'b', " + fields + " } }\n" + rest;
}

/** The keys of a list of the check's key entries. */
std::set<std::string> keysOf( const lua::LuaTable& entries )
{
	std::set<std::string> keys;
	for ( int i = 1 ; entries.isTable(i) ; ++i )
		keys.insert( textOf(entries.getTable(i).getString("key")) );
	return keys;
}

/** The keys of one of the check's key tables (LEVEL_KEYS, OBJECT_KEYS, JOINT_KEYS), or of the "keys" of one of its entries. */
std::set<std::string> checkedKeys( LevelCheckBed& bed, const char* table, const char* entry = nullptr )
{
	lua::LuaTable entries = bed.check.getTable( table );
	if ( !entry )
		return keysOf( entries );
	for ( int i = 1 ; entries.isTable(i) ; ++i )
		if ( textOf(entries.getTable(i).getString("key")) == entry )
			return keysOf( entries.getTable(i).getTable("keys") );
	return {};
}


} // namespace


// The game's own levels pass the check, and it has no advice on them.
TEST( LevelCheckTest, TheGamesLevelsPass )
{
	LevelCheckBed bed;
	for ( const char* level : {"level1", "level2", "level3"} )
	{
		bool opened = false;
		const std::string text = readFileBytes( std::string(QO_GAME_CONTENT) + "/levels/" + level + ".lua", &opened );
		ASSERT_TRUE( opened ) << level;
		EXPECT_EQ( "", bed.problemOfText(text) ) << level;
		EXPECT_EQ( "", bed.adviceOfText(text) ) << level;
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
		// the check compares near blocks only: a pair on either side of a line of its grid is still near
		{"overlapping across x = 0", twoBlocks("wood_1x1", -0.5f, 0), false},
		{"overlapping across y = 0", twoBlocks("wood_1x1", 0, 0.5f), false},
		{"touching across both", twoBlocks("wood_1x1", -1, 1), true},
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

// However the blocks lie, the pair named is the first in the order of their names: the
// same level is refused for the same reason every time.
TEST( LevelCheckTest, TheFirstPairOfBlocksInsideEachOtherIsNamed )
{
	LevelCheckBed bed;
	EXPECT_EQ( "blocks a and y start inside each other (by 0.50 units)", bed.problemOfText(
		"world = { z = { definition = 'wood_1x1', x = 30.5, y = -0.65 }, c = { definition = 'wood_1x1', x = 50, y = -0.65 },\n"
		"  a = { definition = 'wood_1x1', x = 30, y = -0.65 }, b = { definition = 'wood_1x1', x = 50.5, y = -0.65 },\n"
		"  y = { definition = 'wood_1x1', x = 29.5, y = -0.65 } }\n") );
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


// Every number a joint or the level's own settings give the game is checked: finite (also
// where a text reads as a number, as the game object reads a joint's), within its bounds,
// and of the type the game takes. The joints of tools/make_hostile_levels.py that held the
// game's frame for half a second are refused for the number that does it.
TEST( LevelCheckTest, JointsAndSettingsAreCheckedInEveryNumber )
{
	LevelCheckBed bed;
	for ( const char* key : {"type", "coordType", "x1", "y1", "x2", "y2", "worldAxisX", "worldAxisY", "lowerLimit", "upperLimit",
			"motorSpeed", "maxTorque", "frequency", "dampingRatio", "destroyTimer"} )
		for ( const char* value : {"0/0", "1/0", "-1e999", "'nan'", "'-inf'"} )
		{
			const std::string problem = bed.problemOfText( jointLevel(std::string(key) + " = " + value) );
			EXPECT_EQ( 0u, problem.rfind("joint j has \"" + std::string(key) + "\" = ", 0) ) << key << " = " << value << ": " << problem;
			EXPECT_NE( std::string::npos, problem.find("which is no finite number") ) << key << " = " << value << ": " << problem;
		}

	struct Case
	{
		std::string	level;
		const char*	problem;
	};
	const Case cases[] =
	{
		{jointLevel("motor = true, motorSpeed = 3e38, maxTorque = 3e38"), "joint j has \"motorSpeed\" = 3e+38, beyond the bounds -10 to 10"},
		{jointLevel("motor = true, maxTorque = 3e38"), "joint j has \"maxTorque\" = 3e+38, beyond the bounds 0 to 10000"},
		{jointLevel("x1 = 1000"), "joint j has \"x1\" = 1000, beyond the bounds -90 to 90"},
		{jointLevel("y2 = '-91'"), "joint j has \"y2\" = -91, beyond the bounds -90 to 90"},
		{jointLevel("worldAxisY = 1e6"), "joint j has \"worldAxisY\" = 1000000, beyond the bounds -90 to 90"},
		{jointLevel("lowerLimit = -100"), "joint j has \"lowerLimit\" = -100, beyond the bounds -90 to 90"},
		{jointLevel("type = 1, frequency = 100"), "joint j has \"frequency\" = 100, beyond the bounds 0 to 30"},
		{jointLevel("type = 1, dampingRatio = -1"), "joint j has \"dampingRatio\" = -1, beyond the bounds 0 to 10"},
		{jointLevel("type = 5, destroyTimer = 1e9"), "joint j has \"destroyTimer\" = 1000000000, beyond the bounds 0 to 600"},
		{jointLevel("coordType = 3e9"), "joint j has \"coordType\" = 3000000000, beyond the bounds -1000000 to 1000000"},
		{jointLevel("limit = 'yes'"), "joint j has a string as \"limit\", not a boolean"},
		{jointLevel("name = {}"), "joint j has a table as \"name\", not a text"},
		{jointLevel("", "castleCameraData = { left = 0/0, right = 40 }\n"), "it has \"castleCameraData.left\" = "},
		{jointLevel("", "castleCameraData = { left = 29, right = 1e9 }\n"), "it has \"castleCameraData.right\" = 1000000000, beyond the bounds -10 to 80"},
		{jointLevel("", "castleCameraData = 40\n"), "it has a number as \"castleCameraData\", not a table"},
		{jointLevel("", "counts = { shots = 0/0 }\n"), "it has \"counts.shots\" = "},
		{jointLevel("", "counts = { shots = 1e9 }\n"), "it has \"counts.shots\" = 1000000000, beyond the bounds 1 to 100"},
		{jointLevel("", "counts = { shots = 2.5 }\n"), "it has \"counts.shots\" = 2.5, which is no whole number"},
		{jointLevel("", "weather = { effect = 'snow', rate = 1/0 }\n"), "it has \"weather.rate\" = inf, which is no finite number"},
		{jointLevel("", "weather = { effect = 'snow', rate = 1e30 }\n"), "it has \"weather.rate\" = 1e+30, beyond the bounds 0 to 1000"},
		{jointLevel("", "weather = { rate = 5 }\n"), "it has no \"weather.effect\""},
		{jointLevel("", "theme = 'spring'\n"), "names no theme: spring"},
		{jointLevel("", "theme = 5\n"), "it has a number as \"theme\", not a text"},
		{"world = { b1 = { definition = 'wood_1x1', x = 500, y = -0.5 } }", "level object b1 has \"x\" = 500, beyond the bounds -10 to 80"},
		{"world = { b1 = { definition = 'wood_1x1', x = 30, y = -1000 } }", "level object b1 has \"y\" = -1000, beyond the bounds -90 to 90"},
		{"world = { b1 = { definition = 'wood_1x1', x = 30, y = -0.5, angle = 1e9 } }", "level object b1 has \"angle\" = 1000000000, beyond the bounds -100 to 100"},
		{"world = { b1 = { definition = 'wood_1x1', x = 30, y = -0.5, strength = -1 } }", "level object b1 has \"strength\" = -1, beyond the bounds 0 to 1000000"},
	};
	for ( const Case& c : cases )
	{
		const std::string problem = bed.problemOfText( c.level );
		EXPECT_EQ( 0u, problem.rfind(c.problem, 0) ) << c.level << "\n" << problem;
	}

	// motors that drive their joints: as many as a level may drive, and one more
	for ( int driven : {16, 17} )
	{
		const std::string level = "world = {}\njoints = {}\nfor i = 0, 17 do world['b' .. i] = { definition = 'wood_1x1', x = 2 * i, y = -0.5 } end\n"
			"for i = 1, 17 do joints['j' .. i] = { type = 4, end1 = 'b' .. (i - 1), end2 = 'b' .. i, worldAxisX = 1, "
			"motorSpeed = i <= " + std::to_string( driven ) + " and 1 or 0 } end\n";
		EXPECT_EQ( driven == 16 ? "" : "it drives 17 joints by their motors, more than the 16 a level may drive", bed.problemOfText(level) );
	}

	HostileLevels levels( "joints-nan-chain joints-huge-motors joints-driven-sliders" );
	ASSERT_TRUE( levels.made() );
	EXPECT_EQ( 0u, bed.problemOfText(levels.text("joints-nan-chain")).rfind("joint j1 has \"x1\" = ", 0) );
	EXPECT_EQ( "joint j1 has \"motorSpeed\" = 3e+38, beyond the bounds -10 to 10", bed.problemOfText(levels.text("joints-huge-motors")) );
	EXPECT_EQ( "it drives 255 joints by their motors, more than the 16 a level may drive", bed.problemOfText(levels.text("joints-driven-sliders")) );
}

// What the game makes of a level's parts together: joints of a kind it makes between two
// objects of the level's world, limits in order, joint names of their own once the main
// script has named them, camera edges in order, weather of an effect it has. The levels of
// tools/make_hostile_levels.py that crash, end or stall the game through them are refused.
TEST( LevelCheckTest, PartsThatDoNotGoTogetherAreRefused )
{
	const std::string link = "type = 5, end1 = 'a', end2 = 'b'";
	struct Case
	{
		std::string	level;
		const char*	problem;
	};
	const Case cases[] =
	{
		{"world = { a = { definition = 'wood_1x1', x = 30, y = -0.65 } }\njoints = { j = { type = 3, end1 = 'a', end2 = 'a' } }\n",
			"joint j joins a to itself: its two ends must be two objects"},
		{jointLevel("type = 2, end2 = 'a'"), "joint j joins a to itself: its two ends must be two objects"},
		{jointLevel("type = 5, end1 = 'b'"), "joint j joins b to itself: its two ends must be two objects"},
		{jointLevel("end2 = 'c'"), "joint j has \"end2\" = c, which is no object of the level's world"},
		{jointLevel("type = 1, end1 = 'ground4', frequency = 0"), "joint j has \"end1\" = ground4, which is no object of the level's world"},
		{"world = { a = { definition = 'wood_1x1', x = 30, y = -0.65 } }\njoints = { j = { type = 3, end2 = 'a' } }\n",
			"joint j has no \"end1\": it joins two objects of the level's world"},
		{jointLevel("type = 9"), "joint j has \"type\" = 9, which is no kind of joint: the kinds are 1 distance, 2 weld, 3 hinge, 4 slider and 5 destroy link"},
		{"world = { a = { definition = 'wood_1x1', x = 30, y = -0.65 }, b = { definition = 'wood_1x1', x = 32, y = -0.65 } }\n"
			"joints = { j = { end1 = 'a', end2 = 'b' } }\n", "joint j has no \"type\": the kinds are 1 distance, "},
		{jointLevel("type = 4, limit = true, lowerLimit = 90, upperLimit = -90"), "joint j has its lower limit 90 above its upper limit -90"},
		{jointLevel("lowerLimit = '1', upperLimit = -1, limit = false"), "joint j has its lower limit 1 above its upper limit -1"},
		{jointLevel("lowerLimit = 4"), "joint j has its lower limit 4 above its upper limit 3.141593"},
		{jointLevel("type = 4, lowerLimit = 5.5"), "joint j has its lower limit 5.5 above its upper limit 5"},
		{jointLevel("", "joints.k = { name = 'x', " + link + " }\njoints.l = { name = 'x', " + link + " }\n"),
			"joints k and l are both named x: each joint needs a name of its own"},
		{jointLevel("", "joints.k = { " + link + " }\njoints.l = joints.k\n"), "joints k and l are both named k: each joint needs a name of its own"},
		{jointLevel("", "joints.k = { name = 'j', " + link + " }\n"), "joints j and k are both named j: each joint needs a name of its own"},
		{jointLevel("", "castleCameraData = { left = 38, right = 29 }\n"),
			"its camera edges are out of order: \"castleCameraData.left\" = 38 lies right of \"castleCameraData.right\" = 29"},
		{jointLevel("", "castleCameraData = { left = 29 }\n"), "it has no \"castleCameraData.right\""},
		{jointLevel("", "castleCameraData = { right = 38 }\n"), "it has no \"castleCameraData.left\""},
		{jointLevel("", "weather = { effect = 'rain', rate = 1000 }\n"),
			"it has \"weather.effect\" = rain, which is no effect of the game's particles (dust, snow)"},
		{jointLevel("", "weather = { effect = 'Snow', rate = 1 }\n"), "it has \"weather.effect\" = Snow, which is no effect "},
	};
	LevelCheckBed bed;
	for ( const Case& c : cases )
	{
		const std::string problem = bed.problemOfText( c.level );
		EXPECT_EQ( 0u, problem.rfind(c.problem, 0) ) << c.level << "\n" << problem;
	}

	HostileLevels levels( "joints-self-hinge joints-crossed-sliders joints-ground-rods joints-missing-end joints-shared-name "
		"joints-shared-table camera-reversed weather-unknown" );
	ASSERT_TRUE( levels.made() );
	const Case hostile[] =
	{
		{"joints-self-hinge", "joint j joins a to itself"},
		{"joints-crossed-sliders", "joint j1 has its lower limit 90 above its upper limit -90"},
		{"joints-ground-rods", "joint j0 has \"end2\" = ground4, which is no object of the level's world"},
		{"joints-missing-end", "joint j has \"end2\" = c, which is no object of the level's world"},
		{"joints-shared-name", "joints j and k are both named x"},
		{"joints-shared-table", "joints j and k are both named j"},
		{"camera-reversed", "its camera edges are out of order"},
		{"weather-unknown", "it has \"weather.effect\" = rain, which is no effect"},
	};
	for ( const Case& c : hostile )
	{
		const std::string problem = bed.problemOfText( levels.text(c.level) );
		EXPECT_EQ( 0u, problem.rfind(c.problem, 0) ) << c.level << "\n" << problem;
	}
}

// Honest castles at the edges of those relations pass: limits that meet, an edge that is
// the other, every effect the game has, joints named by their keys or by names of their
// own, two joints between the same blocks, and a bridge of planks on hinges and springs
// between two posts.
TEST( LevelCheckTest, PartsThatGoTogetherPass )
{
	const std::string bridge =
		"world = { left = { definition = 'base_05x2', x = 30, y = -1 }, right = { definition = 'base_05x2', x = 35.15, y = -1 },\n"
		"  p1 = { definition = 'wood_2x05', x = 31.4, y = -1.75 }, p2 = { definition = 'wood_2x05', x = 33.55, y = -1.75 } }\n"
		"joints = {\n"
		"  h1 = { type = 3, end1 = 'left', end2 = 'p1', coordType = 0, x1 = 0.25, y1 = -0.75, limit = true, lowerLimit = -0.3, upperLimit = 0.3 },\n"
		"  h2 = { type = 3, end1 = 'p1', end2 = 'p2', coordType = 0, x1 = 1.05, y1 = 0 },\n"
		"  s1 = { name = 'spring', type = 1, end1 = 'p2', end2 = 'right', frequency = 4, dampingRatio = 0.5 },\n"
		"  s2 = { type = 1, end1 = 'p1', end2 = 'p2', frequency = 2 },\n"
		"}\n"
		"castleCameraData = { left = 29, right = 41 }\nweather = { effect = 'snow', rate = 12 }\n";
	const std::string cases[] =
	{
		jointLevel("limit = true, lowerLimit = 0.5, upperLimit = 0.5"),
		jointLevel("lowerLimit = 3.1415926535897931"),
		jointLevel("lowerLimit = 3.1415927"),
		jointLevel("type = 4, lowerLimit = 5"),
		jointLevel("type = 4, lowerLimit = -90, upperLimit = '-89'"),
		jointLevel("type = 1, lowerLimit = 2, upperLimit = 1"),
		jointLevel("name = 'k'", "joints.k = { name = 'j', type = 5, end1 = 'b', end2 = 'a' }\n"),
		jointLevel("", "castleCameraData = { left = 35, right = 35 }\nweather = { effect = 'dust', rate = 0 }\n"),
		bridge,
	};
	LevelCheckBed bed;
	for ( const std::string& level : cases )
		EXPECT_EQ( "", bed.problemOfText(level) ) << level;
}

// A level at every bound the check sets, its numbers as numbers and as texts that read as
// numbers, is the game's to build: the bounds leave room for what an author may write.
TEST( LevelCheckTest, LevelsAtTheBoundsPass )
{
	LevelCheckBed bed;
	const std::string settings = "theme = 'winter'\ncounts = { shots = 100 }\nweather = { effect = 'snow', rate = 1000 }\n"
		"castleCameraData = { left = -10, right = 80 }\n";
	for ( const std::string& fields : {
			std::string("x1 = 90, y1 = -90, x2 = '90', y2 = -90, motor = true, motorSpeed = -10, maxTorque = 10000, limit = true, "
				"lowerLimit = -90, upperLimit = 90, collideConnected = false, backAndForth = true"),
			std::string("type = 4, worldAxisX = 90, worldAxisY = -90, motorSpeed = '10', maxTorque = 0"),
			std::string("type = 1, coordType = 2, frequency = 30, dampingRatio = 10, collideConnected = 1"),
			std::string("type = 5, destroyTimer = 600, name = 'fuse'"),
			std::string("type = 2, coordType = 1000000")} )
		EXPECT_EQ( "", bed.problemOfText(jointLevel(fields, settings)) ) << fields;
	EXPECT_EQ( "", bed.problemOfText("world = { a = { definition = 'wood_1x1', x = -10, y = -90, angle = -100, strength = 0 },\n"
		"  b = { definition = 'base_2x05', x = 80, y = 90, angle = 100, strength = 1000000 } }\n") );
}

// The check's key tables hold every key the game reads from a level: those the demo's main
// script reads of the level, its settings and its objects, and every key the game object
// writes into a joint's table, which are the keys it reads of a joint's description.
TEST( LevelCheckTest, EveryKeyTheGameReadsIsChecked )
{
	LevelCheckBed bed;
	bool opened = false;
	const std::string script = readFileBytes( std::string(QO_GAME_CONTENT) + "/scripts/gamelogic.lua", &opened );
	ASSERT_TRUE( opened );
	struct Read
	{
		const char*	pattern;		// a read in the main script; its first group is the key
		const char*	table;
		const char*	entry;
	};
	const Read reads[] =
	{
		{"\\bdata\\.(\\w+)", "LEVEL_KEYS", nullptr},
		{"\\bdata\\.counts\\.(\\w+)", "LEVEL_KEYS", "counts"},
		{"\\bweather\\.(\\w+)", "LEVEL_KEYS", "weather"},
		{"\\bcastle\\.(\\w+)", "LEVEL_KEYS", "castleCameraData"},
		{"\\bo\\.(\\w+)", "OBJECT_KEYS", nullptr},
	};
	int found = 0;
	for ( const Read& read : reads )
	{
		const std::set<std::string> checked = checkedKeys( bed, read.table, read.entry );
		const std::regex pattern( read.pattern );
		for ( std::sregex_iterator i( script.begin(), script.end(), pattern ), end ; i != end ; ++i, ++found )
			EXPECT_EQ( 1u, checked.count((*i)[1]) ) << read.pattern << ": " << (*i)[1] << " is read but not checked";
	}
	EXPECT_LE( 10, found ) << "the main script's reads of a level were not found";

	const std::set<std::string> jointKeys = checkedKeys( bed, "JOINT_KEYS" );
	for ( int kind = JointDescription::KIND_NONE ; kind <= JointDescription::KIND_DESTROY_LINK ; ++kind )
	{
		lua::LuaTable description( &bed.lua );
		description.setNumber( "type", float(kind) );
		lua::LuaTable written( &bed.lua );
		JointDescription::read( description ).write( written );
		lua_State* l = bed.lua.handle();
		lua::LuaState::pushTable( l, &written );
		for ( lua_pushnil(l) ; lua_next(l, -2) ; lua_pop(l, 1) )
			EXPECT_EQ( 1u, jointKeys.count(lua_tostring(l, -2)) ) << "kind " << kind << ": " << lua_tostring( l, -2 );
		lua_pop( l, 1 );
	}
}
