// Contacts in the running world: the collision filter and block damage as scripts see them.
#include <PhysicsTestBed.h>
#include <StringText.h>
#include <gtest/gtest.h>
#include <box2d/box2d.h>


namespace
{


/**
 * Gravity off. A block 'k' at rest at the origin, 1x1 of density 1, and the
 * objects each case adds overlapping it, so their contact begins in the next
 * step with the velocities the case gave them.
 */
class ContactBed :
	public PhysicsTestBed
{
public:
	// Each case gets a fresh bed, so the block, the shell factors and the empty collision list
	// never carry over between cases. The shell entry gives wood a damage multiplier of 1 and a
	// velocity multiplier of 0.5, and every projectile that shoot makes is assigned it.
	ContactBed()
	{
		run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
			"blockTable.damageFactors.shell = {damageMultiplier = {wood = 1}, velocityMultiplier = {wood = 0.5}}\n"
			"createBox('k', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
			"objects.world.k.material = 'wood'" );
	}

	/** A 1x1 projectile box of the given density at (0.9, 0) moving left at speed. */
	void	shoot( float density, float speed, const char* extra = "" )
	{
		// The projectile starts 0.9 from the block with a width of 1, so the two overlap by 0.1
		// and touch in the first step. The speed is negated so a positive argument always heads
		// toward the block at the origin.
		run( ("createBox('p', '', 0.9, 0, 1, 1, " + std::to_string(density) + ", 0, 0, true, true, 0)\n"
			"objects.world.p.damageFactors = 'shell'\n"
			"setVelocity('p', " + std::to_string(-speed) + ", 0)\n" + extra).c_str() );
	}

	int		collisionCount()
	{
		// The count comes from Lua's length operator on the script-side collisions list, which is
		// read after the step.
		run( "n = #collisions" );
		return static_cast<int>( number("n") );
	}

	// The index is 1-based, as in Lua.
	lua::LuaTable	collision( int index )	{return g->getTable( "collisions" ).getTable( index );}
};


TEST( GameLuaContactsTest, ProjectileHits )
{
	// A strength of -1 marks a block that should end with no strength field at all. The damage is
	// what the collision reports, not the strength the block lost.
	struct Case {const char* what; const char* block; float density, speed; float damage; float strength;};
	// In these cases the damage reported is the impact less the defence. For example, 3 - 5 = -2
	// when the defence holds, and 10 - 3 = 7 for the strength left when there is no defence.
	const Case cases[] = {
		// Impact 0.1 * 2.5 * 50 = 12.5.
		{"no strength",			"",										2.5f, 50.f,	0.f,	-1.f},
		// Impact 0.1 * 1 * 30 = 3.
		{"defence holds",		"objects.world.k.strength = 10; objects.world.k.defence = 5",	1.f, 30.f,	-2.f,	10.f},
		{"damaged",				"objects.world.k.strength = 10",		1.f, 30.f,	3.f,	7.f},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.what );
		ContactBed bed;
		bed.run( c.block );
		bed.shoot( c.density, c.speed );
		bed.g->update( 1.f / 30.f );
		// This is an ASSERT, not an EXPECT, so collision(1) is never read from an empty list.
		ASSERT_EQ( 1, bed.collisionCount() );
		lua::LuaTable hit = bed.collision( 1 );
		EXPECT_EQ( "p", textOf(hit.getString("a")) ) << "the projectile first";
		EXPECT_EQ( "k", textOf(hit.getString("b")) );
		EXPECT_NEAR( 0.1f * c.density * c.speed, hit.getNumber("impact"), 1e-4f );
		// An exact comparison suffices here because the expected damages are whole numbers.
		EXPECT_EQ( c.damage, hit.getNumber("damage") );
		if ( c.strength < 0.f )
			EXPECT_FALSE( bed.object("k").isNumber("strength") );
		else
			EXPECT_FLOAT_EQ( c.strength, bed.object("k").getNumber("strength") );
	}
}

