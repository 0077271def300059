// A level scene drawn each frame: a theme layer, 500 boxes and 60 particles through
// "drawBackgroundNative" and "drawGameNative", against the same sprites drawn straight
// through the sheet image (gr::EGL_Image) from native code, on the headless GL ES
// context at 1024x768. Prints frames per second of both and their ratio (scene / direct),
// measured in one run.
#include "FrameRate.h"
#include <GameLuaRecords.h>
#include <GameSceneBed.h>
#include <Particles.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>


namespace
{


// Every fifth of these boxes is static and drawn with ROCK, the others with WOOD.
const int BOXES = 500;
const int PARTICLES = 60;
// Each of the two loops is timed for this long, after framesPerSecond's ten untimed warm-up
// frames.
const double SECONDS_EACH = 3.0;

/** One sprite as the direct loop draws it: where its pivot goes, its angle and scale. */
struct Placed
{
	// Points into the sheet; the sheet outlives the vector that holds these.
	const game::Sprite*	sprite;
	float				x, y, angle, scale;
};

// Sets the render state for each sprite, then draws its rectangle of the sheet. Translation is
// zeroed so that placement comes only from the draw position. That position is divided by the
// scale and the pivot subtracted: a SPARK at x 500 with scale 2 and pivot 4 starts its draw at
// 246.
void drawDirect( gr::Context* context, gr::Image* image, const std::vector<Placed>& placed )
{
	gr::RenderState2D& rs = context->getRenderState2D();
	rs.translation.x = 0.f;
	rs.translation.y = 0.f;
	for ( const Placed& p : placed )
	{
		const float c = std::cos( p.angle ), s = std::sin( p.angle );
		rs.rotationAngle = p.angle;
		// The rotation matrix is written out from the same angle as rotationAngle, so both stay
		// consistent.
		rs.r00 = c; rs.r01 = s; rs.r10 = -s; rs.r11 = c;
		rs.scale.x = rs.scale.y = p.scale;
		rs.pivot.x = (float)p.sprite->getPivotX();
		rs.pivot.y = (float)p.sprite->getPivotY();
		const float w = (float)p.sprite->getWidth(), h = (float)p.sprite->getHeight();
		image->draw( context, p.x / p.scale - rs.pivot.x, p.y / p.scale - rs.pivot.y,
			p.sprite->getPositionInSheetX(), p.sprite->getPositionInSheetY(), p.sprite->getWidth(), p.sprite->getHeight(), w, h );
	}
}


} // namespace


int main()
{
	GameSceneBed bed( 1024, 768 );
	// Each sprite of the sheet below takes the rectangle of one coloured block of this image, e.g.
	// WOOD the 16x16 block at 0,0.
	bed.png( "scene.png", 64, 64, "0,0,16,16,C08040FF 16,0,16,16,808080FF 32,0,8,8,FFFF80FF 0,32,64,32,4080C0FF" );
	bed.sheet( "scene", "scene.png", "WOOD 0 0 16 16 8 8\nROCK 16 0 16 16 8 8\nSPARK 32 0 8 8 4 4\nHILLS 0 32 64 32 0 32\n" );
	game::SpriteSheet* sheet = bed.res->getSpriteSheet( "scene" );
	if ( !sheet )
	{
		std::fprintf( stderr, "game_scene_bench: cannot make the sprite sheet\n" );
		return 1;
	}

	std::string setup =
		"objects.world = {}\n"
		"blockTable = {themes = {day = {color = {r = 90, g = 140, b = 200}, groundColor = {r = 60, g = 40, b = 20},\n"
		"  bgLayers = {{'hills', 'HILLS', 0.5, 1}}, fgLayers = {}}}}\n"
		"particleTable = {particles = {dust = {sprites = {'SPARK'}, sheet = 'scene', lifeTime = 1000,\n"
		"  minScaleBegin = 1, maxScaleBegin = 1, minScaleEnd = 1, maxScaleEnd = 1, minVelX = -10, maxVelX = 10}}}\n"
		"setTheme('day'); setTopLeft(0, -100); setWorldScale(1)\n"
		"function frame() drawBackgroundNative(); drawGameNative() end\n";
	// Positions spread by multiplying and taking a remainder: box 1 lands at x 4.3, y 5.9, and no
	// box leaves 0.6 to 50.5 by 0.6 to 29.5.
	for ( int i = 0 ; i < BOXES ; ++i )
	{
		const float x = 0.6f + (float)((i * 37) % 500) / 10.f;
		const float y = 0.6f + (float)((i * 53) % 290) / 10.f;
		// Static boxes get density 0 in createBox.
		const bool isStatic = i % 5 == 0;
		setup += "createBox('b" + std::to_string(i) + "', '" + (isStatic ? "ROCK" : "WOOD") + "', " + std::to_string(x) + ", "
			+ std::to_string(y) + ", 0.8, 0.8, " + (isStatic ? "0" : "1") + ", 0.5, 0, true, false, 0)\n";
	}
	bed.run( setup );
	bed.game->particles()->setHardLimit( 1000.f );
	bed.game->particles()->addParticles( "dust", (float)PARTICLES, 500.f, 300.f, 800.f, 500.f, 0.f, true, false );

	// The same sprites, placed as the scene drawing places them.
	std::vector<Placed> placed;
	const game::Sprite* hills = sheet->getSprite( "HILLS" );
	// Tiles from -64 in steps of the 64-pixel tile width: 17 tiles, the last at 960, so the row
	// spans the 1024-pixel width.
	for ( float x = -64.f; x < 1024.f; x += 64.f )
		placed.push_back( {hills, x, 100.f, 0.f, 1.f} );
	for ( GameLua::ObjectRegistry::Iterator it = bed.game->objectRegistry().begin(); it != bed.game->objectRegistry().end(); ++it )
	{
		const GameLua::RenderObjectData* o = it->value;
		// Scene units become pixels at 20 a unit; the 100-pixel shift matches the top left set to
		// y -100 in the setup.
		placed.push_back( {o->sprite, 20.f * o->renderX, 20.f * o->renderY + 100.f, o->renderAngle, 1.f} );
	}
	for ( const ParticleData& p : bed.game->particles()->particles() )
		placed.push_back( {p.sprite, p.x, p.y + 100.f, p.angle, p.scale} );

	// Both loops draw on the same context in turn, the scene first, so their rates come from one
	// run.
	const double scene = framesPerSecond( bed.gr.context, SECONDS_EACH, [&]
	{
		bed.game->call( "frame" );
	} );
	const double direct = framesPerSecond( bed.gr.context, SECONDS_EACH, [&]
	{
		drawDirect( bed.gr.context, sheet->getImage(), placed );
	} );

	std::printf( "sprites per frame: %d (boxes %d, particles %d, layer tiles)\n", (int)placed.size(), BOXES, PARTICLES );
	std::printf( "scene through drawGameNative: %.1f frames/s\n", scene );
	std::printf( "direct gr::EGL_Image draws:    %.1f frames/s\n", direct );
	std::printf( "ratio scene/direct:            %.3f (goal: at least 0.7)\n", scene / direct );
	return 0;
}
