/*
 * Drives GameLua's camera, render state, trajectory slots and theme layers through script calls,
 * then reads the results back from the game and from the context's RenderState2D, with no GL
 * drawing. StateBed makes the game once per bed and turns a script's LuaException into its
 * message. xy prints a float2 with %g, so expectations read like "5,6". Several cases feed
 * out-of-range indices, NaN and huge numbers, and check that such calls leave every slot and layer
 * empty.
 */
#include "ErrorText.h"
#include "GameTestBed.h"
#include <GameLuaRecords.h>
#include <gr/RenderState2D.h>
#include <lua/LuaException.h>
#include <gtest/gtest.h>
#include <string>


// Camera, render state, trajectories and themes as the scripts set them, without GL.


namespace
{
	class StateBed :
		public GameTestBed
	{
	public:
		GameLua*	g;

		StateBed()		{g = make();}

		gr::RenderState2D&	state()		{return context.getRenderState2D();}

		// Runs text, expecting a LuaException, and returns its message.
		std::string	error( const std::string& text )
		{
			return thrownMessage<lua::LuaException>( [&]() {run( text.c_str() );} );
		}
	};

	std::string xy( const math::float2& v )
	{
		char text[64];
		// %g drops trailing zeros, so 5 prints as "5" and 0.5 as "0.5".
		snprintf( text, sizeof(text), "%g,%g", v.x, v.y );
		return text;
	}
}


TEST( GamePresentationStateTest, CameraValues )
{
	StateBed bed;
	EXPECT_EQ( -1, bed.g->getBGColor() ) << "0xFFFFFFFF until a colour is set";
	// 300 clamps to 255, -5 to 0, and 127.9 truncates to 127, giving 0xFF007F.
	bed.run( "setBGColor(300, -5, 127.9)" );
	EXPECT_EQ( 0xFF007F, bed.g->getBGColor() );

	bed.run( "setWorldScale(2)" );
	// Until a script defines minWorldScale, the getter returns 0.
	EXPECT_EQ( 0.f, bed.g->minWorldScale() ) << "no minWorldScale yet";
	bed.run( "minWorldScale = '0.5'; setWorldScale(3); setTopLeft(-7.5, 12)" );
	EXPECT_EQ( 3.f, bed.g->sceneWorldScale() );
	EXPECT_EQ( 0.5f, bed.g->minWorldScale() ) << "a numeric string counts";
	EXPECT_EQ( -7.5f, bed.g->cameraLeft() );
	EXPECT_EQ( 12.f, bed.g->cameraTop() );
}

TEST( GamePresentationStateTest, SetRenderStateUsesItsArgumentCount )
{
	struct Case
	{
		const char*	args;
		const char*	translation;
		const char*	scale;
		float		angle;
		const char*	pivot;
	};
	// The argument count decides what is set: 0 or 1 arguments leave the defaults, 3 set only the
	// translation, 4 add the scale, 6 add the angle with the sixth ignored, and 7 add the pivot.
	const Case cases[] = {
		{"", "0,0", "1,1", 0.f, "0,0"},
		{"5", "0,0", "1,1", 0.f, "0,0"},
		{"5, 6, 7", "5,6", "1,1", 0.f, "0,0"},
		{"5, 6, 2, 3", "5,6", "2,3", 0.f, "0,0"},
		{"5, 6, 2, 3, 0.5, 9", "5,6", "2,3", 0.5f, "0,0"},
		{"5, 6, 2, 3, 0.5, 9, 10", "5,6", "2,3", 0.5f, "9,10"},
	};
	for ( const Case& c : cases )
	{
		StateBed bed;
		bed.run( (std::string("setRenderState(") + c.args + ")").c_str() );
		const gr::RenderState2D& rs = bed.state();
		EXPECT_EQ( c.translation, xy(rs.translation) ) << c.args;
		EXPECT_EQ( c.scale, xy(rs.scale) ) << c.args;
		EXPECT_FLOAT_EQ( c.angle, rs.rotationAngle ) << c.args;
		// The rotation entries follow the angle: r00 = cos and r10 = -sin.
		EXPECT_FLOAT_EQ( cosf(c.angle), rs.r00 ) << c.args;
		EXPECT_FLOAT_EQ( -sinf(c.angle), rs.r10 ) << c.args;
		EXPECT_EQ( c.pivot, xy(rs.pivot) ) << c.args;
	}
	StateBed bed;
	EXPECT_NE( std::string::npos, bed.error("setRenderState(1, 'x')").find("Excepted type") );
}

