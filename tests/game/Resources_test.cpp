/*
 * Tests game::Resources as a registry over a 96x96 context. Container keys are base names with
 * folder and extension stripped. Sprite names from sheets and composites share one namespace,
 * where the container loaded last wins. Releasing a container removes only the names it still
 * owns. The reload flag is the only way to re-read a loaded key. The tests also cover the current
 * font, text tables and locales, failed loads that leave earlier state intact, and the clip
 * rectangle.
 */
#include <game/Resources.h>
#include <game/CompoSprite.h>
#include <gr/Context.h>
#include <gr/RenderState2D.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <ErrorText.h>
#include <SpriteScene.h>
#include <StringText.h>
#include <sys/stat.h>

using namespace colours;

namespace
{
	/**
	 * A registry over the test context with its base path on the folder.
	 * Sheets: A (red: s 8x8, onlyA 4x4), B (green: s 8x8, onlyB 6x6),
	 * a/menu.x (red m), b/menu.y (green m). Composites: C ("s" and "k",
	 * each one onlyA at (0, 0)). Font F: A red 10x12 baseline 10, tracking 2.
	 */
	class Registry : public SpriteScene
	{
	protected:
		game::Resources		res;

		Registry() :
			SpriteScene( 96, 96 ),
			res( context() )
		{
			res.setPath( folder.path().c_str() );
			png( "r.png", 32, 32, "0,0,32,32,FF0000FF" );
			png( "g.png", 32, 32, "0,0,32,32,00FF00FF" );
			sheet( "A.qo3d", "r.png", "s 0 0 8 8 0 0\nonlyA 0 0 4 4 0 0\n" );
			sheet( "B.qo3d", "g.png", "s 0 0 8 8 0 0\nonlyB 0 0 6 6 0 0\n" );
			mkdir( folder.file("a").c_str(), 0700 );
			mkdir( folder.file("b").c_str(), 0700 );
			sheet( "a/menu.x", "r.png", "m 0 0 8 8 0 0\n" );
			sheet( "b/menu.y", "g.png", "m 0 0 8 8 0 0\n" );
			compo( "C.qo3d", "s onlyA 0 0\nk onlyA 0 0\n" );
			font( "F.qo3d", "r.png", "A 0 0 10 12 10\n", "--tracking 2 --leading 3" );
			folder.write( "en.txt", "HI = Hello\n" );
			folder.write( "de.txt", "HI = Hallo\n" );
			EXPECT_EQ( 0, runQo3d("text " + quoted(folder.file("T.qo3d")) + " en_EN=" + quoted(folder.file("en.txt"))
				+ " de_DE=" + quoted(folder.file("de.txt"))) );
		}

		std::string drawn( uint32_t colour, const char* name )
		{
			// Anchor (0, 0) places the sprite's top-left at (10, 10), so an 8x8 sprite covers
			// 10,10 to 18,18.
			return drawnBox( colour, [&]{ res.drawSprite(name, 10.f, 10.f, anchor(0, 0)); } );
		}

		// Vertical anchor first, horizontal second, in the order the braces fill game::Anchor.
		static game::Anchor anchor( int vertical, int horizontal )
		{
			game::Anchor a = {vertical, horizontal};
			return a;
		}
	};
}

TEST_F( Registry, KeysComeFromBaseNames )
{
	game::SpriteSheet* first = res.createSpriteSheet( "a/menu.x", false );
	// Both paths reduce to the key "menu", so the second call returns the sheet already loaded and
	// opens nothing. The green menu.y is never read.
	EXPECT_EQ( first, res.createSpriteSheet("b/menu.y", false) ) << "loaded key: nothing read";
	EXPECT_EQ( first, res.createSpriteSheet("elsewhere/menu", false) ) << "not even a missing file";
	EXPECT_EQ( first, res.getSpriteSheet("menu") );
	// Lookups take the key only, not the path it came from.
	EXPECT_EQ( nullptr, res.getSpriteSheet("a/menu.x") );
	EXPECT_EQ( "10,10 18,18", drawn(RED, "m") );

	// Releasing a key that was never loaded is a no-op.
	res.releaseSpriteSheet( "never/loaded.z" );
	// Release also goes by base name, so "b/menu.y" removes the sheet loaded from "a/menu.x".
	res.releaseSpriteSheet( "b/menu.y" );
	EXPECT_EQ( nullptr, res.getSpriteSheet("menu") );
	EXPECT_EQ( "none", drawn(RED, "m") );
	EXPECT_EQ( 0, res.getSpriteWidth("m") );
}

