#include "PhysicsPreconditions.h"
#include "JointDescription.h"
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <cmath>


namespace
{


typedef PhysicsPreconditions::Candidate Candidate;

const int JOINTS = PhysicsPreconditions::DISTANCE_JOINT | PhysicsPreconditions::WELD_JOINT
	| PhysicsPreconditions::REVOLUTE_JOINT | PhysicsPreconditions::PRISMATIC_JOINT;
const int LIMITED_JOINTS = PhysicsPreconditions::REVOLUTE_JOINT | PhysicsPreconditions::PRISMATIC_JOINT;
const int OBJECTS = PhysicsPreconditions::BOX | PhysicsPreconditions::POLYGON | PhysicsPreconditions::CIRCLE;

// The polygon messages name the library's limit of points as a number.
static_assert( b2_maxPolygonVertices == 8, "the polygon messages say 3 to 8 points" );


bool never( const Candidate& )						{return false;}
bool twoBodies( const Candidate& c )				{return c.bodyA != c.bodyB;}
bool limitsInOrder( const Candidate& c )			{return c.lowerLimit <= c.upperLimit;}
bool motorStrengthNotNegative( const Candidate& c )	{return c.motorStrength >= 0.f;}
bool springFinite( const Candidate& c )				{return std::isfinite( c.stiffness ) && std::isfinite( c.damping );}
bool densityNotNegative( const Candidate& c )		{return c.density >= 0.f;}
bool frictionNotNegative( const Candidate& c )		{return c.friction >= 0.f;}
bool circleHasArea( const Candidate& c )			{return c.radius > 0.f;}

bool boxHasArea( const Candidate& c )
{
	return c.width > 0.f && c.height > 0.f && c.width * c.height > b2_epsilon;
}

bool polygonPointCount( const Candidate& c )
{
	return c.vertexCount >= 3.f && c.vertexCount <= static_cast<float>( b2_maxPolygonVertices );
}

/** Some three of the points the library keeps span a triangle: its hull of them then has area. */
bool polygonHasArea( const Candidate& c )
{
	b2Vec2 points[b2_maxPolygonVertices];
	const int count = PhysicsPreconditions::weldedPoints( c.vertices, static_cast<int>(c.vertexCount), points );
	float largest = 0.f;
	for ( int i = 0 ; i < count ; ++i )
		for ( int j = i + 1 ; j < count ; ++j )
			for ( int k = j + 1 ; k < count ; ++k )
				largest = b2Max( largest, std::fabs(b2Cross(points[j] - points[i], points[k] - points[i])) );
	return largest > b2_linearSlop * b2_linearSlop;
}


/**
 * One precondition: the subjects it binds, whether a candidate keeps it, and the
 * refusal. The message is a lang::Format pattern: {0} the name, {1} and {2} the two
 * numbers the row names, {3} the joint's first end.
 */
struct Rule
{
	int				subjects;
	bool			(*holds)( const Candidate& c );
	const char*		message;
	float Candidate::*first;
	float Candidate::*second;
};

/**
 * The physics library's preconditions for what the game object makes and changes,
 * with the library's own check in the comment. A candidate is judged by the rows in
 * order and refused at the first it breaks.
 */
const Rule RULES[] =
{
	// The game object makes only the kinds the scripts can name.
	{PhysicsPreconditions::UNKNOWN_JOINT, never,
		"Joint {0}: type {1} names no kind of joint", &Candidate::type, nullptr},
	// b2Joint::b2Joint: def->bodyA != def->bodyB
	{JOINTS, twoBodies,
		"Joint {0} joins object {3} to itself", nullptr, nullptr},
	// b2RevoluteJoint::SetLimits, b2PrismaticJoint::b2PrismaticJoint and SetLimits: lower <= upper
	{LIMITED_JOINTS, limitsInOrder,
		"Joint {0}: the lower limit {1} lies above the upper limit {2}", &Candidate::lowerLimit, &Candidate::upperLimit},
	// The motor clamps its impulse between -max and max: a negative maximum pushes
	// at full strength one way whatever the speed asked.
	{LIMITED_JOINTS, motorStrengthNotNegative,
		"Joint {0}: maxTorque {1} is below 0", &Candidate::motorStrength, nullptr},
	// b2DistanceJoint: a spring stiffer than a float holds makes its bias infinity times 0.
	{PhysicsPreconditions::DISTANCE_JOINT, springFinite,
		"Joint {0}: a spring of frequency {1} and damping ratio {2} is too stiff for the objects it joins",
		&Candidate::frequency, &Candidate::dampingRatio},
	// b2PolygonShape::Set: 3 <= count <= b2_maxPolygonVertices
	{PhysicsPreconditions::POLYGON, polygonPointCount,
		"A polygon needs 3 to 8 points, not {1}", &Candidate::vertexCount, nullptr},
	// b2PolygonShape::Set: three or more points left after welding, and a hull of them
	{PhysicsPreconditions::POLYGON, polygonHasArea,
		"The polygon's points enclose no area", nullptr, nullptr},
	// b2PolygonShape::ComputeMass: area > b2_epsilon (a box of no area has its centre at 0/0)
	{PhysicsPreconditions::BOX, boxHasArea,
		"Object {0}: a box of width {1} and height {2} encloses no area", &Candidate::width, &Candidate::height},
	// A circle of no radius has no mass, and one below it an inside-out box in the broad phase.
	{PhysicsPreconditions::CIRCLE, circleHasArea,
		"Object {0}: a circle of radius {1} encloses no area", &Candidate::radius, nullptr},
	// b2Fixture::SetDensity: density >= 0
	{OBJECTS, densityNotNegative,
		"Object {0}: density {1} is below 0", &Candidate::density, nullptr},
	// b2MixFriction takes the square root of the two frictions' product.
	{OBJECTS, frictionNotNegative,
		"Object {0}: friction {1} is below 0", &Candidate::friction, nullptr},
};


float valueOf( const Candidate& c, float Candidate::*field )
{
	return field ? c.*field : 0.f;
}

PhysicsPreconditions::Subject subjectOf( JointDescription::Kind kind )
{
	switch ( kind )
	{
	case JointDescription::KIND_DISTANCE:		return PhysicsPreconditions::DISTANCE_JOINT;
	case JointDescription::KIND_WELD:			return PhysicsPreconditions::WELD_JOINT;
	case JointDescription::KIND_REVOLUTE:		return PhysicsPreconditions::REVOLUTE_JOINT;
	case JointDescription::KIND_PRISMATIC:		return PhysicsPreconditions::PRISMATIC_JOINT;
	case JointDescription::KIND_DESTROY_LINK:	return PhysicsPreconditions::DESTROY_LINK;
	case JointDescription::KIND_NONE:			break;
	}
	return PhysicsPreconditions::UNKNOWN_JOINT;
}

/** The spring the game object would give a distance joint between two bodies; none for a rigid rod. */
void setSpring( Candidate& c, float frequency, float dampingRatio )
{
	c.frequency = frequency;
	c.dampingRatio = dampingRatio;
	c.stiffness = 0.f;
	c.damping = 0.f;
	if ( frequency > 0.f && c.bodyA && c.bodyB )
		b2LinearStiffness( c.stiffness, c.damping, frequency, dampingRatio, c.bodyA, c.bodyB );
}


} // namespace


