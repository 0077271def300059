/*
 * Stateless rules that turn a body's numbers into wrapped or blended angles, the two moving flags,
 * a capped rolling volume and the left-the-level test.
 */
#include "MotionRules.h"
#include <lang/Math.h>
#include <cmath>


float MotionRules::wrapAngle( float angle )
{
	const float turn = 2.f * lang::Math::PI;
	// fmod keeps the sign of the angle, so a negative remainder is moved up one turn: -1 becomes
	// about 5.283.
	float a = std::fmod( angle, turn );
	if ( a < 0.f )
		a += turn;
	return a;
}

float MotionRules::blendAngle( float older, float newer, float alpha )
{
	const float turn = 2.f * lang::Math::PI;
	// Apart by pi or more, older moves a full turn toward newer first: older 3, newer -3 gives
	// older -3.283, so alpha 0.5 lands near -3.14.
	if ( !(std::fabs(newer - older) < lang::Math::PI) )
		older += newer > older ? turn : -turn;
	return (1.f - alpha) * older + alpha * newer;
}

bool MotionRules::isMoving( float speedSquared, float angularVelocity, bool hasJoints )
{
	// The spin counts either way round.
	return speedSquared > MOVING_SPEED_SQUARED || (std::fabs(angularVelocity) > MOVING_SPIN && !hasJoints);
}

bool MotionRules::isMovingAtAll( float speedSquared, bool isProjectile, bool hasJoints )
{
	return static_cast<double>(speedSquared) > ZERO_TOLERANCE_SPEED_SQUARED && !isProjectile && !hasJoints;
}

float MotionRules::rollingVolume( float radius, float mass, float angularVelocity )
{
	float volume = radius * mass * ROLLING_VOLUME_FACTOR * std::fabs( angularVelocity );
	// Capped at 1: radius 2, mass 100 and spin 3 give 1.5, returned as 1.
	return volume > 1.f ? 1.f : volume;
}

bool MotionRules::isFrozen( float x, float y, int leftLimit, int rightLimit )
{
	// A fall past FALL_LIMIT freezes even before a level sets its side limits.
	if ( y > FALL_LIMIT )
		return true;
	if ( leftLimit == 0 && rightLimit == 0 )
		return false;
	return x < static_cast<float>(leftLimit) || static_cast<float>(rightLimit) < x;
}
