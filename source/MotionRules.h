#ifndef _MOTIONRULES_H
#define _MOTIONRULES_H


/**
 * The small rules by which the frame turns body states into what scripts and
 * sounds see: angle wrapping and blending, the moving flags, rolling volume.
 */
class MotionRules
{
public:
	/** Squared speed above which a body counts as moving. */
	static constexpr float	MOVING_SPEED_SQUARED = 9.f;
	/** Spin above which a body without joints counts as moving. */
	static constexpr float	MOVING_SPIN = 0.1f;
	/** Squared speed above which a free block counts for the zero-tolerance flag. */
	static constexpr double	ZERO_TOLERANCE_SPEED_SQUARED = 0.0005;
	static constexpr float	ROLLING_VOLUME_FACTOR = 0.0025f;
	/** Objects that fall below this y are frozen. */
	static constexpr float	FALL_LIMIT = 20.f;

	/** The angle brought into [0, 2 pi). */
	static float	wrapAngle( float angle );

	/** The blend of two recorded angles in [-pi, pi], the shorter way round. */
	static float	blendAngle( float older, float newer, float alpha );

	static bool		isMoving( float speedSquared, float angularVelocity, bool hasJoints );
	static bool		isMovingAtAll( float speedSquared, bool isProjectile, bool hasJoints );
	static float	rollingVolume( float radius, float mass, float angularVelocity );

	/**
	 * Whether an object shown at (x, y) has left the level. The side limits
	 * count only once a level has set them (both are 0 before).
	 */
	static bool		isFrozen( float x, float y, int leftLimit, int rightLimit );
};


#endif // _MOTIONRULES_H
