/*
 * Tests the game's particle system: how the soft limit, hard limit and reduction factor thin and
 * cap requests, the weather list's own limits, the order of random draws, frame choice by age,
 * motion, zero life times, missing and cached effect descriptions, the script table and whole-game
 * updates. ParticleBed makes a game and defines four effects in the Lua global particleTable
 * before any spawning. Cases that fill lists or change limits build a fresh bed.
 */
#include "ErrorText.h"
#include "GameTestBed.h"
#include <Particles.h>
#include <lang/Math.h>
#include <lua/LuaException.h>
#include <math/RandomUtil.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string>


namespace
{
	/**
	 * A game object whose particleTable describes "spark" (random sprite, spread births),
	 * "anim" (four frames over a life of 1 s, no spread), "still" (life 0) and
	 * "fall" (gravity 10 downward).
	 */
	class ParticleBed :
		public GameTestBed
	{
	public:
		Particles*	p;

		ParticleBed()
		{
			make();
			p = game->particles();
			// Must run before any add, because effects are looked up in this table when particles
			// are due, and each description read is then kept.
			run( "particleTable = {particles = {\n"
				"  spark = {sprites = {'a', 'b', 'c'}, sheet = 's', lifeTime = 2, minVelX = -1, maxVelX = 1,\n"
				"    minVelY = 2, maxVelY = 3, minAngleVel = 0.5, maxAngleVel = 1, minScaleBegin = 1, maxScaleBegin = 2,\n"
				"    minScaleEnd = 0, maxScaleEnd = 0.5, angleMinEmitter = 90, angleMaxEmitter = 180},\n"
				"  anim = {sprites = {'f1', 'f2', 'f3', 'f4'}, animation = 'lifeTime', lifeTime = 1, randomizeBirthPosition = false},\n"
				"  still = {sprites = {'a'}, lifeTime = 0, randomizeBirthPosition = false, minScaleBegin = 1, maxScaleBegin = 1, minScaleEnd = 3, maxScaleEnd = 3},\n"
				"  fall = {sprites = {'a'}, lifeTime = 10, gravityY = 10, randomizeBirthPosition = false},\n"
				"}}\n" );
		}

		// Spawns at the origin with no birth spread; the limit and weather flags pass straight
		// through.
		void	add( const char* effect, float count, bool ignoreLimits = false, bool weather = false )
		{
			p->addParticles( effect, count, 0.f, 0.f, 0.f, 0.f, 0.f, ignoreLimits, weather );
		}
	};
}


// With 30 live and 20 asked, the request halves to 10. A request of 300 halves to 150 and is
// capped at 125 - 30 = 95, and at 125 live nothing is added. With none live, small counts round up
// (2.5 to 3, 0.3 to 1), and zero or negative counts add nothing.
TEST( ParticlesTest, LimitsThinAndCapBursts )
{
	struct Case
	{
		int		live;
		float	asked;
		int		added;
	};
	// Soft limit 40, hard limit 125, reduction factor 0.5.
	const Case cases[] = {
		{30, 20.f, 10},
		{30, 300.f, 95},
		{125, 5.f, 0},
		{0, 2.5f, 3},
		{0, 0.3f, 1},
		{0, 0.f, 0},
		{0, -4.f, 0},
	};
	for ( const Case& c : cases )
	{
		ParticleBed bed;
		// Filled with limits ignored, so the live count is exact.
		bed.add( "fall", static_cast<float>(c.live), true );
		bed.add( "fall", c.asked );
		EXPECT_EQ( c.live + c.added, bed.p->particles().size() ) << c.live << " live, " << c.asked << " asked";
	}
}

// Weather particles have their own list and their own soft and hard limits, which setSoftLimit and
// setHardLimit leave unchanged.
TEST( ParticlesTest, WeatherHasItsOwnListAndLimits )
{
	ParticleBed bed;
	bed.add( "fall", 30.f, true );
	bed.add( "fall", 20.f, false, true );
	EXPECT_EQ( 20, bed.p->weatherParticles().size() ) << "ordinary particles do not count against the weather";
	bed.add( "fall", 300.f, false, true );
	EXPECT_EQ( 125, bed.p->weatherParticles().size() ) << "20 live: 300 halves to 150, capped at 105";

	bed.p->setSoftLimit( 10.f, 0.25f );
	bed.p->setHardLimit( 12.f );
	bed.p->clearAll();
	bed.add( "fall", 30.f, false, true );
	EXPECT_EQ( 30, bed.p->weatherParticles().size() ) << "the weather keeps its limits of 40 and 125";
	bed.add( "fall", 20.f );
	// 20 asked with none live passes the soft limit of 10, giving 20 x 0.25 = 5, which is under
	// the hard limit of 12.
	EXPECT_EQ( 5, bed.p->particles().size() ) << "the factor set for ordinary particles";
}

