// Angles, moving flags, rolling volume and the level bounds.
#include <MotionRules.h>
#include <lang/Math.h>
#include <gtest/gtest.h>


namespace
{


const float PI = lang::Math::PI;

TEST( MotionRulesTest, WrapAngle )
{
	struct Case {float angle, wrapped;};
	// Whole turns of 2 pi are added or taken away until the angle lies in [0, 2 pi): 7 - 2 pi =
	// 0.7168, and -7 needs two turns, giving -7 + 4 pi = 5.5664.
	const Case cases[] = {
		{-PI / 2.f,		4.712389f},
		{7.f,			0.7168145f},
		{0.f,			0.f},
		{5.f,			5.f},
		{-7.f,			-7.f + 4.f * PI},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.angle );
		EXPECT_FLOAT_EQ( c.wrapped, MotionRules::wrapAngle(c.angle) );
		EXPECT_GE( MotionRules::wrapAngle(c.angle), 0.f );
		EXPECT_LT( MotionRules::wrapAngle(c.angle), 2.f * PI );
	}
}

TEST( MotionRulesTest, BlendAngleTakesTheShorterWay )
{
	struct Case {float older, newer, alpha, blended;};
	// The result is older + (newer - older) * alpha. When the two angles are more than pi apart,
	// older first moves a full turn: 3 becomes 3 - 2 pi = -3.2832, and halfway from there to -3 is
	// -3.1416, which is -pi.
	const Case cases[] = {
		{0.f,		1.f,	0.5f,	0.5f},
		{1.f,		0.f,	0.25f,	0.75f},
		{3.f,		-3.f,	0.5f,	-PI},				// across +-pi: older moved to 3 - 2 pi
		{-3.f,		3.f,	0.5f,	PI},
		{3.f,		-3.f,	0.f,	3.f - 2.f * PI},	// the moved angle may lie outside [-pi, pi]
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.older );
		EXPECT_NEAR( c.blended, MotionRules::blendAngle(c.older, c.newer, c.alpha), 1e-5f );
	}
}

TEST( MotionRulesTest, MovingFlags )
{
	struct Case {float speedSquared, spin; bool hasJoints, moving;};
	// A squared speed must be strictly above 9 to count as moving. A spin of size 5, though not
	// 0.1, counts only for a body without joints.
	const Case cases[] = {
		{0.f,	5.f,	false,	true},
		{0.f,	-5.f,	false,	true},	// spinning backwards moves too
		{0.f,	5.f,	true,	false},
		{0.f,	0.1f,	false,	false},
		{9.5f,	0.f,	true,	true},
		{9.f,	0.f,	false,	false},
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.moving, MotionRules::isMoving(c.speedSquared, c.spin, c.hasJoints) ) << c.speedSquared << " " << c.spin;

	// isMovingAtAll draws its line between 0.0004 and 0.0006, and either flag set makes it false
	// whatever the speed.
	EXPECT_TRUE( MotionRules::isMovingAtAll(0.0006f, false, false) );
	EXPECT_FALSE( MotionRules::isMovingAtAll(0.0004f, false, false) );
	EXPECT_FALSE( MotionRules::isMovingAtAll(1.f, true, false) );
	EXPECT_FALSE( MotionRules::isMovingAtAll(1.f, false, true) );
}

TEST( MotionRulesTest, RollingVolume )
{
	// A circle of radius 1 and mass 10.
	EXPECT_FLOAT_EQ( 0.49999997f, MotionRules::rollingVolume(1.f, 10.f, 20.f) );
	// Speed 20 gives about half volume whichever its sign, speed 50 gives 1, and zero mass gives
	// 0.
	EXPECT_FLOAT_EQ( 0.49999997f, MotionRules::rollingVolume(1.f, 10.f, -20.f) );
	EXPECT_FLOAT_EQ( 1.f, MotionRules::rollingVolume(1.f, 10.f, 50.f) );
	EXPECT_FLOAT_EQ( 0.f, MotionRules::rollingVolume(1.f, 0.f, 50.f) );
}

TEST( MotionRulesTest, Frozen )
{
	struct Case {float x, y; int left, right; bool frozen;};
	// With left -2 and right 100, x values of -5 and 101 lie outside and freeze while 50 does not.
	// A y of 20.5 freezes and 19 does not.
	const Case cases[] = {
		{5.f,	20.5f,	0,	0,		true},	// fell out
		{5.f,	19.f,	0,	0,		false},	// no limits yet: the sides do not count
		{-5.f,	0.f,	0,	0,		false},
		{-5.f,	0.f,	-2,	100,	true},
		{101.f,	0.f,	-2,	100,	true},
		{50.f,	0.f,	-2,	100,	false},
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.frozen, MotionRules::isFrozen(c.x, c.y, c.left, c.right) ) << c.x << " " << c.y;
}


} // namespace
