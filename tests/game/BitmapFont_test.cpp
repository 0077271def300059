/*
 * Checks BitmapFont metrics, string widths over UTF-16 unit ranges, glyph placement under each
 * anchor, and filtering. The fonts are made either by the font tool from a three-glyph image or
 * from raw FONT chunk bytes. A width adds the glyph widths plus tracking between neighbouring
 * units, so a unit without a glyph adds only a gap. drawnBox gives the box of pixels of one colour
 * after a draw, or "none" when that colour is absent.
 */
#include <game/BitmapFont.h>
#include <ContainerBytes.h>
#include <SpriteScene.h>
#include <StringText.h>

using namespace colours;

namespace
{
	/** A red 10x12, B green 12x12, C blue 13x12, all with baseline 10; tracking 2, leading 5. */
	class Fonts : public SpriteScene
	{
	protected:
		Fonts() : SpriteScene( 160, 96 ) {}

		lang::Ptr<game::BitmapFont> basicFont( const std::string& options = "" )
		{
			png( "f.png", 64, 16, "0,0,10,12,FF0000FF 10,0,12,12,00FF00FF 22,0,13,12,0000FFFF" );
			// Each glyph line is code, x, y, width, height, baseline; here ascent is the largest
			// baseline, 10, and descent is height minus baseline, 12 - 10 = 2.
			const std::string file = font( "f.qo3d", "f.png", "A 0 0 10 12 10\nB 10 0 12 12 10\nC 22 0 13 12 10\n",
				"--leading 5 --tracking 2 " + options );
			return new game::BitmapFont( context(), file.c_str() );
		}

		/** A font file of glyph records (code, x, y, w, h, baseline) over a 16x16 image. */
		lang::Ptr<game::BitmapFont> recordFont( const std::vector<std::vector<int>>& glyphs )
		{
			png( "r.png", 16, 16, "0,0,16,16,FFFFFFFF" );
			using namespace bytes;
			// Chunk body: an int16 of 1, the image name, two zero int16 fields, the glyph count,
			// then the six int16 values of each glyph in the order the caller gives them.
			std::string body = int16(1) + utf("r.png") + int16(0) + int16(0) + int16((int)glyphs.size());
			for ( const std::vector<int>& g : glyphs )
				for ( int v : g )
					body += int16( v );
			folder.write( "r.qo3d", container(chunk("FONT", body)) );
			return new game::BitmapFont( context(), folder.file("r.qo3d").c_str() );
		}
	};

	game::Anchor anchor( int vertical, int horizontal )
	{
		game::Anchor a = {vertical, horizontal};
		return a;
	}

	using A = game::Anchor;
}

TEST_F( Fonts, MetricsAndWidths )
{
	lang::Ptr<game::BitmapFont> f = basicFont();
	EXPECT_EQ( 10, f->getMaxAscending() );
	EXPECT_EQ( 2, f->getMaxDescending() );
	EXPECT_EQ( 5, f->getLeading() );
	EXPECT_EQ( 2, f->getTracking() );

	struct Case { const char* text; int first; int count; int width; };
	// Worked widths with tracking 2: AB = 10 + 2 + 12 = 24 and AxB = 10 + 2 + 2 + 12 = 26. A range
	// is clipped to the text, so -1 for 2 keeps only A, while an empty range yields -2, one
	// negative gap.
	const Case cases[] =
	{
		{"AB", 0, 2147483647, 24},
		{"AC", 0, 2147483647, 25},
		{"AxB", 0, 2147483647, 26},		// the unit without a glyph still counts a gap
		{"", 0, 2147483647, 0},
		{"ABC", 5, 2, -2},				// cut to nothing: one negative gap
		{"ABC", 1, 1, 12},
		{"AB", 1, 2147483647, 12},		// first + count beyond the int range
		{"AB", -1, 2, 10},				// a range starting before the text starts at its first unit
		{"AB", -5, 2, -2},
		{"AB", 1, -3, -2},
		{"A\xc3\xa9" "B", 0, 3, 26},	// one UTF-16 unit for the two UTF-8 bytes
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.width, f->getStringWidth(c.text, c.first, c.count) ) << c.text << " " << c.first << " " << c.count;
}

