#include "ErrorText.h"
#include "GameSceneBed.h"
#include <GameLuaRecords.h>
#include <MaskedImage.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <lang/Exception.h>
#include <lua/LuaException.h>
#include <gtest/gtest.h>
#include <string>


// What the scripts draw through the game object, read back from a real GL ES frame buffer.


namespace
{
	const uint32_t BLACK = 0xFF000000;
	const uint32_t RED = 0xFFFF0000;
	const uint32_t GREEN = 0xFF00FF00;
	const uint32_t BLUE = 0xFF0000FF;
	const uint32_t YELLOW = 0xFFFFFF00;

	std::string hex( uint32_t colour )
	{
		char text[16];
		snprintf( text, sizeof(text), "%08X", colour );
		return text;
	}

	/** Four 8 x 8 sprites R, G, B, Y side by side in the sheet "blocks", pivots in their centres. */
	void blockSprites( GameSceneBed& bed )
	{
		bed.png( "blocks.png", 32, 8, "0,0,8,8,FF0000FF 8,0,8,8,00FF00FF 16,0,8,8,0000FFFF 24,0,8,8,FFFF00FF" );
		bed.sheet( "blocks", "blocks.png", "R 0 0 8 8 4 4\nG 8 0 8 8 4 4\nB 16 0 8 8 4 4\nY 24 0 8 8 4 4\n" );
	}

	/** One letter a pixel of the row from x 0 up to width: r, g, b, y for the four colours, '.' for others. */
	std::string rowOf( const GameSceneBed& bed, int y, int width )
	{
		std::string row;
		for ( int x = 0; x < width; ++x )
		{
			const uint32_t p = bed.pixel( x, y );
			row += p == RED ? 'r' : p == GREEN ? 'g' : p == BLUE ? 'b' : p == YELLOW ? 'y' : '.';
		}
		return row;
	}

	/**
	 * The theme "t": one background layer, a transparent 16 x 8 sprite placed once at x
	 * origin 10 with the parallax given, and one foreground layer; and the theme sprite
	 * picture "C", 8 x 8 red with its pivot in the centre, amid red in the sheet so that
	 * its edges stay red when it is drawn larger.
	 */
	void themeWithCloud( GameSceneBed& bed, float parallax )
	{
		bed.png( "theme.png", 40, 16, "0,0,24,16,FF0000FF" );
		bed.sheet( "theme", "theme.png", "C 8 4 8 8 4 4\nSKY 24 0 16 8 0 0\n" );
		bed.run( "blockTable = {themes = {t = {color = {}, groundColor = {},\n"
			"  bgLayers = {{'sky', 'SKY', " + std::to_string(parallax) + ", 1, false, 10}}, fgLayers = {{'front', 'SKY'}}}}}\n"
			"setTheme('t')" );
	}

	std::string frameAfter( GameSceneBed& bed, const std::string& script, int x, int y )
	{
		bed.clear();
		bed.run( script );
		bed.present();
		return hex( bed.pixel(x, y) );
	}
}


TEST( GamePresentationTest, SceneObjectsAreDrawnInPassOrderThroughTheCamera )
{
	GameSceneBed bed( 64, 64 );
	blockSprites( bed );
	// One physics unit is 20 scene units: every object's pivot lies on the scene point (20, 20).
	bed.run( "objects.world = {}\n"
		"createBox('front', 'Y', 1, 1, 0.4, 0.4, 1, 0.5, 0, true, false, 5)\n"
		"createBox('late', 'B', 1, 1, 0.4, 0.4, 1, 0.5, 0, true, true, 4.9)\n"
		"createBox('moving', 'G', 1, 1, 0.4, 0.4, 1, 0.5, 0, true, false, -0.5)\n"
		"createBox('static', 'R', 1, 1, 0.4, 0.4, 0, 0.5, 0, true, false, 0)\n" );

	struct Step
	{
		const char*	script;
		uint32_t	top;
	};
	const Step steps[] = {
		{"drawGameNative()", YELLOW},
		{"removeObject('front'); drawGameNative()", BLUE},
		{"removeObject('late'); drawGameNative()", GREEN},
		{"removeObject('moving'); drawGameNative()", RED},
	};
	for ( const Step& s : steps )
		EXPECT_EQ( hex(s.top), frameAfter(bed, s.script, 20, 20) ) << s.script;

	// The camera's corner moves the scene, the world scale enlarges it: (20 - 10) x 2, (20 - 5) x 2.
	EXPECT_EQ( hex(RED), frameAfter(bed, "setTopLeft(10, 5); setWorldScale(2); drawGameNative()", 20, 30) );
	EXPECT_EQ( hex(RED), hex(bed.pixel(13, 23)) ) << "eight pixels to each side at scale 2";
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(11, 21)) );
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(20, 20)) ) << "nothing left where the scene was unmoved";
}