TEST( GameLuaContactsTest, BreakingABlockSlowsTheProjectileWhichFliesThrough )
{
	ContactBed bed;
	// A strength of 2 is far below the impact of 12.5, so the block breaks.
	bed.run( "objects.world.k.strength = 2" );
	bed.shoot( 2.5f, 50.f );
	bed.g->update( 1.f / 30.f );
	lua::LuaTable hit = bed.collision( 1 );
	EXPECT_FLOAT_EQ( 12.5f, hit.getNumber("impact") );
	// The reported damage is 2, the strength the block had, while the strength itself drops by the
	// full impact: 2 - 12.5 = -10.5.
	EXPECT_EQ( 2.f, hit.getNumber("damage") );
	EXPECT_FLOAT_EQ( -10.5f, bed.object("k").getNumber("strength") );
	// The pending velocity, 0.42 of the velocity, is imposed after the step.
	EXPECT_NEAR( -0.42f * 50.f, bed.g->getBody("p")->GetLinearVelocity().x, 1e-3f );
	// The pending flag is cleared once the velocity has been imposed.
	EXPECT_FALSE( bed.record("p")->hasPendingVelocity );
	// The contact was disabled: the block was not pushed.
	EXPECT_EQ( 0.f, bed.g->getBody("k")->GetLinearVelocity().x );
}

// Both values of the flag must give the same immediate velocity and leave no pending velocity
// behind.
TEST( GameLuaContactsTest, LegacyPathSetsTheVelocityAtOnce )
{
	// Mass 17.5 at 50/7 gives impact 12.5 and the factor 17.5 * 10.5 / (12.5 * 17.5) = 0.84.
	for ( const char* flag : {"true", "false"} )
	{
		SCOPED_TRACE( flag );
		ContactBed bed;
		bed.run( "objects.world.k.strength = 2" );
		bed.shoot( 17.5f, 50.f / 7.f, (std::string("objects.world.p.useLegacyCollisionPath = ") + flag).c_str() );
		bed.g->update( 1.f / 30.f );
		EXPECT_FLOAT_EQ( -10.5f, bed.object("k").getNumber("strength") );
		EXPECT_FALSE( bed.record("p")->hasPendingVelocity );
		EXPECT_NEAR( -0.84f * 50.f / 7.f, bed.g->getBody("p")->GetLinearVelocity().x, 1e-3f );
		EXPECT_EQ( 0.f, bed.g->getBody("k")->GetLinearVelocity().x );
	}
}

TEST( GameLuaContactsTest, BlocksDamageEachOtherAndScore )
{
	struct Case {const char* what; const char* setup; bool hit; float strength; float score;};
	const Case cases[] = {
		// 'm' of mass 1 at 40 against the block at rest: impact 4.
		{"one damaged", "objects.world.m.strength = 10; objects.world.m.defence = 1", true, 7.f, 130.f},
		{"defences hold", "objects.world.m.strength = 10; objects.world.m.defence = 5\n"
			"objects.world.k.strength = 10; objects.world.k.defence = 6", false, 10.f, 100.f},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.what );
		ContactBed bed;
		bed.run( "createBox('m', '', 0.9, 0, 1, 1, 1, 0, 0, true, false, 0); setVelocity('m', -40, 0)" );
		bed.run( c.setup );
		bed.g->update( 1.f / 30.f );
		ASSERT_EQ( 1, bed.collisionCount() );
		lua::LuaTable hit = bed.collision( 1 );
		EXPECT_EQ( "block", textOf(hit.getString("kind")) );
		EXPECT_FLOAT_EQ( 4.f, hit.getNumber("impact") );
		EXPECT_EQ( c.hit, hit.getBoolean("hit") );
		// In the first case 10 - (4 - 1) = 7. The score there is 30 above the case where both
		// defences hold.
		EXPECT_FLOAT_EQ( c.strength, bed.object("m").getNumber("strength") );
		EXPECT_EQ( c.score, bed.g->getTable("scoreTable").getTable("blocks").getNumber("score") );
	}
}

