/*
 * Turns masses and velocities into an impact value, then weighs that impact against a block's
 * defence and strength to give the damage, the new strength and whether the block breaks. It also
 * caps velocity factors at one and adds floored damage to a score. Each function is static and
 * reads only its arguments.
 */
#include "BlockDamage.h"
#include <cmath>


float BlockDamage::impact( float multiplier, float massA, const b2Vec2& velocityA, float massB, const b2Vec2& velocityB )
{
	b2Vec2 momentum = (multiplier * massA) * velocityA - massB * velocityB;
	return 0.1f * momentum.Length();
}

float BlockDamage::projectilePairImpact( float massA, const b2Vec2& velocityA, float massB, const b2Vec2& velocityB )
{
	// On equal speeds the second projectile's mass is used.
	if ( velocityA.Length() > velocityB.Length() )
		return 0.1f * massA * velocityA.Length();
	return 0.1f * massB * velocityB.Length();
}

BlockDamage::ProjectileHit BlockDamage::projectileHit( const Block& block, float impact )
{
	ProjectileHit result;
	if ( !block.hasStrength )
		return result;

	// Impact 12, defence 5, strength 4 gives damage 7 and new strength -3, so the block breaks;
	// damage becomes 4 while damageBeforeBreak stays 7.
	result.damage = impact - block.defence;
	result.damageBeforeBreak = result.damage;
	if ( result.damage > 0.f )
	{
		result.writesStrength = true;
		result.newStrength = block.strength - result.damage;
		if ( result.newStrength < 0.f )
		{
			result.broken = true;
			result.damage = block.strength;
		}
	}
	return result;
}

float BlockDamage::standardBreakFactor( float velocityMultiplier, float impact, float strength )
{
	return atMostOne( velocityMultiplier * (impact - strength) / impact );
}

float BlockDamage::legacyBreakFactor( float damage, float strength, float impact, float projectileMass )
{
	return atMostOne( 17.5f * (damage - strength) / (impact * projectileMass) );
}

BlockDamage::BlockHit BlockDamage::blockHit( const Block& block, float impact )
{
	BlockHit result;
	if ( !block.hasStrength )
	{
		result.hit = true;
		return result;
	}
	// An impact equal to the defence still counts as a hit, with zero damage.
	if ( impact < block.defence )
		return result;

	result.hit = true;
	result.writesStrength = true;
	result.newStrength = block.strength + block.defence - impact;
	// Impact 10, strength 3, defence 5 gives new strength -2, so damage is the remaining 3.
	result.damage = result.newStrength < 0.f ? block.strength : impact - block.defence;
	return result;
}

float BlockDamage::score( float oldScore, float totalDamage )
{
	if ( totalDamage > 0.f )
		return oldScore + std::floor( totalDamage ) * 10.f;
	return oldScore;
}

float BlockDamage::atMostOne( float factor )
{
	// Comparisons with NaN are false, so NaN needs its own test; there is no lower bound.
	if ( factor > 1.f || std::isnan(factor) )
		return 1.f;
	return factor;
}