TEST( GamePresentationTest, CircleOfZOrder999IsTwiceItsSizeOnTheSamePivot )
{
	GameSceneBed bed( 64, 64 );
	blockSprites( bed );
	bed.run( "objects.world = {}\ncreateCircle('big', 'G', 1.5, 1.5, 0.2, 0, 0.5, 0, false, 999)\nsetTopLeft(4, 2)" );
	bed.clear();
	bed.run( "drawGameNative()" );
	bed.present();
	// Pivot at (30 - 4, 30 - 2) = (26, 28); 16 x 16 around it (edge pixels blend with the sheet's neighbours).
	EXPECT_EQ( hex(GREEN), hex(bed.pixel(20, 22)) );
	EXPECT_EQ( hex(GREEN), hex(bed.pixel(31, 33)) );
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(17, 28)) );
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(34, 28)) );
}

TEST( GamePresentationTest, ParallaxLayerTilesAcrossTheScreen )
{
	GameSceneBed bed( 64, 64 );
	// A layer tile 16 wide, red then green, its pivot on its bottom-left corner.
	bed.png( "hills.png", 16, 8, "0,0,8,8,FF0000FF 8,0,8,8,00FF00FF" );
	bed.sheet( "hills", "hills.png", "HILLS 0 0 16 8 0 8\n" );
	bed.run( "blockTable = {themes = {day = {color = {r = 1, g = 2, b = 3}, groundColor = {},\n"
		"  bgLayers = {{'hills', 'HILLS', 0.5, 1}}, fgLayers = {}}}}\nsetTheme('day')" );

	// The ground line lies at screen y = -top; at half parallax a camera at 10 moves the tiles by 5.
	bed.clear();
	bed.run( "setTopLeft(10, -32); drawBackgroundNative()" );
	bed.present();
	EXPECT_EQ( 0x010203, bed.game->getBGColor() );
	std::string row;
	for ( int x = 0; x < 64; ++x )
		row += bed.pixel( x, 28 ) == RED ? 'r' : bed.pixel( x, 28 ) == GREEN ? 'g' : '.';
	EXPECT_EQ( "rrrgggggggg" "rrrrrrrrgggggggg" "rrrrrrrrgggggggg" "rrrrrrrrgggggggg" "rrrrr", row );
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(10, 23)) ) << "above the tiles";
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(10, 32)) ) << "below the ground line";

	bed.clear();
	bed.run( "setTopLeft(12, -32); drawBackgroundNative()" );
	bed.present();
	EXPECT_EQ( hex(GREEN), hex(bed.pixel(2, 28)) ) << "two units of camera move the tiles by one pixel";
	EXPECT_EQ( hex(RED), hex(bed.pixel(1, 28)) );

	// drawLayer scrolls a background layer with the camera whatever its parallax.
	bed.clear();
	bed.run( "setTopLeft(4, -32); drawLayer(0)" );
	bed.present();
	EXPECT_EQ( hex(GREEN), hex(bed.pixel(4, 28)) );
	EXPECT_EQ( hex(RED), hex(bed.pixel(12, 28)) );
}

