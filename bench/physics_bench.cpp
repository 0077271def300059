// Cost of the game's frame around the physics: 500 dynamic 1x1 boxes stacked on a
// static ground, 600 frames of 1/30 s through GameLua::update (one step a frame,
// the scripts' "removeBlocks" and "update", interpolation, read-back into the
// script tables) against the same world stepped with Box2D alone under the same
// settings. Prints both processor times (best of five rounds, the two kinds taking
// turns) and their ratio (raw / game), measured in one run; the goal is at least 0.8.
#include <GameTestBed.h>
#include <box2d/box2d.h>
#include <stdio.h>
#include <algorithm>
#include <time.h>
#include <string>


namespace
{


const int	COLUMNS = 25;
const int	ROWS = 20;
const int	FRAMES = 600;
const int	ROUNDS = 5;
const float	STEP = 1.f / 30.f;

float columnX( int column )		{return static_cast<float>( column ) * 1.5f - 18.f;}
float rowY( int row )			{return 9.5f - static_cast<float>( row ) * 1.0625f;}


/** Sum of the bodies' heights: both runs must simulate the same world. */
double g_rawHeights = 0.0;
double g_gameHeights = 0.0;

double heightsOf( b2World* world )
{
	double sum = 0.0;
	for ( b2Body* body = world->GetBodyList() ; body ; body = body->GetNext() )
		sum += body->GetPosition().y;
	return sum;
}

/** Processor time of this process: the machine is shared, and waiting for a core is not the work's. */
double cpuSeconds()
{
	timespec now;
	clock_gettime( CLOCK_PROCESS_CPUTIME_ID, &now );
	return static_cast<double>( now.tv_sec ) + static_cast<double>( now.tv_nsec ) * 1e-9;
}

/** The world as the game builds it: gravity (0, 20), sleeping, forces cleared by hand. */
double runRaw()
{
	b2World world( b2Vec2(0.f, 20.f) );
	world.SetAllowSleeping( true );
	world.SetAutoClearForces( false );

	b2BodyDef groundDef;
	groundDef.position.Set( 0.f, 10.5f );
	groundDef.angularDamping = 1.f;
	b2PolygonShape groundShape;
	groundShape.SetAsBox( 25.f, 0.5f );
	b2FixtureDef groundFixture;
	groundFixture.shape = &groundShape;
	groundFixture.friction = 0.5f;
	world.CreateBody( &groundDef )->CreateFixture( &groundFixture );

	b2PolygonShape box;
	box.SetAsBox( 0.5f, 0.5f );
	for ( int column = 0 ; column < COLUMNS ; ++column )
	{
		for ( int row = 0 ; row < ROWS ; ++row )
		{
			b2BodyDef def;
			def.type = b2_dynamicBody;
			def.position.Set( columnX(column), rowY(row) );
			def.angularDamping = 1.f;
			b2FixtureDef fixture;
			fixture.shape = &box;
			fixture.density = 1.f;
			fixture.friction = 0.5f;
			world.CreateBody( &def )->CreateFixture( &fixture );
		}
	}

	double start = cpuSeconds();
	for ( int frame = 0 ; frame < FRAMES ; ++frame )
	{
		world.Step( STEP, 10, 10 );
		world.ClearForces();
	}
	double elapsed = cpuSeconds() - start;
	g_rawHeights = heightsOf( &world );
	return elapsed;
}

double runGame()
{
	GameTestBed bed;
	bed.make();
	bed.run( "objects.world = {}; objects.joints = {}\n"
		"blockTable = {damageFactors = {}}; scoreTable = {blocks = {score = 0}}\n"
		"function removeBlocks() end\n"
		"function blockCollision() end\n"
		"function update(dt1, dt2) end\n"
		"setPhysicsEnabled(true)\n"
		"createBox('ground', '', 0, 10.5, 50, 1, 0, 0.5, 0, true, false, 0)" );
	std::string boxes;
	for ( int column = 0 ; column < COLUMNS ; ++column )
		for ( int row = 0 ; row < ROWS ; ++row )
			boxes += "createBox('b" + std::to_string(column * ROWS + row) + "', '', " + std::to_string(columnX(column))
				+ ", " + std::to_string(rowY(row)) + ", 1, 1, 1, 0.5, 0, true, false, 0)\n";
	bed.run( boxes.c_str() );

	double start = cpuSeconds();
	for ( int frame = 0 ; frame < FRAMES ; ++frame )
		bed.game->update( STEP );
	double elapsed = cpuSeconds() - start;
	g_gameHeights = heightsOf( bed.game->world() );
	return elapsed;
}


} // namespace


int main()
try
{
	double raw = 1e9;
	double game = 1e9;
	for ( int round = 0 ; round < ROUNDS ; ++round )
	{
		raw = std::min( raw, runRaw() );
		game = std::min( game, runGame() );
	}
	printf( "500 boxes, 600 frames of 1/30 s (best of %d)\n", ROUNDS );
	printf( "  Box2D alone:             %8.1f ms\n", raw * 1000.0 );
	printf( "  GameLua::update:         %8.1f ms\n", game * 1000.0 );
	printf( "  ratio (raw / game):      %8.3f\n", raw / game );
	printf( "  same world: heights %.3f and %.3f\n", g_rawHeights, g_gameHeights );
	return 0;
}
catch ( const lang::Throwable& e )
{
	fprintf( stderr, "%s\n", e.getMessage().format().c_str() );
	return 1;
}
