#ifndef _BLOCKDAMAGE_H
#define _BLOCKDAMAGE_H


#include <box2d/b2_math.h>


/**
 * The arithmetic of block damage, apart from the tables it reads and writes.
 * Everything is single precision, as the contact handler computes it.
 */
class BlockDamage
{
public:
	/** What a block's script table says about it. */
	struct Block
	{
		bool	hasStrength = false;
		float	strength = 0.f;
		float	defence = 0.f;
	};

	/** A projectile's hit on a block. */
	struct ProjectileHit
	{
		/** Damage handed to the script (before flooring); the strength left when broken. */
		float	damage = 0.f;
		/** The impact less the defence: what the break rule works from. */
		float	damageBeforeBreak = 0.f;
		bool	writesStrength = false;
		float	newStrength = 0.f;
		bool	broken = false;
	};

	/** One block's share of a block-against-block contact. */
	struct BlockHit
	{
		float	damage = 0.f;
		bool	hit = false;
		bool	writesStrength = false;
		float	newStrength = 0.f;
	};

	/** 0.1 |multiplier mA vA - mB vB|. */
	static float			impact( float multiplier, float massA, const b2Vec2& velocityA, float massB, const b2Vec2& velocityB );

	/** 0.1 m |v| of the faster of two projectiles (the second on equal speeds). */
	static float			projectilePairImpact( float massA, const b2Vec2& velocityA, float massB, const b2Vec2& velocityB );

	static ProjectileHit	projectileHit( const Block& block, float impact );

	/** The share of its velocity a projectile keeps after breaking a block, at most 1. */
	static float			standardBreakFactor( float velocityMultiplier, float impact, float strength );

	/** The older rule for the same factor, at most 1. */
	static float			legacyBreakFactor( float damage, float strength, float impact, float projectileMass );

	static BlockHit			blockHit( const Block& block, float impact );

	/** The block score after a block-against-block contact of total damage. */
	static float			score( float oldScore, float totalDamage );

private:
	static float			atMostOne( float factor );
};


#endif // _BLOCKDAMAGE_H