TEST( GamePresentationStateTest, TexturedRectResetsTheStateEvenWithoutItsSprite )
{
	StateBed bed;
	// Every part of the state is set first, so the reset shows in each of them.
	bed.run( "setRenderState(5, 6, 2, 3, 0.5, 9, 10)" );
	bed.run( "drawTexturedRect('nothing', 0, 0, 10, 10, true)" );
	const gr::RenderState2D& rs = bed.state();
	EXPECT_EQ( "0,0", xy(rs.translation) );
	EXPECT_EQ( "1,1", xy(rs.scale) );
	EXPECT_EQ( "0,0", xy(rs.pivot) );
	EXPECT_EQ( 0.f, rs.rotationAngle );
	// The clip rect is reset too; its left edge becomes -32000.
	EXPECT_EQ( -32000, rs.clipRect.left() );
}

TEST( GamePresentationStateTest, TrajectorySlotsCycleBetweenTwoShots )
{
	StateBed bed;
	// Before any startNewTrajectory the group is 0 and path n goes to slot n - 1, so paths 1 and 3
	// and puff path 2 land in slots 0, 2 and 1.
	bed.run( "addToTrajectory(1, 1, 1); addToTrajectory(3, 3, 3); addPuffToTrajectory(2, 2, 2)" );
	EXPECT_EQ( 1, bed.g->trajectoryPoints(0).size() ) << "before the first shot: slots 0 to 2";
	EXPECT_EQ( 1, bed.g->trajectoryPoints(2).size() );
	EXPECT_EQ( 1, bed.g->trajectoryPuffs(1).size() );

	struct Step
	{
		int		group;
		int		pointsInSlot0;
	};
	// Each start toggles the group between 3 and 0 and empties that group's three slots. The first
	// start picks group 3 and leaves slot 0 alone, the second returns to group 0 and clears it,
	// and the third leaves it empty.
	const Step steps[] = {{3, 1}, {0, 0}, {3, 0}};
	for ( const Step& s : steps )
	{
		bed.run( "startNewTrajectory(); addToTrajectory(2.9, 5, 6)" );
		EXPECT_EQ( s.group, bed.g->trajectoryGroup() );
		EXPECT_EQ( s.pointsInSlot0, bed.g->trajectoryPoints(0).size() ) << "group " << s.group;
		// 2.9 truncates to path 2, which goes to slot group + 1: slot 4 in group 3 and slot 1 in
		// group 0.
		EXPECT_EQ( 1, bed.g->trajectoryPoints(s.group + 1).size() ) << "2.9 is path 2";
	}

	bed.g->clearTrajectories();
	for ( int slot = 0; slot < GameLua::TRAJECTORY_SLOTS; ++slot )
		EXPECT_EQ( 0, bed.g->trajectoryPoints(slot).size() + bed.g->trajectoryPuffs(slot).size() );
	EXPECT_EQ( 3, bed.g->trajectoryGroup() ) << "the group stays";
}

// A path number that led outside the six slots wrote beyond them.
TEST( GamePresentationStateTest, PathsOutsideTheSixSlotsAreIgnored )
{
	struct Case
	{
		bool		secondGroup;
		const char*	path;
	};
	// In group 0, paths 0, -1, 7, 1e30 and NaN leave all six slots empty; after one start (group
	// 3), paths 4, -3 and -1e30 do too.
	const Case cases[] = {{false, "0"}, {false, "-1"}, {false, "7"}, {false, "1e30"}, {false, "0/0"},
		{true, "4"}, {true, "-3"}, {true, "-1e30"}};
	for ( const Case& c : cases )
	{
		StateBed bed;
		if ( c.secondGroup )
			bed.run( "startNewTrajectory()" );
		bed.run( (std::string("addToTrajectory(") + c.path + ", 1, 1); addPuffToTrajectory(" + c.path + ", 1, 1)").c_str() );
		for ( int slot = 0; slot < GameLua::TRAJECTORY_SLOTS; ++slot )
			EXPECT_EQ( 0, bed.g->trajectoryPoints(slot).size() + bed.g->trajectoryPuffs(slot).size() ) << c.path << " slot " << slot;
	}
}