TEST_F( Fonts, GlyphPlacement )
{
	lang::Ptr<game::BitmapFont> f = basicFont();
	struct Case
	{
		const char*	what;
		const char*	text;
		int			first;
		int			count;
		float		x;
		float		y;
		int			vertical;
		int			horizontal;
		uint32_t	colour;
		const char*	box;
	};
	const int ALL = 2147483647;
	// At baseline 50, glyph tops sit at 50 - 10 = 40. RIGHT subtracts the full width 24, so A
	// starts at 76. Centring subtracts half the width rounded down: AC is 25 wide, so A starts at
	// 88 and C at 88 + 10 + 2 = 100. A unit without a glyph leaves the pen where it is, yet
	// centring AxB uses width 26, so A starts at 87.
	const Case cases[] =
	{
		{"right A", "AB", 0, ALL, 100, 50, A::BASELINE, A::RIGHT, RED, "76,40 86,52"},
		{"right B", "AB", 0, ALL, 100, 50, A::BASELINE, A::RIGHT, GREEN, "88,40 100,52"},
		{"centred", "AB", 0, ALL, 100, 50, A::VPIVOT, A::HCENTER, RED, "88,40 98,52"},
		{"odd width centred", "AC", 0, ALL, 100, 50, A::BASELINE, A::HCENTER, BLUE, "100,40 113,52"},
		{"no glyph: pen stays", "AxB", 0, ALL, 10, 50, A::BASELINE, A::LEFT, GREEN, "22,40 34,52"},
		{"no glyph: centred by its gap", "AxB", 0, ALL, 100, 50, A::BASELINE, A::HCENTER, RED, "87,40 97,52"},
		{"top", "A", 0, ALL, 10, 50, A::TOP, A::LEFT, RED, "10,50 20,62"},
		{"vcenter", "A", 0, ALL, 10, 50, A::VCENTER, A::LEFT, RED, "10,44 20,56"},
		{"bottom", "A", 0, ALL, 10, 50, A::BOTTOM, A::LEFT, RED, "10,38 20,50"},
		{"range", "ABC", 1, 1, 10, 50, A::BASELINE, A::LEFT, GREEN, "10,40 22,52"},
		{"range leaves the rest", "ABC", 1, 1, 10, 50, A::BASELINE, A::LEFT, RED, "none"},
		{"first beyond the end", "ABC", 3, 1, 10, 50, A::BASELINE, A::LEFT, BLUE, "none"},
		{"negative first", "AB", -1, 2, 10, 50, A::BASELINE, A::LEFT, RED, "10,40 20,52"},
		{"negative first cuts the count", "AB", -1, 2, 10, 50, A::BASELINE, A::LEFT, GREEN, "none"},
	};
	for ( const Case& c : cases )
	{
		EXPECT_EQ( c.box, drawnBox(c.colour, [&]{
			f->drawString( context(), c.text, c.first, c.count, c.x, c.y, anchor(c.vertical, c.horizontal) ); }) ) << c.what;
	}
	// ABCA from x 10 puts the second A at 10 + 10 + 2 + 12 + 2 + 13 + 2 = 51, so the red box runs
	// to 61.
	EXPECT_EQ( "10,40 61,52", drawnBox(RED, [&]{ f->drawString(context(), "ABCA", 10.f, 50.f, anchor(A::BASELINE, A::LEFT)); }) )
		<< "the whole-text draw reaches the last unit";
}

TEST_F( Fonts, GlyphRecordRules )
{
	struct Case { const char* what; std::vector<std::vector<int>> glyphs; int ascending; int descending; int widthOfA; };
	// With negative baselines the ascent stays at 0 while the descent grows to 9 + 3 = 12. A
	// second record for A replaces the first, so A's width reads 7.
	const Case cases[] =
	{
		{"baseline = height: nothing descends", {{'A', 0, 0, 4, 6, 6}, {'B', 0, 0, 4, 9, 9}}, 9, 0, 4},
		{"negative baselines: nothing ascends", {{'A', 0, 0, 4, 6, -1}, {'B', 0, 0, 4, 9, -3}}, 0, 12, 4},
		{"a later record of a code wins", {{'A', 0, 0, 4, 6, 6}, {'A', 0, 0, 7, 6, 6}}, 6, 0, 7},
	};
	for ( const Case& c : cases )
	{
		lang::Ptr<game::BitmapFont> f = recordFont( c.glyphs );
		EXPECT_EQ( c.ascending, f->getMaxAscending() ) << c.what;
		EXPECT_EQ( c.descending, f->getMaxDescending() ) << c.what;
		EXPECT_EQ( c.widthOfA, f->getStringWidth("A", 0, 1) ) << c.what;
	}
}