PhysicsPreconditions::Candidate PhysicsPreconditions::joint( const JointDescription& description, const b2Body* a, const b2Body* b )
{
	Candidate c;
	c.subject = subjectOf( description.kind() );
	c.name = description.name;
	c.type = description.type;
	c.end1 = description.end1;
	c.bodyA = a;
	c.bodyB = b;
	c.lowerLimit = description.lowerLimit;
	c.upperLimit = description.upperLimit;
	c.motorStrength = description.maxTorque;
	setSpring( c, description.frequency, description.dampingRatio );
	return c;
}

PhysicsPreconditions::Candidate PhysicsPreconditions::joint( const lang::String& name, b2Joint* joint )
{
	Candidate c;
	c.name = name;
	c.bodyA = joint->GetBodyA();
	c.bodyB = joint->GetBodyB();
	switch ( joint->GetType() )
	{
	case e_revoluteJoint:
	{
		const b2RevoluteJoint* revolute = static_cast<const b2RevoluteJoint*>( joint );
		c.subject = REVOLUTE_JOINT;
		c.lowerLimit = revolute->GetLowerLimit();
		c.upperLimit = revolute->GetUpperLimit();
		c.motorStrength = revolute->GetMaxMotorTorque();
		break;
	}
	case e_prismaticJoint:
	{
		const b2PrismaticJoint* prismatic = static_cast<const b2PrismaticJoint*>( joint );
		c.subject = PRISMATIC_JOINT;
		c.lowerLimit = prismatic->GetLowerLimit();
		c.upperLimit = prismatic->GetUpperLimit();
		c.motorStrength = prismatic->GetMaxMotorForce();
		break;
	}
	case e_distanceJoint:
		c.subject = DISTANCE_JOINT;
		break;
	default:
		c.subject = WELD_JOINT;
		break;
	}
	return c;
}

void PhysicsPreconditions::changeSpring( Candidate& candidate, float frequency, float dampingRatio )
{
	setSpring( candidate, frequency, dampingRatio );
}

PhysicsPreconditions::Candidate PhysicsPreconditions::object( Subject kind, const lang::String& name, float width, float height,
	float radius, float density, float friction, const b2Vec2* vertices, int vertexCount )
{
	Candidate c;
	c.subject = kind;
	c.name = name;
	c.width = width;
	c.height = height;
	c.radius = radius;
	c.density = density;
	c.friction = friction;
	c.vertices = vertices;
	c.vertexCount = static_cast<float>( vertexCount );
	return c;
}

void PhysicsPreconditions::require( const Candidate& c )
{
	for ( const Rule& rule : RULES )
	{
		if ( (rule.subjects & c.subject) == 0 || rule.holds(c) )
			continue;
		lang::throwError( lang::Exception(lang::Format(rule.message, c.name, valueOf(c, rule.first), valueOf(c, rule.second), c.end1)) );
	}
}

int PhysicsPreconditions::weldedPoints( const b2Vec2* vertices, int count, b2Vec2* welded )
{
	// As b2PolygonShape::Set welds them, of the first b2_maxPolygonVertices points.
	const float weld = 0.5f * b2_linearSlop;
	int kept = 0;
	for ( int i = 0 ; i < b2Min(count, b2_maxPolygonVertices) ; ++i )
	{
		bool unique = true;
		for ( int j = 0 ; j < kept && unique ; ++j )
			unique = b2DistanceSquared( vertices[i], welded[j] ) >= weld * weld;
		if ( unique )
			welded[kept++] = vertices[i];
	}
	return kept;
}