TEST_F( Registry, ReloadReplacesTheNames )
{
	sheet( "R.qo3d", "r.png", "keep 0 0 8 8 0 0\ngone 0 0 4 4 1 2\n" );
	res.createSpriteSheet( "R.qo3d", false );
	EXPECT_EQ( 2, res.getSpritePivotY("gone") );

	sheet( "R.qo3d", "g.png", "keep 0 0 12 12 0 0\n" );
	// Without reload, the existing sheet comes back with keep still 8 wide.
	EXPECT_NE( 12, res.createSpriteSheet("R.qo3d", false)->getSprite("keep")->getWidth() ) << "without reload nothing is read";
	res.createSpriteSheet( "R.qo3d", true );
	// The reload dropped names that the new file no longer defines.
	EXPECT_EQ( 0, res.getSpriteWidth("gone") );
	EXPECT_EQ( "none", drawn(RED, "gone") );
	EXPECT_EQ( 12, res.getSpriteWidth("keep") );
	EXPECT_EQ( "10,10 22,22", drawn(GREEN, "keep") );
}

TEST_F( Registry, ReleasingAContainerRemovesOnlyItsOwnNames )
{
	res.createSpriteSheet( "A.qo3d", false );
	res.createSpriteSheet( "B.qo3d", false );
	// Both sheets define s; B was loaded later, so its green sprite owns the name.
	EXPECT_EQ( "10,10 18,18", drawn(GREEN, "s") ) << "the container loaded last wins";

	res.releaseSpriteSheet( "A.qo3d" );
	// Releasing A removes only onlyA, because s now belongs to B.
	EXPECT_EQ( "10,10 18,18", drawn(GREEN, "s") ) << "B's name stays with B";
	EXPECT_EQ( 0, res.getSpriteWidth("onlyA") );

	res.releaseSpriteSheet( "B.qo3d" );
	EXPECT_EQ( "none", drawn(GREEN, "s") );
	res.createSpriteSheet( "B.qo3d", true );
	EXPECT_EQ( "10,10 18,18", drawn(GREEN, "s") );
}

TEST_F( Registry, CompositeSpritesShareTheNames )
{
	res.createSpriteSheet( "A.qo3d", false );
	res.createSpriteSheet( "B.qo3d", false );
	compo( "D.qo3d", "d onlyA 0 0\nd zz 0 0\n" );
	// The message names the full path of the composite file and the first sprite it could not
	// resolve.
	EXPECT_EQ( "Sprite \"zz\" not loaded while loading " + folder.file("D.qo3d"),
		thrownMessage<lang::Exception>([&]{ res.createCompoSpriteSet("D.qo3d", false); }) );

	res.createCompoSpriteSet( "C.qo3d", false );
	// Once C is loaded, "s" resolves only as a composite. getSprite no longer finds A's or B's
	// sheet sprite under that name.
	EXPECT_EQ( nullptr, res.getSprite("s") );
	ASSERT_NE( nullptr, res.getCompoSprite("s") );
	EXPECT_EQ( nullptr, res.getCompoSprite("onlyA") );
	EXPECT_EQ( "10,10 14,14", drawn(RED, "s") ) << "the composite took the name over";
	EXPECT_EQ( "none", drawn(GREEN, "s") );
	compo( "E.qo3d", "e s 0 0\n" );
	// A composite may not be built from another composite, even when the name exists.
	EXPECT_EQ( "Sprite \"s\" not loaded while loading " + folder.file("E.qo3d"),
		thrownMessage<lang::Exception>([&]{ res.createCompoSpriteSet("E.qo3d", false); }) ) << "composites are built of sheet sprites only";

	// Composite k keeps its 4x4 onlyA size even though 30x30 was asked for.
	EXPECT_EQ( "10,10 14,14", drawnBox(RED, [&]{ res.drawSprite("k", 10.f, 10.f, 30.f, 30.f, anchor(0, 0)); }) ) << "composites keep their size";
	EXPECT_EQ( "10,10 40,40", drawnBox(GREEN, [&]{ res.drawSprite("onlyB", 10.f, 10.f, 30.f, 30.f, anchor(0, 0)); }) ) << "sheet sprites stretch";

	res.releaseCompoSpriteSet( "C.qo3d" );
	EXPECT_EQ( nullptr, res.getCompoSprite("k") );
	EXPECT_EQ( "none", drawn(RED, "s") ) << "the name went with the composite set";
}