TEST_F( Fonts, FilterKeepsDrawableUnits )
{
	lang::Ptr<game::BitmapFont> f = basicFont();
	EXPECT_EQ( "AB", textOf(f->filter("AxB")) );
	EXPECT_EQ( "", textOf(f->filter("xyz")) );
	EXPECT_EQ( "", textOf(f->filter("")) );
	// The accented letter and the emoji have no glyph and are dropped; the other units are kept in
	// order.
	EXPECT_EQ( "CAB", textOf(f->filter("C\xc3\xa9" "A\xf0\x9f\x98\x80" "B")) );
}

TEST_F( Fonts, TextsLongerThanTheScratchArena )
{
	lang::Ptr<game::BitmapFont> f = basicFont();
	const std::string text( 40000, 'A' );
	EXPECT_EQ( 40000 * 10 + 39999 * 2, f->getStringWidth(text.c_str(), 0, 2147483647) );
	EXPECT_EQ( 40000, f->filter(text.c_str()).length() );
	// The scene is 160 pixels wide, so the drawn box is cut at that edge.
	EXPECT_EQ( "0,40 160,52", drawnBox(RED, [&]{ f->drawString(context(), text.c_str(), 0.f, 50.f, anchor(A::BASELINE, A::LEFT)); }) );
}

TEST_F( Fonts, HeaderlessForm )
{
	lang::Ptr<game::BitmapFont> f = basicFont( "--headerless" );
	EXPECT_EQ( 24, f->getStringWidth("AB", 0, 2) );
	EXPECT_EQ( 5, f->getLeading() );
	// TOP puts the glyph top at y, so B spans 30 to 42.
	EXPECT_EQ( "20,30 32,42", drawnBox(GREEN, [&]{ f->drawString(context(), "B", 20.f, 30.f, anchor(A::TOP, A::LEFT)); }) );
}

TEST_F( Fonts, SecondFontChunkKeepsEarlierGlyphsDrawable )
{
	png( "a.png", 16, 16, "0,0,16,16,FF0000FF" );
	png( "b.png", 16, 16, "0,0,16,16,00FF00FF" );
	using namespace bytes;
	const std::string glyphA = int16('A') + int16(0) + int16(0) + int16(8) + int16(8) + int16(8);
	const std::string glyphB = int16('B') + int16(0) + int16(0) + int16(6) + int16(6) + int16(6);
	folder.write( "two.qo3d", container(
		chunk("FONT", int16(1) + utf("a.png") + int16(0) + int16(0) + int16(2) + glyphA + glyphB)
		+ chunk("FONT", int16(1) + utf("b.png") + int16(0) + int16(1) + int16(1) + glyphB)) );
	lang::Ptr<game::BitmapFont> f = new game::BitmapFont( context(), folder.file("two.qo3d").c_str() );

	// Only the later chunk has 1 in the second int16 after the image name, and tracking reads 1.
	EXPECT_EQ( 1, f->getTracking() );
	EXPECT_EQ( "10,10 18,18", drawnBox(RED, [&]{ f->drawString(context(), "A", 10.f, 10.f, anchor(A::TOP, A::LEFT)); }) );
	// The second chunk's B has baseline 6 against the font ascent 8 taken from A. Under TOP it
	// therefore starts at 10 + 8 - 6 = 12, while A still draws red from the first chunk's image.
	EXPECT_EQ( "10,12 16,18", drawnBox(GREEN, [&]{ f->drawString(context(), "B", 10.f, 10.f, anchor(A::TOP, A::LEFT)); }) );
}