// A layer whose sprite is missing (width 0) or whose scale is 0 made the tiling loop forever.
TEST( GamePresentationTest, LayersThatCannotTileAreSkipped )
{
	GameSceneBed bed( 64, 64 );
	bed.png( "hills.png", 16, 8, "0,0,16,8,FF0000FF" );
	bed.sheet( "hills", "hills.png", "HILLS 0 0 16 8 0 8\n" );
	bed.run( "blockTable = {themes = {odd = {color = {}, groundColor = {r = 0, g = 0, b = 255},\n"
		"  bgLayers = {{'missing', 'NONE'}, {'flat', 'HILLS', 1, 0}, {'fine', 'HILLS'}},\n"
		"  fgLayers = {{'missing', 'NONE'}, {'flat', 'HILLS', 1, 0}}}}}\nsetTheme('odd'); setTopLeft(0, -32)" );
	bed.clear();
	bed.run( "drawBackgroundNative(); drawLayer(0); drawLayer(1); drawLayer(3); drawForegroundNative()" );
	bed.present();
	EXPECT_EQ( hex(BLUE), hex(bed.pixel(5, 60)) ) << "the ground fill is still drawn";
	bed.clear();
	bed.run( "drawBackgroundNative()" );
	bed.present();
	EXPECT_EQ( hex(RED), hex(bed.pixel(5, 28)) ) << "the layer that can tile is drawn";
	bed.run( "setWorldScale(0); drawBackgroundNative(); drawLayer(2)" );
}

TEST( GamePresentationTest, ForegroundFillsTheGroundBeforeEachLayer )
{
	GameSceneBed bed( 64, 64 );
	bed.png( "grass.png", 16, 8, "0,0,16,8,00FF00FF" );
	bed.sheet( "grass", "grass.png", "GRASS 0 0 16 8 0 4\n" );
	// Ground line: height 8 - pivot 4 = 4 units below the layer line, at scale 1 and top -40: screen y 44.
	bed.run( "blockTable = {themes = {t = {color = {}, groundColor = {r = 255, g = 0, b = 0},\n"
		"  bgLayers = {}, fgLayers = {{'grass', 'GRASS'}}}}}\nsetTheme('t'); setTopLeft(0, -40)" );
	bed.clear();
	bed.run( "drawForegroundNative()" );
	bed.present();
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(5, 35)) );
	EXPECT_EQ( hex(GREEN), hex(bed.pixel(5, 38)) ) << "the layer, its pivot on the line y = 40";
	EXPECT_EQ( hex(GREEN), hex(bed.pixel(60, 43)) );
	EXPECT_EQ( hex(RED), hex(bed.pixel(5, 44)) ) << "the ground fill from y 44 down";
	EXPECT_EQ( hex(RED), hex(bed.pixel(60, 63)) );
}

// Moving theme sprites drift by their velocity and wrap between the layer's limits: here
// left -6.8 (x origin 10 - half the layer's 16 - 1.1 x the sprite's 8) and right 42
// (64 pixels at the minimum world scale 2, + x origin 10), with the pivot 4 to the left.
TEST( GamePresentationTest, ThemeSpritesDriftAndWrapAround )
{
	struct Case
	{
		float	simulationScale;
		float	x;
		float	velocity;
		int		steps;		// of half a second
		float	expected;
	};
	const Case cases[] =
	{
		{1, 0, -10, 1, -5},			// left edge -4 not yet past the left limit: drifts
		{1, 0, -10, 2, 46},			// left edge -9 past it: to the right limit, (4 + 42) / 1
		{1, 40, 10, 2, 50},			// left edges 36 and 41 not past the right limit
		{1, 40, 10, 3, -2.8f},		// 46 past it: to the left limit, (4 - 6.8) / 1
		{1, 50, -10, 1, 45},		// past the right limit but moving left: no wrap
		{1, -100, 0, 1, -100},		// no velocity: stays
		{2, -1, -1, 2, 23},			// left edges -6 then -7 at twice the scale: (4 + 42) / 2
	};
	GameSceneBed bed( 64, 64 );
	themeWithCloud( bed, 1 );
	bed.run( "minWorldScale = 2\nsetWorldScale(1)" );
	for ( const Case& c : cases )
	{
		std::string script = "setTheme('t')\nsetPhysicsSimulationScale(" + std::to_string(c.simulationScale) + ")\n"
			"createThemeSprite('s', 'C', " + std::to_string(c.x) + ", 0, 1, 1, 0, " + std::to_string(c.velocity) + ", 0)\n"
			"createThemeSprite('s', 'C', " + std::to_string(c.x) + ", 0, 1, 1, 0, " + std::to_string(c.velocity) + ", 1)\n";
		for ( int i = 0; i < c.steps; ++i )
			script += "updateThemeSprite(0.5)\n";
		bed.run( script );
		EXPECT_NEAR( c.expected, bed.game->backgroundLayers()[0].sprites[0].x, 1e-4f ) << script;
		EXPECT_EQ( c.x, bed.game->foregroundLayers()[0].sprites[0].x ) << "foreground sprites never move";
	}
}