TEST_F( Registry, CompositesOutliveTheirSheetsSafely )
{
	res.createSpriteSheet( "A.qo3d", false );
	res.createCompoSpriteSet( "C.qo3d", false );
	res.releaseSpriteSheet( "A.qo3d" );
	// After its sheet is released, the composite keeps its size but draws nothing.
	EXPECT_EQ( 4, res.getSpriteWidth("k") );
	EXPECT_EQ( "none", drawn(RED, "k") ) << "nothing released is drawn";

	// Loading and then reloading A gives the name new sheet sprites, but C still refers to the
	// released ones. Only reloading C binds it to the new sprites.
	res.createSpriteSheet( "A.qo3d", false );
	res.createSpriteSheet( "A.qo3d", true );
	EXPECT_EQ( "none", drawn(RED, "k") );
	res.createCompoSpriteSet( "C.qo3d", true );
	EXPECT_EQ( "10,10 14,14", drawn(RED, "k") );
}

TEST_F( Registry, FontsAndTheCurrentFont )
{
	// Returns null and loads nothing, so no font becomes current.
	EXPECT_EQ( nullptr, res.createSystemFont("F.qo3d", false) );
	EXPECT_EQ( "No font is set while trying to get font height!",
		thrownMessage<lang::Exception>([&]{ res.getFontHeight(); }) );

	res.createBitmapFont( "F.qo3d", false );
	// useFont takes the key "F"; the file name matches nothing and leaves no font set.
	res.useFont( "F.qo3d" );
	EXPECT_EQ( "No font is set while trying to get font tracking",
		thrownMessage<lang::Exception>([&]{ res.getFontTracking(); }) ) << "fonts are used by their key";
	res.useFont( "F" );
	// An unknown key leaves F as the current font.
	res.useFont( "none" );
	EXPECT_EQ( 12, res.getFontHeight() );
	// 12 = 10 above the baseline + 2 below it.
	EXPECT_EQ( res.getFontMaxAscending() + res.getFontMaxDescending(), res.getFontHeight() );
	EXPECT_EQ( 3, res.getFontLeading() );
	// Two 10-wide glyphs plus 2 of tracking between them: 10 + 2 + 10 = 22.
	EXPECT_EQ( 22, res.getStringWidth("AA", 0, 2) );

	res.createBitmapFont( "F.qo3d", true );
	EXPECT_EQ( "No font is set while trying to get string width",
		thrownMessage<lang::Exception>([&]{ res.getStringWidth("A", 0, 1); }) ) << "the replaced font is no longer current";
	res.useFont( "F" );
	// Releasing the current font clears it, so every font query after this raises its message.
	res.releaseFont( "F.qo3d" );
	struct Case { std::function<void()> call; const char* message; };
	const Case cases[] =
	{
		{[&]{ res.drawString("T", "HI", 0.f, 0.f, anchor(0, 0)); }, "No font is set while trying to draw string"},
		{[&]{ res.getFontMaxAscending(); }, "No font is set while trying to get font max ascending"},
		{[&]{ res.getFontMaxDescending(); }, "No font is set while trying to get font max descending"},
		{[&]{ res.getFontLeading(); }, "No font is set while trying to get font leading"},
		{[&]{ res.getFontHeight(); }, "No font is set while trying to get font height!"},
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.message, thrownMessage<lang::Exception>(c.call) );
}

