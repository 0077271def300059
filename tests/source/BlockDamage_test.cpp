// The damage arithmetic of contacts, checked against worked numbers.
#include <BlockDamage.h>
#include <gtest/gtest.h>
#include <cmath>


namespace
{


TEST( BlockDamageTest, ImpactIsATenthOfTheMomentumDifference )
{
	// The multiplier scales only the first body's momentum. In the third case 2·1·(3,4) − 2·(1,0)
	// = (4,8), whose length √80 times 0.1 is the expected impact. Equal momenta in the last case
	// give zero.
	struct Case {float multiplier, massA; b2Vec2 velocityA; float massB; b2Vec2 velocityB; float impact;};
	const Case cases[] = {
		{1.f, 1.f, {3.f, 4.f}, 0.f, {0.f, 0.f}, 0.5f},
		{2.f, 1.f, {3.f, 4.f}, 0.f, {0.f, 0.f}, 1.0f},
		{2.f, 1.f, {3.f, 4.f}, 2.f, {1.f, 0.f}, 0.1f * std::sqrt(80.f)},
		{1.f, 2.f, {1.f, 1.f}, 2.f, {1.f, 1.f}, 0.f},
	};
	for ( const Case& c : cases )
		EXPECT_FLOAT_EQ( c.impact, BlockDamage::impact(c.multiplier, c.massA, c.velocityA, c.massB, c.velocityB) );
}

TEST( BlockDamageTest, ProjectilePairTakesTheFasterOne )
{
	// The result is 0.1 times the mass and speed of whichever velocity is longer. Here speed 5
	// beats speed 1, so mass 2 is used, giving 0.1·2·5.
	EXPECT_FLOAT_EQ( 0.1f * 2.f * 5.f, BlockDamage::projectilePairImpact(2.f, {3.f, 4.f}, 7.f, {1.f, 0.f}) );
	EXPECT_FLOAT_EQ( 0.1f * 7.f * 5.f, BlockDamage::projectilePairImpact(2.f, {1.f, 0.f}, 7.f, {0.f, -5.f}) );
	// Equal speeds: the second.
	EXPECT_FLOAT_EQ( 0.1f * 7.f * 5.f, BlockDamage::projectilePairImpact(2.f, {5.f, 0.f}, 7.f, {0.f, 5.f}) );
}

TEST( BlockDamageTest, ProjectileHits )
{
	// As the cases show, a block is given as a strength flag, its strength and its defence. Damage
	// is the impact minus the defence.
	struct Case {const char* what; BlockDamage::Block block; float impact;
		float damage; bool writes; float newStrength; bool broken;};
	// Strength is written only when damage is positive. In the broken case damage is capped at
	// strength 2, while the new strength 2 − 12.5 = −10.5 takes the full excess. A strength of
	// exactly zero left over still counts as unbroken.
	const Case cases[] = {
		{"no strength",				{false, 0.f, 0.f},	5.f,	0.f,	false,	0.f,	false},
		{"defence absorbs",			{true, 10.f, 5.f},	3.f,	-2.f,	false,	0.f,	false},
		{"defence equals impact",	{true, 10.f, 3.f},	3.f,	0.f,	false,	0.f,	false},
		{"damaged",					{true, 10.f, 1.f},	4.f,	3.f,	true,	7.f,	false},
		{"down to zero",			{true, 3.f, 1.f},	4.f,	3.f,	true,	0.f,	false},
		{"broken",					{true, 2.f, 0.f},	12.5f,	2.f,	true,	-10.5f,	true},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.what );
		BlockDamage::ProjectileHit hit = BlockDamage::projectileHit( c.block, c.impact );
		EXPECT_FLOAT_EQ( c.damage, hit.damage );
		EXPECT_EQ( c.writes, hit.writesStrength );
		if ( c.writes )
		{
			EXPECT_FLOAT_EQ( c.newStrength, hit.newStrength );
		}
		EXPECT_EQ( c.broken, hit.broken );
	}
	// A projectile hit keeps negative damage, here 3 − 5 = −2.
	EXPECT_EQ( -2.f, std::floor(BlockDamage::projectileHit({true, 10.f, 5.f}, 3.f).damage) );
	// The uncapped 12.5 survives as the damage before breaking.
	EXPECT_FLOAT_EQ( 12.5f, BlockDamage::projectileHit({true, 2.f, 0.f}, 12.5f).damageBeforeBreak );
}