// A theme sprite's pivot lands at ((x - h * left) * world scale, (y - top) * world scale),
// h being the layer's parallax on the background and 1 when its layer is drawn alone.
TEST( GamePresentationTest, ThemeSpritesAreDrawnWithTheirLayersParallax )
{
	GameSceneBed bed( 32, 32 );
	themeWithCloud( bed, 0.5f );
	bed.run( "createThemeSprite('cloud', 'C', 20, 20, 2, 1, 0, 0, 0)\nsetTopLeft(10, -4)" );

	bed.clear();
	bed.run( "drawBackgroundNative()" );
	bed.present();
	// pivot (20 - 5, 20 + 4): twice as wide, 16 pixels from x 7, 8 high from y 20
	EXPECT_EQ( ".......rrrrrrrrrrrrrrrr.........", rowOf(bed, 22, 32) );
	EXPECT_EQ( ".......rrrrrrrrrrrrrrrr.........", rowOf(bed, 20, 32) );
	EXPECT_EQ( "................................", rowOf(bed, 19, 32) );
	EXPECT_EQ( ".......rrrrrrrrrrrrrrrr.........", rowOf(bed, 27, 32) );
	EXPECT_EQ( "................................", rowOf(bed, 28, 32) );

	bed.clear();
	bed.run( "drawLayer(0)" );
	bed.present();
	EXPECT_EQ( "..rrrrrrrrrrrrrrrr..............", rowOf(bed, 22, 32) ) << "pivot at 20 - 10";

	// a world scale of 2 doubles the distances and the size
	bed.clear();
	bed.run( "setTopLeft(16, 12)\nsetWorldScale(2)\ndrawLayer(0)" );
	bed.present();
	// pivot at (8, 16), 32 wide and 16 high around it
	EXPECT_EQ( "rrrrrrrrrrrrrrrrrrrrrrrr........", rowOf(bed, 16, 32) );
	EXPECT_EQ( "rrrrrrrrrrrrrrrrrrrrrrrr........", rowOf(bed, 8, 32) );
	EXPECT_EQ( "................................", rowOf(bed, 7, 32) );
}

// The texture is fixed to the screen: screen pixel (x, y) shows the sheet's pixel
// (x + left - the sprite's x in the sheet, y + top - its y).
TEST( GamePresentationTest, TexturedRectMapsTheSheetThroughTheCamera )
{
	GameSceneBed bed( 16, 16 );
	bed.png( "quarters.png", 16, 16, "0,0,8,8,FF0000FF 8,0,8,8,00FF00FF 0,8,8,8,0000FFFF 8,8,8,8,FFFF00FF" );
	bed.sheet( "quarters", "quarters.png", "Q 8 8 8 8 0 0\n" );
	bed.clear();
	// sheet pixel (x + 2, y + 4), inside the rectangle from (0, 0) to (14, 12)
	bed.run( "setTopLeft(10, 12)\ndrawTexturedRect('Q', 0, 0, 14, 12, false)" );
	bed.present();
	EXPECT_EQ( "rrrrrrgggggggg..", rowOf(bed, 0, 16) );
	EXPECT_EQ( "rrrrrrgggggggg..", rowOf(bed, 3, 16) );
	EXPECT_EQ( "bbbbbbyyyyyyyy..", rowOf(bed, 4, 16) );
	EXPECT_EQ( "bbbbbbyyyyyyyy..", rowOf(bed, 11, 16) );
	EXPECT_EQ( "................", rowOf(bed, 12, 16) );

	bed.clear();
	bed.run( "drawTexturedRect('missing', 0, 0, 16, 16, false)" );
	bed.present();
	EXPECT_EQ( "................", rowOf(bed, 8, 16) ) << "a sprite that is not loaded draws nothing";
}

