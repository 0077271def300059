#ifndef _PHYSICSPRECONDITIONS_H
#define _PHYSICSPRECONDITIONS_H


#include <lang/String.h>
#include <box2d/box2d.h>


class JointDescription;


/**
 * What the physics library asks of every body and joint the game object makes or
 * changes, checked before the call. The library states these as asserts, which this
 * build compiles out, so a breach does not stop there: a joint of a body to itself is
 * linked twice into the body's joint list and crashes the world when the body goes,
 * and crossed limits, a shape of no area or a negative friction carry the world's
 * numbers past finite. The rules are one table (PhysicsPreconditions.cpp); numbers
 * that are not finite are refused before they reach it (FiniteNumbers.h).
 */
class PhysicsPreconditions
{
public:
	/** What a rule binds: the kinds of joints and objects, as bits. */
	enum Subject
	{
		UNKNOWN_JOINT		= 1 << 0,
		DISTANCE_JOINT		= 1 << 1,
		WELD_JOINT			= 1 << 2,
		REVOLUTE_JOINT		= 1 << 3,
		PRISMATIC_JOINT		= 1 << 4,
		DESTROY_LINK		= 1 << 5,
		BOX					= 1 << 6,
		POLYGON				= 1 << 7,
		CIRCLE				= 1 << 8,
	};

	/** A joint or an object as it is about to be made or changed: what the rules read. */
	struct Candidate
	{
		Subject			subject = UNKNOWN_JOINT;
		lang::String	name;
		float			type = 0.f;
		lang::String	end1;
		const b2Body*	bodyA = nullptr;
		const b2Body*	bodyB = nullptr;
		float			lowerLimit = 0.f, upperLimit = 0.f, motorStrength = 0.f;
		float			frequency = 0.f, dampingRatio = 0.f, stiffness = 0.f, damping = 0.f;
		float			width = 0.f, height = 0.f, radius = 0.f, density = 0.f, friction = 0.f;
		const b2Vec2*	vertices = nullptr;
		float			vertexCount = 0.f;
	};

	/**
	 * A joint about to be made of a description, between the bodies of its two ends
	 * (none for a destroy link or a type that names no kind).
	 */
	static Candidate	joint( const JointDescription& description, const b2Body* a, const b2Body* b );

	/** A physics joint as it would be with new limits, motor strength and spring. */
	static Candidate	joint( const lang::String& name, b2Joint* joint );

	/** A distance joint candidate given the spring a script asks for. */
	static void			changeSpring( Candidate& candidate, float frequency, float dampingRatio );

	/** An object about to be made; a polygon's points are those the game object holds. */
	static Candidate	object( Subject kind, const lang::String& name, float width, float height, float radius,
							float density, float friction, const b2Vec2* vertices, int vertexCount );

	/**
	 * Refuses a candidate that breaks a rule of the table, with the first rule it breaks.
	 * @exception lang::Exception the rule's message, naming the joint or object.
	 */
	static void			require( const Candidate& candidate );

	/** The points of a polygon the library keeps: those closer than its weld distance to an earlier one go. */
	static int			weldedPoints( const b2Vec2* vertices, int count, b2Vec2* welded );
};


#endif // _PHYSICSPRECONDITIONS_H
