#ifndef _JOINTDESCRIPTION_H
#define _JOINTDESCRIPTION_H


#include <lang/String.h>
#include <box2d/box2d.h>


namespace lua {
class LuaTable;}


/**
 * A script's description of a joint with every default filled in, and the
 * physics joint definitions made from it. Keys that are absent or of another
 * type take the kind's default.
 */
class JointDescription
{
public:
	enum Kind
	{
		KIND_NONE			= 0,
		KIND_DISTANCE		= 1,
		KIND_WELD			= 2,
		KIND_REVOLUTE		= 3,
		KIND_PRISMATIC		= 4,
		KIND_DESTROY_LINK	= 5,
	};

	/** Distance joints with this coordinate kind take their anchors from the call's arguments. */
	static constexpr int	COORD_WORLD_POINTS = 1;
	/** Joints with this coordinate kind keep their points; the frame does not rewrite them. */
	static constexpr int	COORD_BODY_POINTS = 2;

	float			type = 0.f;
	lang::String	name;
	lang::String	end1;
	lang::String	end2;
	int				coordType = 0;
	float			x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f;
	float			worldAxisX = 0.f, worldAxisY = 0.f;
	bool			limit = false;
	float			lowerLimit = 0.f;
	float			upperLimit = 0.f;
	bool			motor = false;
	float			motorSpeed = 0.f;
	float			maxTorque = 10000.f;
	bool			collideConnected = false;
	bool			backAndForth = false;
	float			frequency = 4.f;
	float			dampingRatio = 0.5f;
	float			destroyTimer = 1.f;

	/**
	 * The description of a script's table.
	 * @exception Exception when a number of it is not finite, or "coordType" names no
	 *            coordinate kind: the message names the joint and the key.
	 */
	static JointDescription	read( const lua::LuaTable& table );

	/** The kind named by "type"; KIND_NONE when it names none. */
	Kind			kind() const;

	/** Whether the kind joins two bodies with a physics joint. */
	bool			isPhysical() const;

	/**
	 * The distance joint. worldPoints holds x1, y1, x2, y2 of the call for
	 * coordinate kind 1 and is not read otherwise. The points recorded in the
	 * joint table become the ones the joint was built from.
	 */
	b2DistanceJointDef	distanceDef( b2Body* a, b2Body* b, const float* worldPoints );
	b2WeldJointDef		weldDef( b2Body* a, b2Body* b ) const;
	b2RevoluteJointDef	revoluteDef( b2Body* a, b2Body* b ) const;
	b2PrismaticJointDef	prismaticDef( b2Body* a, b2Body* b ) const;

	/** The joint table of the description: the common keys and those of its kind. */
	void			write( lua::LuaTable& table ) const;

	/**
	 * Sets a distance joint's spring. The physics engine asks for stiffness
	 * and damping; the scripts think in frequency and damping ratio. A
	 * frequency of 0 means a rigid rod.
	 */
	static void		setSpring( b2DistanceJoint* joint, float frequency, float dampingRatio );

	/** coordType as scripts give it: rounded to the nearest whole number, halves upward. */
	static int		roundCoordType( float value );

private:
	void			requireFiniteNumbers() const;
	void			writeLimitsAndMotor( lua::LuaTable& table ) const;
	void			writePoints( lua::LuaTable& table ) const;
	b2Vec2			pointOn( b2Body* body, float x, float y ) const;
};


#endif // _JOINTDESCRIPTION_H