TEST( GamePresentationTest, TrajectoriesCycleTheirTrailSprites )
{
	GameSceneBed bed( 64, 64 );
	bed.png( "trail.png", 16, 4, "0,0,4,4,FF0000FF 4,0,4,4,00FF00FF 8,0,4,4,0000FFFF 12,0,4,4,FFFF00FF" );
	bed.sheet( "trail", "trail.png", "TRAIL_WHITE_1 0 0 4 4 2 2\nTRAIL_WHITE_2 4 0 4 4 2 2\n"
		"TRAIL_WHITE_3 8 0 4 4 2 2\nPROJECTILE_SPECIAL 12 0 4 4 2 2\n" );
	bed.run( "objects.world = {}\nfor i = 0, 4 do addToTrajectory(1, 10 + 10 * i, 10) end\n"
		"addToTrajectory(2, 10, 30)\naddPuffToTrajectory(1, 10, 50)\nsetTopLeft(0, 0)" );
	bed.clear();
	bed.run( "drawGameNative()" );
	bed.present();
	const uint32_t expected[] = {RED, GREEN, BLUE, RED, GREEN};
	for ( int i = 0; i < 5; ++i )
		EXPECT_EQ( hex(expected[i]), hex(bed.pixel(10 + 10 * i, 10)) ) << "point " << i;
	EXPECT_EQ( hex(RED), hex(bed.pixel(10, 30)) ) << "the count starts again in the next slot";
	EXPECT_EQ( hex(YELLOW), hex(bed.pixel(10, 50)) ) << "the puff";
}

TEST( GamePresentationTest, RectanglesAndLinesConvertTheirColours )
{
	struct Case
	{
		const char*	script;
		int			x, y;
		uint32_t	colour;
	};
	const Case cases[] = {
		// Fractions times 255, truncated; corners truncated, sizes from the truncated difference.
		{"drawRect(1, 0.5, 0, 1, 0.9, 0.9, 10.5, 10.5, false)", 8, 8, 0xFFFF7F00},
		{"drawRect(1, 0.5, 0, 1, 0.9, 0.9, 10.5, 10.5, false)", 9, 9, BLACK},
		{"drawLine2D(0, 5, 63, 5, 1, 255, 128, 0, 255)", 30, 5, 0xFFFF8000},
		{"drawRectLines(2, 2, 20, 20, 7, 0, 0, 1, 1)", 10, 2, BLUE},
		{"drawRectLines(2, 2, 20, 20, 7, 0, 0, 1, 1)", 10, 3, BLACK},
		// Out-of-range components clamped to 0 and 255, leaving the other channels alone.
		{"drawRect(2, -1, 0, 1, 0, 0, 10, 10, false)", 5, 5, RED},
		{"drawLine2D(0, 5, 63, 5, 1, 0, 300, -20, 255)", 30, 5, GREEN},
	};
	GameSceneBed bed( 64, 64 );
	for ( const Case& c : cases )
		EXPECT_EQ( hex(c.colour), frameAfter(bed, c.script, c.x, c.y) ) << c.script;
}