TEST_F( Registry, TextsAndLocales )
{
	// With no set under "T", an id is returned as its own text.
	EXPECT_EQ( "HI", textOf(res.getString("T", "HI")) ) << "no set loaded";
	res.createTextGroupSet( "T.qo3d", false );
	// en_EN is the current locale but has not been loaded into this set yet.
	EXPECT_EQ( "Trying to get TextGroup for language which is not loaded. Language: \"en_EN\"",
		thrownMessage<lang::Exception>([&]{ res.getString("T", "HI"); }) );

	res.loadLocale( "T", "en_EN" );
	EXPECT_EQ( "Hello", textOf(res.getString("T", "HI")) );
	res.loadLocale( "T", "de_DE" );
	EXPECT_EQ( "en_EN", textOf(res.getLocale()) ) << "loading chooses nothing";
	EXPECT_EQ( "Trying to get TextGroup for language which is not loaded. Language: \"en_EN\"",
		thrownMessage<lang::Exception>([&]{ res.getString("T", "HI"); }) );
	res.useLocale( "de_DE" );
	EXPECT_EQ( "Hallo", textOf(res.getString("T", "HI")) );
	// An id missing from the loaded locale is also returned as itself.
	EXPECT_EQ( "MISSING", textOf(res.getString("T", "MISSING")) );
	res.useLocale( "fr_FR" );
	EXPECT_EQ( "Trying to get TextGroup for language not present in data file. Language: \"fr_FR\"",
		thrownMessage<lang::Exception>([&]{ res.getString("T", "HI"); }) );

	// Loading a locale for an unknown set raises nothing.
	res.loadLocale( "none", "de_DE" );
	res.releaseTextGroupSet( "T.qo3d" );
	// With the set released, lookups fall back to returning the id.
	EXPECT_EQ( "HI", textOf(res.getString("T", "HI")) );
}

TEST_F( Registry, AFailedTextTableLeavesNothingBehind )
{
	EXPECT_THROW( res.createTextGroupSet("missing.qo3d", false), io::IOException );
	// The first failure stored no partial set, so the second attempt reads the missing file again
	// and fails the same way.
	EXPECT_THROW( res.createTextGroupSet("missing.qo3d", false), io::IOException ) << "no broken set was kept";
	EXPECT_EQ( "HI", textOf(res.getString("missing", "HI")) );

	res.createTextGroupSet( "T.qo3d", false );
	res.loadLocale( "T", "en_EN" );
	// A file holding only these four bytes fails to parse.
	folder.write( "T.qo3d", "QO3D" );
	EXPECT_THROW( res.createTextGroupSet("T.qo3d", true), io::IOException );
	EXPECT_EQ( "Hello", textOf(res.getString("T", "HI")) ) << "the loaded set stays";
}

TEST_F( Registry, DrawStringAndClip )
{
	res.createBitmapFont( "F.qo3d", false );
	res.useFont( "F" );
	res.createTextGroupSet( "T.qo3d", false );
	res.loadLocale( "T", "en_EN" );
	// "A" is no id in T, so its text is "A": one 10x12 glyph drawn from (20, 30).
	EXPECT_EQ( "20,30 30,42", drawnBox(RED, [&]{ res.drawString("T", "A", 20.f, 30.f, anchor(0, 0)); }) ) << "a missing id draws as itself";

	// clearing honours the clip too, so the frame is cleared before the clip is set
	clear();
	res.setClipRect( gr::Rect(0, 0, 25, 96) );
	EXPECT_TRUE( gr::Rect(0, 0, 25, 96) == context()->getRenderState2D().clipRect );
	res.drawString( "T", "A", 20.f, 30.f, anchor(0, 0) );
	present();
	// Restores a clip far larger than the 96x96 scene. The box below is read from the frame
	// already presented.
	res.setClipRect( gr::Rect(-10000, -10000, 10000, 10000) );
	// The glyph is cut at the clip's right edge, x = 25.
	EXPECT_EQ( "20,30 25,42", boxOf(RED) );
}
