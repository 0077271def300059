/*
 * Tests game::SpriteSheet: how anchors shift a sprite, how a scaled draw is anchored, and texture
 * coordinates for an image whose texture may be wider than the image. It also checks container
 * files built byte by byte, forms written by the tool, and sprites that outlive their sheet. Each
 * test builds its image and sheet in the SpriteScene's temporary folder and measures the drawn box
 * of one colour.
 */
#include <game/SpriteSheet.h>
#include <gr/Image.h>
#include <gr/Texture.h>
#include <ContainerBytes.h>
#include <SpriteScene.h>
#include <sys/stat.h>

using namespace colours;

namespace
{
	class SpriteSheets : public SpriteScene
	{
	protected:
		SpriteSheets() : SpriteScene( 128, 128 ) {}

		/** Red 16x8 with pivot (4, 2), green 8x8, blue 5x5 with pivot (2, 2). */
		std::string basicSheet( const std::string& options = "" )
		{
			png( "s.png", 64, 32, "0,0,16,8,FF0000FF 16,0,8,8,00FF00FF 32,0,5,5,0000FFFF" );
			// The returned path is what the SpriteSheet constructor opens.
			return sheet( "s.qo3d", "s.png", "red 0 0 16 8 4 2\ngreen 16 0 8 8 0 0\nodd 32 0 5 5 2 2\n", options );
		}
	};

	game::Anchor anchor( int vertical, int horizontal )
	{
		game::Anchor a = {vertical, horizontal};
		return a;
	}
}

TEST_F( SpriteSheets, AnchorsMoveTheTopLeftCorner )
{
	lang::Ptr<game::SpriteSheet> s = new game::SpriteSheet( context(), basicSheet().c_str() );
	struct Case { const char* sprite; int vertical; int horizontal; uint32_t colour; const char* box; };
	using A = game::Anchor;
	// Red is 16x8 with pivot (4, 2), drawn at (40, 40). Centred it lands at (32, 36), and
	// bottom-right at (24, 32). BASELINE acts like the vertical pivot here, giving y 38. The
	// unknown value 9 falls back to the top-left placement. For the 5x5 odd sprite, centre and
	// pivot give the same box.
	const Case cases[] =
	{
		{"red", A::TOP, A::LEFT, RED, "40,40 56,48"},
		{"red", A::VCENTER, A::HCENTER, RED, "32,36 48,44"},
		{"red", A::BOTTOM, A::RIGHT, RED, "24,32 40,40"},
		{"red", A::BASELINE, A::HPIVOT, RED, "36,38 52,46"},
		{"red", A::VPIVOT, A::LEFT, RED, "40,38 56,46"},
		{"red", 9, 9, RED, "40,40 56,48"},
		{"odd", A::VCENTER, A::HCENTER, BLUE, "38,38 43,43"},
		{"odd", A::VPIVOT, A::HPIVOT, BLUE, "38,38 43,43"},
	};
	for ( const Case& c : cases )
	{
		game::Sprite* sprite = s->getSprite( c.sprite );
		ASSERT_NE( nullptr, sprite );
		EXPECT_EQ( c.box, drawnBox(c.colour, [&]{ sprite->draw(context(), 40.f, 40.f, anchor(c.vertical, c.horizontal)); }) )
			<< c.sprite << " " << c.vertical << "/" << c.horizontal;
	}
}

TEST_F( SpriteSheets, ScaledDrawsAnchorOnTheUnscaledSize )
{
	lang::Ptr<game::SpriteSheet> s = new game::SpriteSheet( context(), basicSheet().c_str() );
	game::Sprite* red = s->getSprite( "red" );
	// The anchor offset uses the unscaled 16x8, so 60 - 16 = 44 and 60 - 8 = 52. The box still
	// spans the scaled 32x16.
	EXPECT_EQ( "44,52 76,68", drawnBoxOfAll([&]{ red->draw(context(), 60.f, 60.f, 32.f, 16.f, anchor(game::Anchor::BOTTOM, game::Anchor::RIGHT)); }) );
	EXPECT_EQ( "60,60 92,76", drawnBoxOfAll([&]{ red->draw(context(), 60.f, 60.f, 32.f, 16.f, anchor(game::Anchor::TOP, game::Anchor::LEFT)); }) );
}

TEST_F( SpriteSheets, TextureCornersUseTheTextureSize )
{
	png( "wide.png", 100, 16, "0,0,100,16,0000FFFF 32,0,32,16,FFFF00FF" );
	lang::Ptr<game::SpriteSheet> s = new game::SpriteSheet( context(), sheet("w.qo3d", "wide.png", "mid 32 0 32 16 0 0\n").c_str() );
	game::Sprite* mid = s->getSprite( "mid" );
	gr::Texture* texture = s->getImage()->getTexture();
	ASSERT_NE( nullptr, texture );
	// Corners are divided by the texture size, which may exceed the 100x16 image.
	const float tw = (float)texture->width();
	const float th = (float)texture->height();
	EXPECT_FLOAT_EQ( 32.f / tw, mid->textureCorners()[0].x );
	EXPECT_FLOAT_EQ( 64.f / tw, mid->textureCorners()[1].x );
	EXPECT_FLOAT_EQ( 16.f / th, mid->textureCorners()[3].y );
	// With a texture 128 wide, the sprite's left edge 32 maps to 32 / 128 = 0.25.
	if ( texture->width() == 128 )
	{
		EXPECT_FLOAT_EQ( 0.25f, mid->textureCorners()[2].x );
	}

	EXPECT_EQ( "10,10 42,26", drawnBox(YELLOW, [&]{ mid->draw(context(), 10.f, 10.f, anchor(0, 0)); }) );
	// No pixel of the blue surroundings is sampled into the yellow sprite.
	EXPECT_EQ( "none", boxOf(BLUE) );
}