TEST( GamePresentationStateTest, ThemeRowsAndTheirDefaults )
{
	StateBed bed;
	// Rows are read by position. b = 'x' is not a number, and 'x' in bgLayers is not a table.
	bed.run( "blockTable = {themes = {day = {color = {r = 10, g = 20, b = 'x'}, groundColor = {r = 1, g = 2, b = 3},\n"
		"  bgLayers = {{'sky', 'SKY'}, {'hills', 7, 0.5, 2, 1, 9}, 'x', {'never'}},\n"
		"  fgLayers = {{'grass', 'GRASS', 0.25, 3, false, 5}}}}}\n"
		"setTheme('day')" );
	const lang::Array<GameLua::ThemeLayerData>& bg = bed.g->backgroundLayers();
	ASSERT_EQ( 2, bg.size() ) << "rows end at the first entry that is not a table";
	EXPECT_STREQ( "SKY", bg[0].spriteName.c_str() );
	// Missing fields take defaults: parallax 1, scale 1, repeat on and xOrigin 4.
	EXPECT_EQ( 1.f, bg[0].parallax );
	EXPECT_EQ( 1.f, bg[0].scale );
	EXPECT_TRUE( bg[0].repeat );
	EXPECT_EQ( 4.f, bg[0].xOrigin );
	EXPECT_STREQ( "7", bg[1].spriteName.c_str() ) << "a number is taken as its text";
	EXPECT_TRUE( bg[1].repeat ) << "a number where the repeat flag belongs";
	EXPECT_EQ( 9.f, bg[1].xOrigin );
	ASSERT_EQ( 1, bed.g->foregroundLayers().size() );
	// The fourth entry of a row is the scale: 3 in the grass row.
	EXPECT_EQ( 3.f, bed.g->foregroundLayers()[0].scale );

	bed.run( "drawBackgroundNative()" );
	// r 10 and g 20 give 0x0A14, and blue 'x' yields 0.
	EXPECT_EQ( 0x0A1400, bed.g->getBGColor() );

	bed.run( "blockTable.themes.night = {color = {}, groundColor = {}, bgLayers = {{'a', 'A'}}}" );
	// night has no fgLayers, so setTheme throws after it has already replaced the background rows
	// and emptied the foreground ones.
	EXPECT_NE( std::string::npos, bed.error("setTheme('night')").find("Tried to get value") ) << "no fgLayers";
	EXPECT_EQ( 1, bed.g->backgroundLayers().size() ) << "what was done stays done";
	EXPECT_EQ( 0, bed.g->foregroundLayers().size() );
}

TEST( GamePresentationStateTest, ThemeSpritesByNameAndLayer )
{
	StateBed bed;
	// The last argument of createThemeSprite is a layer index counted over the background rows
	// first, then the foreground rows. 1.7 and 1 both land in background row 1, and 2 lands in
	// foreground row 0. modify and remove pick the first sprite of that name in the given layer,
	// and an unknown name changes nothing.
	bed.run( "blockTable = {themes = {t = {color = {}, groundColor = {}, bgLayers = {{'a', 'A'}, {'b', 'B'}}, fgLayers = {{'f', 'F'}}}}}\n"
		"setTheme('t')\n"
		"createThemeSprite('cloud', 'C', 1, 2, 1, 1, 0, 0, 1.7)\n"
		"createThemeSprite('cloud', 'C', 3, 4, 1, 1, 0, 0, 1)\n"
		"createThemeSprite('bush', 'C', 5, 6, 1, 1, 0, 0, 2)\n"
		"modifyThemeSprite('cloud', 10, 20, 2, 2, 0.5, 1)\n"
		"modifyThemeSprite('nothing', 10, 20, 2, 2, 0.5, 1)\n" );
	const lang::Array<GameLua::ThemeSpriteData>& sprites = bed.g->backgroundLayers()[1].sprites;
	ASSERT_EQ( 2, sprites.size() );
	EXPECT_EQ( 10.f, sprites[0].x ) << "the one created first";
	EXPECT_EQ( 3.f, sprites[1].x );
	EXPECT_EQ( 1, bed.g->foregroundLayers()[0].sprites.size() ) << "index 2 is the first foreground layer";

	bed.run( "removeThemeSprite('cloud', 1)" );
	ASSERT_EQ( 1, bed.g->backgroundLayers()[1].sprites.size() );
	EXPECT_EQ( 3.f, bed.g->backgroundLayers()[1].sprites[0].x );

	bed.run( "setTheme('t')" );
	EXPECT_EQ( 0, bed.g->backgroundLayers()[1].sprites.size() ) << "a new theme starts without sprites";
}

// Layer indices were not checked: an index beyond the layers wrote outside them.
TEST( GamePresentationStateTest, LayerIndicesOutsideTheThemeNameNothing )
{
	StateBed bed;
	// One background row and one foreground row make 0 and 1 the only valid indices; 2 and 99 lie
	// past the end, -1 and -0.5e30 below it, and 0/0 is NaN.
	bed.run( "blockTable = {themes = {t = {color = {}, groundColor = {}, bgLayers = {{'a', 'A'}}, fgLayers = {{'f', 'F'}}}}}\n"
		"setTheme('t')" );
	for ( const char* index : {"-1", "2", "99", "-0.5e30", "0/0"} )
	{
		bed.run( (std::string("createThemeSprite('s', 'S', 0, 0, 1, 1, 0, 0, ") + index + ")\n"
			"modifyThemeSprite('s', 0, 0, 1, 1, 0, " + index + ")\nremoveThemeSprite('s', " + index + ")\n"
			"drawLayer(" + index + ")").c_str() );
		EXPECT_EQ( 0, bed.g->backgroundLayers()[0].sprites.size() + bed.g->foregroundLayers()[0].sprites.size() ) << index;
	}
	StateBed empty;
	// With no theme set there are no layers, and these calls must not throw.
	empty.run( "drawBackgroundNative(); drawForegroundNative(); drawLayer(0); updateThemeSprite(1)" );
}
