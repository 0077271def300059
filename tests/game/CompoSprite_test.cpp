/*
 * Draws CompoSprite objects built from a real sprite sheet and checks where each part lands under
 * each anchor, and in what order overlapping entries are painted.
 */
#include <game/CompoSprite.h>
#include <game/SpriteSheet.h>
#include <SpriteScene.h>

using namespace colours;

namespace
{
	/** Sheet sprites c (blue 40x30, pivot (10, 25)), a (red 20x20, pivot (0, 0)) and b (green 10x10, pivot (5, 5)). */
	class CompoDrawing : public SpriteScene
	{
	protected:
		lang::Ptr<game::SpriteSheet>	sheet_;

		CompoDrawing()
		{
			png( "p.png", 64, 64, "0,0,40,30,0000FFFF 0,32,20,20,FF0000FF 24,32,10,10,00FF00FF" );
			sheet_ = new game::SpriteSheet( context(), sheet("p.qo3d", "p.png", "c 0 0 40 30 10 25\na 0 32 20 20 0 0\nb 24 32 10 10 5 5\n").c_str() );
		}

		lang::Ptr<game::CompoSprite> make( const std::vector<std::tuple<const char*, float, float>>& entries )
		{
			lang::Ptr<game::CompoSprite> compo = new game::CompoSprite;
			for ( const auto& e : entries )
				compo->addSprite( compo->getSpriteCount(), std::get<0>(e), std::get<1>(e), std::get<2>(e), sheet_->getSprite(std::get<0>(e)) );
			return compo;
		}

		static game::Anchor anchor( int vertical, int horizontal )
		{
			game::Anchor a = {vertical, horizontal};
			return a;
		}
	};

	using A = game::Anchor;
}

TEST_F( CompoDrawing, AnchorsMoveTheOrigin )
{
	lang::Ptr<game::CompoSprite> one = make( {{"c", 0.f, 0.f}} );
	lang::Ptr<game::CompoSprite> two = make( {{"a", 0.f, 0.f}, {"b", 30.f, -10.f}} );
	struct Case { const char* what; game::CompoSprite* compo; int vertical; int horizontal; uint32_t colour; const char* box; };
	// Every case draws at 100,200. two is 35x35 with pivot 0,15. VCENTER puts its top at 200 - 35
	// / 2 = 183, with the half rounded down, so a starts at 183 + 15 = 198 and b at 183. A
	// horizontal value of 9, which no word sets, lands like HPIVOT here.
	const Case cases[] =
	{
		{"top left", one, A::TOP, A::LEFT, BLUE, "100,200 140,230"},
		{"on the pivot", one, A::VPIVOT, A::HPIVOT, BLUE, "90,175 130,205"},
		{"baseline is the pivot", one, A::BASELINE, 9, BLUE, "90,175 130,205"},
		{"bottom right", one, A::BOTTOM, A::RIGHT, BLUE, "60,170 100,200"},
		{"vcenter and right: first part", two, A::VCENTER, A::RIGHT, RED, "65,198 85,218"},
		{"vcenter and right: second part", two, A::VCENTER, A::RIGHT, GREEN, "90,183 100,193"},
		{"hcenter", two, A::VPIVOT, A::HCENTER, RED, "83,200 103,220"},
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.box, drawnBox(c.colour, [&]{ c.compo->draw(context(), 100.f, 200.f, anchor(c.vertical, c.horizontal)); }) ) << c.what;
}

TEST_F( CompoDrawing, LaterEntriesCoverEarlierOnes )
{
	// b's pivot 5,5 placed at 5,5 puts its box at 0 to 10, inside a. The width stays 20, and b,
	// drawn later, shows at the top-left corner.
	lang::Ptr<game::CompoSprite> over = make( {{"a", 0.f, 0.f}, {"b", 5.f, 5.f}} );
	EXPECT_EQ( 20, over->getWidth() );
	clear();
	over->draw( context(), 10.f, 10.f, anchor(A::TOP, A::LEFT) );
	present();
	EXPECT_EQ( GREEN, pixel(10, 10) );
	EXPECT_EQ( RED, pixel(25, 25) );

	lang::Ptr<game::CompoSprite> inserted = make( {{"a", 0.f, 0.f}} );
	// Index 0 puts b ahead of a in drawing order, so a covers it.
	inserted->addSprite( 0, "b", 5.f, 5.f, sheet_->getSprite("b") );
	clear();
	inserted->draw( context(), 10.f, 10.f, anchor(A::TOP, A::LEFT) );
	present();
	EXPECT_EQ( RED, pixel(10, 10) ) << "inserted before the first entry, drawn under it";
}