TEST_F( SpriteSheets, FileForms )
{
	png( "a.png", 16, 16, "0,0,16,16,FF0000FF" );
	png( "b.png", 16, 16, "0,0,16,16,00FF00FF" );
	using namespace bytes;
	// A sprite record is a name followed by six 16-bit values: x, y, width, height and the pivot.
	const std::string one = utf("one") + int16(0) + int16(0) + int16(8) + int16(8) + int16(0) + int16(0);
	const std::string two = utf("two") + int16(8) + int16(8) + int16(4) + int16(4) + int16(0) + int16(0);
	struct Case { const char* what; std::string file; const char* sprites; uint32_t oneColour; };
	// Two SPRT chunks leave every sprite drawing from the second chunk's image. An unknown chunk
	// is passed over. A version-2 SPRT chunk is skipped whole, image included. A file with no SPRT
	// chunk has no sprites and no image.
	const Case cases[] =
	{
		{"two SPRT chunks: every sprite draws from the second image",
			container(chunk("SPRT", int16(1) + utf("a.png") + int16(1) + one) + chunk("XXXX", "?")
				+ chunk("SPRT", int16(1) + utf("b.png") + int16(1) + two)), "one two", GREEN},
		{"version 2 is skipped whole",
			container(chunk("SPRT", int16(2) + utf("b.png") + int16(1) + two) + chunk("SPRT", int16(1) + utf("a.png") + int16(1) + one)),
			"one", RED},
		{"headerless", utf("a.png") + int16(1) + one, "one", RED},
		{"no SPRT chunk", container(chunk("COMP", int16(1) + int16(0))), "", 0},
	};
	for ( const Case& c : cases )
	{
		folder.write( "f.qo3d", c.file );
		lang::Ptr<game::SpriteSheet> s = new game::SpriteSheet( context(), folder.file("f.qo3d").c_str() );
		std::string names;
		for ( auto it = s->getSprites().begin() ; it != s->getSprites().end() ; ++it )
			names += std::string( names.empty() ? "" : " " ) + it->key.c_str();
		// The order in which getSprites yields names is not fixed here, so both orders are
		// accepted.
		if ( names == "two one" )
			names = "one two";
		EXPECT_EQ( c.sprites, names ) << c.what;
		if ( !c.oneColour )
		{
			EXPECT_EQ( nullptr, s->getImage() ) << c.what;
			continue;
		}
		// Sprite one is 8x8 drawn at (5, 5), whichever image it came from.
		EXPECT_EQ( "5,5 13,13", drawnBox(c.oneColour, [&]{ s->getSprite("one")->draw(context(), 5.f, 5.f, anchor(0, 0)); }) ) << c.what;
	}
}

TEST_F( SpriteSheets, ToolMadeFormsAndFolders )
{
	basicSheet();
	mkdir( folder.file("sub").c_str(), 0700 );
	const std::string nested = sheet( "sub/n.qo3d", "s.png", "green 16 0 8 8 0 0\ngreen 0 0 16 8 0 0\n" );
	const std::string headerless = sheet( "h.qo3d", "s.png", "odd 32 0 5 5 2 2\n", "--headerless" );

	lang::Ptr<game::SpriteSheet> n = new game::SpriteSheet( context(), nested.c_str() );
	// Both records are named green; the second, a 16-wide red region, replaces the first.
	EXPECT_EQ( 16, n->getSprite("green")->getWidth() ) << "the later record of a name wins";
	EXPECT_EQ( "0,0 16,8", drawnBox(RED, [&]{ n->getSprite("green")->draw(context(), 0.f, 0.f, anchor(0, 0)); }) );

	lang::Ptr<game::SpriteSheet> h = new game::SpriteSheet( context(), headerless.c_str() );
	// The headerless sheet loads like any other. Anchor values 4 and 3 shift the 5x5 odd sprite by
	// its pivot (2, 2), so 10 - 2 = 8.
	EXPECT_EQ( "8,8 13,13", drawnBox(BLUE, [&]{ h->getSprite("odd")->draw(context(), 10.f, 10.f, anchor(4, 3)); }) );
}

TEST_F( SpriteSheets, SpriteKeptBeyondItsSheetDrawsNothing )
{
	lang::Ptr<game::SpriteSheet> s = new game::SpriteSheet( context(), basicSheet().c_str() );
	lang::Ptr<game::Sprite> red = s->getSprite( "red" );
	lang::Ptr<game::Sprite> replaced = s->getSprite( "green" );
	// Creating a sprite under an existing name detaches the old sprite from the sheet.
	s->createSprite( "green", 0, 0, 4, 4, 0, 0 );
	EXPECT_EQ( nullptr, replaced->getSheet() );
	s = nullptr;

	// Dropping the sheet detaches every sprite it made. Each one keeps its size but draws nothing,
	// as the two empty boxes below show.
	EXPECT_EQ( nullptr, red->getSheet() );
	EXPECT_EQ( 16, red->getWidth() );
	EXPECT_EQ( "none", drawnBox(RED, [&]{ red->draw(context(), 5.f, 5.f, anchor(0, 0)); }) );
	EXPECT_EQ( "none", drawnBox(GREEN, [&]{ replaced->draw(context(), 5.f, 5.f, anchor(0, 0)); }) );
}