TEST( GameLuaContactsTest, ProjectilesMeeting )
{
	ContactBed bed;
	// The block is removed so the only contact is between the two projectiles. Each projectile
	// starts with its own velocity, and the two move toward each other.
	bed.run( "removeObject('k')\n"
		"createBox('slow', '', 0, 0, 1, 1, 2, 0, 0, true, true, 0); setVelocity('slow', 1, 0)\n"
		"createBox('fast', '', 0.9, 0, 1, 1, 3, 0, 0, true, true, 0); setVelocity('fast', -5, 0)" );
	bed.g->update( 1.f / 30.f );
	ASSERT_EQ( 1, bed.collisionCount() );
	lua::LuaTable hit = bed.collision( 1 );
	// The impact is 1.5, the fast box's density times its own speed. The closing speed of 6 does
	// not enter into it.
	EXPECT_FLOAT_EQ( 0.1f * 3.f * 5.f, hit.getNumber("impact") );
	EXPECT_EQ( 0.f, hit.getNumber("damage") );
}

TEST( GameLuaContactsTest, NothingReachesTheScriptsWhileALevelLoads )
{
	ContactBed bed;
	bed.shoot( 1.f, 30.f );
	// The contact still happens in the step, but no collision reaches the scripts while the flag
	// is set.
	bed.g->setLevelLoading( true );
	bed.g->update( 1.f / 30.f );
	EXPECT_EQ( 0, bed.collisionCount() );
}

TEST( GameLuaContactsTest, MissingDamageTablesRaiseAfterTheStep )
{
	ContactBed bed;
	bed.run( "blockTable.damageFactors.shell = nil" );
	bed.shoot( 1.f, 30.f );
	// With the shell table removed, the Lua error surfaces from update itself. IsLocked then shows
	// the world is no longer inside a step, and no collision entry has been left behind.
	std::string error = thrownMessage<lua::LuaException>( [&]() {bed.g->update(1.f / 30.f);} );
	EXPECT_NE( std::string::npos, error.find("Tried to get value") ) << error;
	EXPECT_FALSE( bed.g->world()->IsLocked() );
	EXPECT_EQ( 0, bed.collisionCount() );
}

TEST( GameLuaContactsTest, CollisionFilter )
{
	struct Case {const char* what; const char* objects; bool collide;};
	const Case cases[] = {
		{"both flagged",		"createBox('x', '', 9, 0, 1, 1, 1, 0, 0, true, false, 0)", true},
		{"one without the flag", "createBox('x', '', 9, 0, 1, 1, 1, 0, 0, false, false, 0)", false},
		{"double size against immovable", "createCircle('x', '', 9, 0, 1, 1, 0, 0, false, 999); objects.world.k.material = 'immovable'", false},
		{"double size against wood", "createCircle('x', '', 9, 0, 1, 1, 0, 0, false, 999)", true},
		{"immovable double size against double size", "createCircle('x', '', 9, 0, 1, 1, 0, 0, false, 999)\n"
			"removeObject('k'); createCircle('k', '', 9, 0, 1, 1, 0, 0, false, 999); objects.world.k.material = 'immovable'", false},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.what );
		ContactBed bed;
		bed.run( c.objects );
		b2Fixture* k = bed.g->getBody( "k" )->GetFixtureList();
		b2Fixture* x = bed.g->getBody( "x" )->GetFixtureList();
		// The filter is checked in both argument orders, so a result that depends on order fails
		// one of the two checks.
		EXPECT_EQ( c.collide, bed.g->ShouldCollide(k, x) );
		EXPECT_EQ( c.collide, bed.g->ShouldCollide(x, k) );
	}

	// An object without the flag passes through the block.
	ContactBed bed;
	bed.run( "createBox('ghost', '', 3, 0, 1, 1, 1, 0, 0, false, false, 0); setVelocity('ghost', -30, 0)" );
	// With nothing stopping it, the ghost moves from 3 by -30 * 0.2 = -6 and ends at -3, having
	// passed straight through the block.
	bed.g->update( 0.2f );
	EXPECT_NEAR( -3.f, bed.g->getBody("ghost")->GetPosition().x, 1e-3f );
	EXPECT_EQ( 0, bed.collisionCount() );
}


} // namespace