TEST( BlockDamageTest, BreakFactorsKeepAtMostTheWholeVelocity )
{
	// Strength 2 broken with impact 12.5 and a velocity multiplier of 0.5.
	EXPECT_FLOAT_EQ( 0.42f, BlockDamage::standardBreakFactor(0.5f, 12.5f, 2.f) );
	// The standard factor is multiplier·(impact − strength)/impact, which gives 0.5·10.5/12.5 =
	// 0.42 above. Here 3·0.84 = 2.52 is clamped to 1. All-zero input, which would put zero under
	// the division, also yields 1.
	EXPECT_FLOAT_EQ( 1.f, BlockDamage::standardBreakFactor(3.f, 12.5f, 2.f) );
	EXPECT_FLOAT_EQ( 1.f, BlockDamage::standardBreakFactor(0.f, 0.f, 0.f) );

	// The expected value divides by the last argument, 20. With 1 in its place the same expression
	// gives 14.7, which is clamped to 1, as is all-zero input.
	EXPECT_FLOAT_EQ( 17.5f * 10.5f / (12.5f * 20.f), BlockDamage::legacyBreakFactor(12.5f, 2.f, 12.5f, 20.f) );
	EXPECT_FLOAT_EQ( 1.f, BlockDamage::legacyBreakFactor(12.5f, 2.f, 12.5f, 1.f) );
	EXPECT_FLOAT_EQ( 1.f, BlockDamage::legacyBreakFactor(0.f, 0.f, 0.f, 0.f) );
}

TEST( BlockDamageTest, BlockAgainstBlock )
{
	// Unlike projectile hits, damage here never goes below zero, so defences 5 and 6 against
	// impact 4 both give 0. Breaking caps damage at the strength, 2 for impact 4.5.
	struct Case {const char* what; BlockDamage::Block a, b; float impact;
		float damageA, damageB; bool hit; float scoreAdded;};
	const Case cases[] = {
		{"one damaged, one without strength",	{true, 10.f, 1.f}, {false, 0.f, 0.f},	4.f,	3.f, 0.f,	true,	30.f},
		{"both defences hold",					{true, 10.f, 5.f}, {true, 10.f, 6.f},	4.f,	0.f, 0.f,	false,	0.f},
		{"one breaks",							{true, 2.f, 0.f},  {true, 10.f, 9.f},	4.5f,	2.f, 0.f,	true,	20.f},
		{"fractions floor the sum",				{true, 10.f, 0.f}, {true, 10.f, 0.f},	0.75f,	0.75f, 0.75f, true,	10.f},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.what );
		BlockDamage::BlockHit a = BlockDamage::blockHit( c.a, c.impact );
		BlockDamage::BlockHit b = BlockDamage::blockHit( c.b, c.impact );
		EXPECT_FLOAT_EQ( c.damageA, a.damage );
		EXPECT_FLOAT_EQ( c.damageB, b.damage );
		// A contact counts as a hit if either block took damage.
		EXPECT_EQ( c.hit, a.hit || b.hit );
		// Score adds ten per whole point of summed damage, so 0.75 + 0.75 = 1.5 floors to 1 and
		// adds 10.
		EXPECT_FLOAT_EQ( 100.f + c.scoreAdded, BlockDamage::score(100.f, a.damage + b.damage) );
	}
	BlockDamage::BlockHit damaged = BlockDamage::blockHit( {true, 10.f, 1.f}, 4.f );
	EXPECT_TRUE( damaged.writesStrength );
	EXPECT_FLOAT_EQ( 7.f, damaged.newStrength );
	BlockDamage::BlockHit broken = BlockDamage::blockHit( {true, 2.f, 0.f}, 4.5f );
	// The new strength still takes the full excess, 2 − 4.5 = −2.5.
	EXPECT_FLOAT_EQ( -2.5f, broken.newStrength );
	// An impact the defence absorbs leaves strength unwritten.
	EXPECT_FALSE( BlockDamage::blockHit({true, 10.f, 5.f}, 4.f).writesStrength );
}


} // namespace