TEST( ParticlesTest, IgnoringLimitsSpawnsTheWholeCount )
{
	ParticleBed bed;
	bed.add( "fall", 500.f, true );
	EXPECT_EQ( 500, bed.p->particles().size() );
}

TEST( ParticlesTest, SoftLimitIsTruncated )
{
	ParticleBed bed;
	bed.p->setSoftLimit( 40.9f, 0.25f );
	EXPECT_EQ( 40, bed.p->softLimit() );
	EXPECT_FLOAT_EQ( 0.25f, bed.p->reductionFactor() );
}

// Reseeding with 7 replays the nine draws that one spark makes, in the order checked below. Each
// value is the minimum plus the draw times the range, so velX = -1 + vx x 2. The position is
// centred on the given point, as 100 + (r1 - 0.5) x 20, and the sprite index is int(pick x 3).
// Reordering the draws breaks these checks.
TEST( ParticlesTest, RandomNumbersAreDrawnInAFixedOrder )
{
	ParticleBed bed;
	math::RandomUtil::seed( 7 );
	bed.p->addParticles( "spark", 1.f, 100.f, 50.f, 20.f, 10.f, 0.f, true, false );

	math::RandomUtil::seed( 7 );
	const float r1 = math::RandomUtil::random(), r2 = math::RandomUtil::random();
	const float vx = math::RandomUtil::random(), vy = math::RandomUtil::random();
	const float angle = math::RandomUtil::random(), spin = math::RandomUtil::random();
	const float begin = math::RandomUtil::random(), end = math::RandomUtil::random();
	const float pick = math::RandomUtil::random();
	const char* names[] = {"a", "b", "c"};

	ASSERT_EQ( 1, bed.p->particles().size() );
	const ParticleData& p = bed.p->particles()[0];
	EXPECT_FLOAT_EQ( 100.f + (r1 - 0.5f) * 20.f, p.x );
	EXPECT_FLOAT_EQ( 50.f + (r2 - 0.5f) * 10.f, p.y );
	EXPECT_FLOAT_EQ( -1.f + vx * 2.f, p.velX );
	EXPECT_FLOAT_EQ( 2.f + vy, p.velY );
	EXPECT_FLOAT_EQ( (90.f + angle * 90.f) * lang::Math::PI / 180.f, p.angle );
	EXPECT_FLOAT_EQ( 0.5f + spin * 0.5f, p.angleVel );
	EXPECT_FLOAT_EQ( 1.f + begin, p.scale );
	EXPECT_FLOAT_EQ( end * 0.5f, p.endScale );
	EXPECT_STREQ( names[static_cast<int>(pick * 3.f)], p.spriteName.c_str() );
	EXPECT_EQ( 2.f, p.lifeTime );
}

TEST( ParticlesTest, AnimationFramesFollowTheLifeTime )
{
	struct Step
	{
		float		dt;
		int			frame;
	};
	// Frame f shows while the age is at most f quarters of the life.
	const Step steps[] = {{0.125f, 1}, {0.125f, 1}, {0.0625f, 2}, {0.1875f, 2}, {0.125f, 3}, {0.125f, 3}, {0.0625f, 4}, {0.1875f, 4}};
	ParticleBed bed;
	bed.add( "anim", 1.f );
	float age = 0.f;
	for ( const Step& s : steps )
	{
		bed.p->update( s.dt, false );
		age += s.dt;
		ASSERT_EQ( 1, bed.p->particles().size() ) << "age " << age;
		EXPECT_EQ( s.frame, bed.p->particles()[0].frame ) << "age " << age;
		EXPECT_STREQ( ("f" + std::to_string(s.frame)).c_str(), bed.p->particles()[0].spriteName.c_str() );
	}
	// Age 1.0625 s passes the life of 1 s.
	bed.p->update( 0.0625f, false );
	EXPECT_EQ( 0, bed.p->particles().size() ) << "gone at the first update past its life";
}

// After 0.5 s under gravity 10, the velocity is 5 and y is -1 + 5 x 0.5 = 1.5, so the new velocity
// moves the particle in the same update. Removal happens only in the update called with true.
TEST( ParticlesTest, ParticlesMoveAndLeaveBelowZeroOnlyWhenAsked )
{
	ParticleBed bed;
	bed.p->addParticles( "fall", 1.f, 0.f, -1.f, 0.f, 0.f, 0.f, false, false );
	bed.p->update( 0.5f, true );
	ASSERT_EQ( 1, bed.p->particles().size() );
	EXPECT_FLOAT_EQ( 5.f, bed.p->particles()[0].velY );
	EXPECT_FLOAT_EQ( 1.5f, bed.p->particles()[0].y ) << "moved with the new velocity";
	bed.p->update( 0.1f, false );
	EXPECT_EQ( 1, bed.p->particles().size() ) << "below zero but not asked";
	bed.p->update( 0.1f, true );
	EXPECT_EQ( 0, bed.p->particles().size() );
}