TEST( GamePresentationTest, MaskedImageShowsTheBaseWhereTheMaskIsOpaque )
{
	GameSceneBed bed( 64, 64 );
	bed.png( "mask.png", 16, 16, "0,8,16,8,FFFFFFFF" );
	bed.sheet( "mask", "mask.png", "M 0 0 16 16 0 0\n" );
	bed.png( "stone.png", 16, 16, "0,0,16,16,FF0000FF" );
	bed.sheet( "stone", "stone.png", "S 0 0 16 16 0 0\n" );
	bed.png( "leaf.png", 16, 16, "0,0,16,16,00FF00FF" );
	bed.sheet( "leaf", "leaf.png", "L 0 0 16 16 0 0\n" );
	bed.run( "objects.world = {}\n"
		"createBox('a', 'M', 1, 1, 0.4, 0.4, 0, 0.5, 0, true, false, 0); setTexture('a', 'stone')\n"
		"createBox('b', 'M', 2, 1, 0.4, 0.4, 0, 0.5, 0, true, false, 0); setTexture('b', 'leaf')\n"
		"createBox('c', 'M', 1, 2, 0.4, 0.4, 1, 0.5, 0, true, false, 0); setTexture('c', 'leaf')\n" );
	bed.clear();
	bed.run( "drawGameNative()" );
	bed.present();
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(25, 22)) ) << "under the mask's transparent half";
	// Each queued quad keeps its own base image, whichever came last.
	EXPECT_EQ( hex(RED), hex(bed.pixel(25, 32)) );
	EXPECT_EQ( hex(GREEN), hex(bed.pixel(45, 32)) );
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(45, 22)) );
	EXPECT_EQ( hex(0xFFFFFFFF), hex(bed.pixel(25, 50)) ) << "a moving object shows its sprite, not its texture";
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(25, 42)) );
}

TEST( GamePresentationTest, MaskedImageQuadsInClipSpace )
{
	GameSceneBed bed( 480, 320 );
	bed.png( "m.png", 10, 20, "0,0,10,20,FFFFFFFF" );
	bed.sheet( "m", "m.png", "M 0 0 10 20 0 0\n" );
	game::Sprite* mask = bed.res->getSprite( "M" );
	gr::Image* image = bed.res->getSpriteSheet( "m" )->getImage();
	MaskedImage* masked = bed.game->maskedImages();

	masked->render();
	masked->add( 100.f, 100.f, image, mask );
	ASSERT_EQ( 6, masked->queuedVertices() );
	EXPECT_NEAR( -0.58333f, masked->queuedPosition(0).x, 1e-4f );
	EXPECT_NEAR( 0.375f, masked->queuedPosition(0).y, 1e-4f );
	EXPECT_NEAR( -0.54167f, masked->queuedPosition(5).x, 1e-4f );
	EXPECT_NEAR( 0.25f, masked->queuedPosition(5).y, 1e-4f );

	struct Case
	{
		float	x, y;
		bool	queued;
	};
	const Case cases[] = {{-50.f, 100.f, false}, {-5.f, 100.f, true}, {100.f, 330.f, false}};
	for ( const Case& c : cases )
	{
		masked->render();
		masked->add( c.x, c.y, image, mask );
		EXPECT_EQ( c.queued ? 6 : 0, masked->queuedVertices() ) << c.x << ", " << c.y;
	}
	masked->render();
	EXPECT_EQ( 0, masked->queuedVertices() );
}

namespace
{
	/** A font of 10-pixel glyphs for the letters, the space, the hyphen and the zero-width space. */
	void monoFont( GameSceneBed& bed )
	{
		bed.png( "mono.png", 120, 12, "0,0,120,12,FFFFFFFF" );
		std::string glyphs;
		const char* chars[] = {"a", "b", "c", "d", "e", "f", "g", "-", "U+0020", "U+200B"};
		int x = 0;
		for ( const char* c : chars )
		{
			glyphs += std::string( c ) + " " + std::to_string( x ) + " 0 10 12 10\n";
			x += 10;
		}
		bed.font( "mono", "mono.png", glyphs );
	}

	std::string clippedLines( GameSceneBed& bed )
	{
		lua::LuaTable clipped = bed.game->getTable( "clippedText" );
		lua::LuaTable lines = clipped.getTable( "lines" );
		std::string out = std::to_string( static_cast<int>(clipped.getNumber("widestLine")) ) + ":";
		for ( int i = 1; i <= lines.size(); ++i )
			out += (i > 1 ? "|" : "") + std::string( lines.getString(i).c_str() );
		return out;
	}
}

