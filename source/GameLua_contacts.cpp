/*
 * Box2D filter and contact callbacks of GameLua. Each fixture's user data points at the
 * RenderObjectData of its object. ShouldCollide leaves the decision to CollisionRule. BeginContact
 * sorts a pair by its projectile flags and sends it to one of three handlers. Each handler works
 * out an impact with BlockDamage, writes new strengths into the objects.world tables and calls the
 * scripts' projectileCollision or blockCollision. Errors are parked in m_contactError so the step
 * can finish.
 */
#include "GameLua.h"
#include "BlockDamage.h"
#include "CollisionRule.h"
#include "GameLuaRecords.h"
#include <box2d/box2d.h>
#include <cmath>


// Contacts: which objects may collide, and the damage a collision does to blocks.
// Both callbacks run inside the world's step. A script error raised in them is
// kept until the step is over (see stepWorld), so the world is never left locked
// or half stepped; the contacts after it in the same step reach no script.


namespace
{


// The pointer is null for a fixture that carries no record, and the callbacks below check for
// that.
GameLua::RenderObjectData* recordOf( b2Fixture* fixture )
{
	return reinterpret_cast<GameLua::RenderObjectData*>( fixture->GetUserData().pointer );
}

/** The number under key, or the fallback when there is none. */
float numberOr( const lua::LuaTable& table, const lang::String& key, float fallback )
{
	return table.isNumber( key ) ? table.getNumber( key ) : fallback;
}

BlockDamage::Block blockOf( const lua::LuaTable& table )
{
	BlockDamage::Block block;
	// hasStrength tells a block without a strength from one whose strength is zero; a missing
	// defence counts as 0.
	block.hasStrength = table.isNumber( "strength" );
	block.strength = block.hasStrength ? table.getNumber( "strength" ) : 0.f;
	block.defence = table.isNumber( "defence" ) ? table.getNumber( "defence" ) : 0.f;
	return block;
}


} // namespace


bool GameLua::ShouldCollide( b2Fixture* fixtureA, b2Fixture* fixtureB )
{
	RenderObjectData* a = recordOf( fixtureA );
	RenderObjectData* b = recordOf( fixtureB );
	// A fixture without a record always collides; no rule is asked.
	if ( !a || !b )
		return true;

	// The rule asks for a material by side, 0 for a and anything else for b, so a material is read
	// only when the rule needs it.
	auto materialOf = [a, b]( int side ) {return (side == 0 ? a : b)->table.getString( "material" );};
	try
	{
		return CollisionRule::allows( {a->collides, a->isDoubleSize}, {b->collides, b->isDoubleSize}, materialOf );
	}
	catch ( ... )
	{
		// Only the first error is kept. Returning true lets the step go on as if there were no
		// filter.
		if ( !m_contactError )
			m_contactError = std::current_exception();
		return true;
	}
}

void GameLua::BeginContact( b2Contact* contact )
{
	// Contacts reach no script while a level loads, and none after an error in the same step.
	if ( m_levelLoading || m_contactError )
		return;
	RenderObjectData* a = recordOf( contact->GetFixtureA() );
	RenderObjectData* b = recordOf( contact->GetFixtureB() );
	if ( !a || !b )
		return;

	try
	{
		lua::LuaTable world = m_objects.getTable( "world" );
		getTable( "blockTable" );
		// An object that is gone from objects.world but still has a body in the world is ignored.
		if ( !world.isTable(a->name) || !world.isTable(b->name) )
			return;

		// The projectile is always passed first, whichever fixture it was. Two projectiles go to
		// projectilesMeet, and two non-projectiles go to blocksMeet.
		if ( a->isProjectile && !b->isProjectile )
			projectileHitsBlock( a, b, contact );
		else if ( b->isProjectile && !a->isProjectile )
			projectileHitsBlock( b, a, contact );
		else if ( a->isProjectile )
			projectilesMeet( a, b );
		else
			blocksMeet( a, b );
	}
	catch ( ... )
	{
		m_contactError = std::current_exception();
	}
}