// A life time of 0 made the scale a division of 0 by 0.
TEST( ParticlesTest, ZeroLifeTimeGivesTheEndScaleNotNaN )
{
	// Both scales are fixed (1 and 3), so the random draws cannot matter. At age 0 the scale must
	// be the end scale 3, and any positive step removes the particle.
	ParticleBed bed;
	bed.add( "still", 1.f );
	bed.p->update( 0.f, false );
	ASSERT_EQ( 1, bed.p->particles().size() );
	EXPECT_FLOAT_EQ( 3.f, bed.p->particles()[0].scale );
	bed.p->update( 0.01f, false );
	EXPECT_EQ( 0, bed.p->particles().size() );
}

// At the hard limit no particles are due, so the unknown effect is never looked up. After clearAll
// the lookup throws, and nothing is added.
TEST( ParticlesTest, MissingEffectFailsOnlyWhenParticlesAreDue )
{
	ParticleBed bed;
	bed.add( "fall", 125.f, true );
	EXPECT_EQ( "(no exception)", thrownMessage<lua::LuaException>([&]() {bed.add( "nothing", 3.f );}) );
	bed.p->clearAll();
	EXPECT_NE( std::string::npos, thrownMessage<lua::LuaException>([&]() {bed.add( "nothing", 3.f );}).find("Tried to get value") );
	EXPECT_EQ( 0, bed.p->particles().size() );
}

// The description read at the first add is kept, so editing lifeTime to 99 still leaves new
// particles living 10 s.
TEST( ParticlesTest, DescriptionsAreReadOnceAndOutliveClearing )
{
	ParticleBed bed;
	bed.add( "fall", 1.f );
	bed.p->clearAll();
	EXPECT_EQ( 0, bed.p->particles().size() );
	bed.run( "particleTable.particles.fall.lifeTime = 99" );
	bed.add( "fall", 1.f );
	EXPECT_EQ( 10.f, bed.p->particles()[0].lifeTime );
}

// The table is a global of the interpreter; the game's environment reaches it through _G.
TEST( ParticlesTest, ScriptsCallTheTableWithTypedArguments )
{
	ParticleBed bed;
	EXPECT_EQ( "(no exception)", thrownMessage<lua::LuaException>([&]() {
		bed.run( "_G.particles.addParticles('fall', 2, 0, 0, 0, 0, 0, false, false)\n"
			"_G.particles.setSoftLimit(10, 0.5)\n_G.particles.setHardLimit(20)" );}) );
	EXPECT_EQ( 2, bed.p->particles().size() );
	EXPECT_EQ( 10, bed.p->softLimit() );
	EXPECT_EQ( 20, bed.p->hardLimit() );
	EXPECT_NE( "(no exception)", thrownMessage<lua::LuaException>([&]() {
		bed.run( "_G.particles.addParticles('fall', 2, 0, 0, 0, 0, 0, 1, false)" );}) ) << "a number where a boolean belongs";
	bed.run( "clearParticlesNative()" );
	EXPECT_EQ( 0, bed.p->particles().size() );
}

// A 0.25 s game update advances particles once when physics is on, and once more when
// enableMenuParticles is truthy in Lua. 'yes' counts as true, while nil and false do not.
TEST( ParticlesTest, FrameAdvancesThemWhilePhysicsRunsAndAgainForMenuParticles )
{
	struct Case
	{
		const char*	physics;
		const char*	menu;
		float		age;
	};
	const Case cases[] = {
		{"false", "nil", 0.f},
		{"false", "true", 0.25f},
		{"true", "nil", 0.25f},
		{"true", "false", 0.25f},
		{"true", "'yes'", 0.5f},
	};
	for ( const Case& c : cases )
	{
		ParticleBed bed;
		bed.run( (std::string("function update() end\nfunction removeBlocks() end\nobjects.world = {}\nsetPhysicsEnabled(")
			+ c.physics + ")\nenableMenuParticles = " + c.menu).c_str() );
		bed.add( "fall", 1.f );
		bed.game->update( 0.25f );
		ASSERT_EQ( 1, bed.p->particles().size() );
		EXPECT_EQ( c.age, bed.p->particles()[0].age ) << "physics " << c.physics << ", menu particles " << c.menu;
	}
}
