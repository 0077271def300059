// The cost of the script boundary when drawing sprites: 2000 sprites a frame drawn
// through "res" from a script, against the same sprites drawn by SpriteSheet::drawSprite
// from native code, each on the headless GL ES context. Prints frames per second of
// both and their ratio (script / native), measured in one run.
#include "FrameRate.h"
#include <game/LuaResources.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <lua/LuaState.h>
#include <GrTestContext.h>
#include <Qo3dTool.h>
#include <TempFolder.h>
#include <cstdio>
#include <string>


namespace
{


const int SPRITES_PER_FRAME = 2000;
const double SECONDS_EACH = 3.0;

const char* const FRAME_SCRIPT =
	"function frame()\n"
	"  for i = 0, 1999 do\n"
	"    res.drawSprite('ball', (i * 7) % 240, (i * 13) % 240)\n"
	"  end\n"
	"end\n";


} // namespace


int main()
{
	TempFolder folder;
	const std::string image = folder.file( "balls.png" );
	const std::string sheet = folder.file( "balls.qo3d" );
	folder.write( "balls.txt", "ball 0 0 16 16 8 8\n" );
	if ( runTool("make-test-png.py", quoted(image) + " 32 32 0,0,16,16,FF8000FF") != 0
		|| runQo3d("sheet " + quoted(sheet) + " " + quoted(image) + " " + quoted(folder.file("balls.txt"))) != 0 )
	{
		std::fprintf( stderr, "sprites_bench: cannot make the sprite sheet\n" );
		return 1;
	}

	GrTestContext gr( 256, 256 );
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	lang::Ptr<game::LuaResources> res = new game::LuaResources( state, gr.context );
	game::SpriteSheet* balls = res->getResources()->createSpriteSheet( sheet.c_str(), false );
	const game::Sprite* ball = balls->getSprite( "ball" );
	state->compile( FRAME_SCRIPT, (int)std::string(FRAME_SCRIPT).size(), "bench.lua", nullptr );

	const game::Anchor pivot = {game::Anchor::VPIVOT, game::Anchor::HPIVOT};
	const double native = framesPerSecond( gr.context, SECONDS_EACH, [&]
	{
		for ( int i = 0 ; i < SPRITES_PER_FRAME ; ++i )
			balls->drawSprite( gr.context, ball, (float)((i * 7) % 240), (float)((i * 13) % 240), 16.f, 16.f, pivot );
	} );
	const double script = framesPerSecond( gr.context, SECONDS_EACH, [&]
	{
		state->globals().pushMember( "frame" );
		state->call( 0, 0 );
	} );

	std::printf( "sprites per frame: %d\n", SPRITES_PER_FRAME );
	std::printf( "native SpriteSheet::drawSprite: %.1f frames/s\n", native );
	std::printf( "script res.drawSprite:          %.1f frames/s\n", script );
	std::printf( "ratio script/native:            %.3f (goal: at least 0.6)\n", script / native );
	res = nullptr;
	return 0;
}