void GameLua::projectileHitsBlock( RenderObjectData* projectile, RenderObjectData* block, b2Contact* contact )
{
	lang::String material = block->table.getString( "material" );
	lua::LuaTable factors = getTable( "blockTable" ).getTable( "damageFactors" ).getTable( projectile->table.getString("damageFactors") );
	// The factors are chosen by the projectile's damageFactors name. A block material with no
	// entry counts as 1.
	float damageMultiplier = numberOr( factors.getTable("damageMultiplier"), material, 1.f );
	float velocityMultiplier = numberOr( factors.getTable("velocityMultiplier"), material, 1.f );
	bool legacy = projectile->table.isBoolean( "useLegacyCollisionPath" );

	b2Body* p = projectile->body;
	b2Body* k = block->body;
	b2Vec2 velocity = p->GetLinearVelocity();
	float impact = BlockDamage::impact( damageMultiplier, p->GetMass(), velocity, k->GetMass(), k->GetLinearVelocity() );

	lua::LuaTable blockTable = m_objects.getTable( "world" ).getTable( block->name );
	BlockDamage::Block before = blockOf( blockTable );
	BlockDamage::ProjectileHit hit = BlockDamage::projectileHit( before, impact );
	if ( hit.writesStrength )
		blockTable.setNumber( "strength", hit.newStrength );
	if ( hit.broken )
	{
		if ( legacy )
		{
			float factor = BlockDamage::legacyBreakFactor( hit.damageBeforeBreak, before.strength, impact, p->GetMass() );
			b2Body* body = getBody( projectile->name );
			if ( body && body->GetType() != b2_staticBody )
				body->SetLinearVelocity( factor * velocity );
		}
		else
		{
			// The new velocity is only stored here and imposed after the step. For example, a
			// factor of 0.5 and a velocity of (10, -4) give a pending (5, -2).
			float factor = BlockDamage::standardBreakFactor( velocityMultiplier, impact, before.strength );
			projectile->pendingVelocityX = factor * velocity.x;
			projectile->pendingVelocityY = factor * velocity.y;
			projectile->hasPendingVelocity = true;
		}
		// The projectile flies on through the block it broke.
		contact->SetEnabled( false );
	}
	// The script hears about every hit, broken or not. The damage is floored, but the impact is
	// passed unrounded.
	call( "projectileCollision", projectile->name, block->name, impact, std::floor(hit.damage) );
}

void GameLua::projectilesMeet( RenderObjectData* a, RenderObjectData* b )
{
	float impact = BlockDamage::projectilePairImpact( a->body->GetMass(), a->body->GetLinearVelocity(), b->body->GetMass(), b->body->GetLinearVelocity() );
	// Two projectiles change no strength, so the damage passed is 0.
	call( "projectileCollision", a->name, b->name, impact, 0.f );
}

void GameLua::blocksMeet( RenderObjectData* a, RenderObjectData* b )
{
	float impact = BlockDamage::impact( 1.f, a->body->GetMass(), a->body->GetLinearVelocity(), b->body->GetMass(), b->body->GetLinearVelocity() );
	lua::LuaTable scores = getTable( "scoreTable" ).getTable( "blocks" );
	// The old score is read before any hit, and a missing score counts as 0.
	float oldScore = numberOr( scores, "score", 0.f );

	lua::LuaTable world = m_objects.getTable( "world" );
	BlockDamage::BlockHit hits[2];
	RenderObjectData* records[2] = {a, b};
	for ( int i = 0 ; i < 2 ; ++i )
	{
		lua::LuaTable table = world.getTable( records[i]->name );
		// Both blocks take the same impact, each against its own strength and defence.
		hits[i] = BlockDamage::blockHit( blockOf(table), impact );
		if ( hits[i].writesStrength )
			table.setNumber( "strength", hits[i].newStrength );
	}

	// The last argument is true when either block was hit.
	call( "blockCollision", a->name, b->name, impact, hits[0].hit || hits[1].hit );
	float total = hits[0].damage + hits[1].damage;
	// The score changes only when the two damages add up to more than zero.
	if ( total > 0.f )
		scores.setNumber( "score", BlockDamage::score(oldScore, total) );
}

// Nothing happens when a contact ends or before it is solved.
void GameLua::EndContact( b2Contact* )
{
}

void GameLua::PreSolve( b2Contact*, const b2Manifold* )
{
}