TEST( GamePresentationTest, ClipTextMeasuresWithTheCurrentFont )
{
	struct Case
	{
		const char*	id;
		const char*	width;
		const char*	result;
	};
	// Without a text set the id is the text.
	const Case cases[] = {
		{"ab cd", "100", "50:ab cd"},
		{"ab cd", "50", "20:ab|cd"},
		{"abc-defg", "60", "40:abc-|defg"},
		{"ab\\226\\128\\139cd", "40", "20:ab|cd"},
		{"abcdefg", "35", "30:abc|def|g"},
		{"abc", "0", "10:a|b|c"},
		{"", "10", "0:"},
	};
	GameSceneBed bed( 64, 64 );
	monoFont( bed );
	for ( const Case& c : cases )
	{
		bed.run( std::string("clipText('none', '") + c.id + "', " + c.width + ")" );
		EXPECT_EQ( c.result, clippedLines(bed) ) << c.id << " in " << c.width;
	}
}

// The conversion buffer outgrows the scratch arena for a long text.
TEST( GamePresentationTest, ClipTextOfALongText )
{
	GameSceneBed bed( 64, 64 );
	monoFont( bed );
	bed.run( "clipText('none', _G.string.rep('ab', 40000), 1e9)" );
	lua::LuaTable lines = bed.game->getTable( "clippedText" ).getTable( "lines" );
	ASSERT_EQ( 1, lines.size() );
	EXPECT_EQ( 80000, lines.getString(1).length() );
}

TEST( GamePresentationTest, ClipTextWithoutAFontKeepsThePreviousLines )
{
	GameSceneBed bed( 64, 64 );
	monoFont( bed );
	bed.run( "clipText('none', 'ab', 100)" );
	bed.res->releaseFont( "mono" );
	EXPECT_NE( std::string::npos, thrownMessage<lua::LuaException>([&]() {bed.run( "clipText('none', 'cd', 100)" );})
		.find("No font is set while trying to get string width") );
	EXPECT_EQ( "20:ab", clippedLines(bed) );
}

TEST( GamePresentationTest, ParticlesInWorldAndScreenSpace )
{
	GameSceneBed bed( 64, 64 );
	blockSprites( bed );
	bed.run( "particleTable = {particles = {\n"
		"  dot = {sprites = {'R'}, sheet = 'blocks', lifeTime = 5, randomizeBirthPosition = false,\n"
		"    minScaleBegin = 1, maxScaleBegin = 1, minScaleEnd = 1, maxScaleEnd = 1},\n"
		"  rain = {sprites = {'B'}, sheet = 'blocks', lifeTime = 5, randomizeBirthPosition = false,\n"
		"    minScaleBegin = 2, maxScaleBegin = 2, minScaleEnd = 2, maxScaleEnd = 2}}}\n"
		"objects.world = {}\nsetTopLeft(10, 0); setWorldScale(2)\n"
		"_G.particles.addParticles('dot', 1, 20, 10, 0, 0, 0, false, false)\n"
		"_G.particles.addParticles('rain', 1, 20, 25, 0, 0, 0, false, true)\n" );

	// World space: (20 - 10) x 2, 10 x 2 for the particle; the weather at twice its scale.
	bed.clear();
	bed.run( "drawGameNative()" );
	bed.present();
	EXPECT_EQ( hex(RED), hex(bed.pixel(20, 20)) );
	EXPECT_EQ( hex(RED), hex(bed.pixel(13, 13)) ) << "eight pixels to each side";
	EXPECT_EQ( hex(BLUE), hex(bed.pixel(20, 50)) );
	EXPECT_EQ( hex(BLUE), hex(bed.pixel(13, 43)) ) << "sixteen pixels to each side";

	// Screen space: the position in pixels, no weather.
	bed.clear();
	bed.run( "setRenderState(0, 0, 1, 1); drawParticlesNative()" );
	bed.present();
	EXPECT_EQ( hex(RED), hex(bed.pixel(20, 10)) );
	EXPECT_EQ( hex(BLACK), hex(bed.pixel(20, 25)) );
}
