/*
 * Converts joint settings between a Lua table and a JointDescription, and builds Box2D joint
 * definitions from them. read fills each field from the table, using a per-kind default where a
 * key is missing or has another type. It throws on non-finite numbers and on a coordType out of
 * range. write puts back only the fields the joint's kind uses. The *Def methods take two bodies
 * and turn the stored points into anchors. distanceDef also stores the points it resolved back
 * into x1..y2, so a later write records them.
 */
#include "JointDescription.h"
#include "FiniteNumbers.h"
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Math.h>
#include <lang/throwError.h>
#include <lua/LuaTable.h>
#include <cmath>


namespace
{


float numberOr( const lua::LuaTable& table, const char* key, float fallback )
{
	// A key that isNumber reports as no number takes the fallback instead of failing.
	return table.isNumber( key ) ? table.getNumber( key ) : fallback;
}

bool booleanOr( const lua::LuaTable& table, const char* key, bool fallback )
{
	return table.isBoolean( key ) ? table.getBoolean( key ) : fallback;
}

/** Coordinate kinds are small whole numbers; far beyond them the rounding would leave an int. */
const float MAX_COORD_TYPE = 1e6f;


} // namespace


JointDescription JointDescription::read( const lua::LuaTable& table )
{
	JointDescription d;
	// type stays a float; kind() recognises only exact whole values.
	d.type = numberOr( table, "type", 0.f );
	d.name = table.getString( "name" );
	d.end1 = table.getString( "end1" );
	d.end2 = table.getString( "end2" );
	const float coordType = numberOr( table, "coordType", 0.f );
	::requireFiniteNumbers( "Joint", d.name, {{"coordType", coordType}} );
	if ( std::fabs(coordType) > MAX_COORD_TYPE )
		lang::throwError( lang::Exception(lang::Format("Joint {0}: coordType {1} is no coordinate kind", d.name, coordType)) );
	// Rounds half up: 1.4 gives 1, 2.5 gives 3, and -2.5 gives -2.
	d.coordType = roundCoordType( coordType );
	d.x1 = numberOr( table, "x1", 0.f );
	d.y1 = numberOr( table, "y1", 0.f );
	d.x2 = numberOr( table, "x2", 0.f );
	d.y2 = numberOr( table, "y2", 0.f );
	d.worldAxisX = numberOr( table, "worldAxisX", 0.f );
	d.worldAxisY = numberOr( table, "worldAxisY", 0.f );

	// Sliders run back and forth between their limits unless told otherwise.
	const bool prismatic = d.kind() == KIND_PRISMATIC;
	// Prismatic joints default limit, motor and backAndForth to true; every other kind defaults
	// them to false.
	d.limit = booleanOr( table, "limit", prismatic );
	d.lowerLimit = numberOr( table, "lowerLimit", 0.f );
	// A prismatic joint's default upper limit is a translation of 5; the other kinds take PI, used
	// as the revolute upper angle.
	d.upperLimit = numberOr( table, "upperLimit", prismatic ? 5.f : lang::Math::PI );
	d.motor = booleanOr( table, "motor", prismatic );
	d.motorSpeed = numberOr( table, "motorSpeed", 0.f );
	// prismaticDef also uses this value as the maximum motor force.
	d.maxTorque = numberOr( table, "maxTorque", 10000.f );
	d.collideConnected = booleanOr( table, "collideConnected", false );
	d.backAndForth = booleanOr( table, "backAndForth", prismatic );
	d.frequency = numberOr( table, "frequency", 4.f );
	d.dampingRatio = numberOr( table, "dampingRatio", 0.5f );
	d.destroyTimer = numberOr( table, "destroyTimer", 1.f );
	// Every numeric field is checked once it has been read, fallbacks included.
	d.requireFiniteNumbers();
	return d;
}

void JointDescription::requireFiniteNumbers() const
{
	::requireFiniteNumbers( "Joint", name, {
		{"type", type}, {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"worldAxisX", worldAxisX}, {"worldAxisY", worldAxisY},
		{"lowerLimit", lowerLimit}, {"upperLimit", upperLimit}, {"motorSpeed", motorSpeed}, {"maxTorque", maxTorque},
		{"frequency", frequency}, {"dampingRatio", dampingRatio}, {"destroyTimer", destroyTimer},
	} );
}

JointDescription::Kind JointDescription::kind() const
{
	// Only a whole value from KIND_DISTANCE to KIND_DESTROY_LINK matches; a fraction or any value
	// outside that range gives KIND_NONE.
	for ( int k = KIND_DISTANCE ; k <= KIND_DESTROY_LINK ; ++k )
		if ( type == static_cast<float>(k) )
			return static_cast<Kind>( k );
	return KIND_NONE;
}

bool JointDescription::isPhysical() const
{
	Kind k = kind();
	// A destroy link has a kind but creates no physics joint.
	return k != KIND_NONE && k != KIND_DESTROY_LINK;
}

int JointDescription::roundCoordType( float value )
{
	return static_cast<int>( std::floor(value + 0.5f) );
}

b2Vec2 JointDescription::pointOn( b2Body* body, float x, float y ) const
{
	// The point is taken in the body's local frame, so both the body's rotation and its position
	// apply.
	return body->GetWorldPoint( b2Vec2(x, y) );
}

b2DistanceJointDef JointDescription::distanceDef( b2Body* a, b2Body* b, const float* worldPoints )
{
	b2DistanceJointDef def;
	def.bodyA = a;
	def.bodyB = b;
	def.collideConnected = collideConnected;
	def.localAnchorA.SetZero();
	def.localAnchorB.SetZero();

	b2Vec2 pa = a->GetPosition();
	b2Vec2 pb = b->GetPosition();
	// With coordType 0, the joint links the body origins at their current distance, and those
	// origins become the stored points.
	if ( coordType == 0 )
	{
		def.length = (pb - pa).Length();
		x1 = pa.x; y1 = pa.y; x2 = pb.x; y2 = pb.y;
	}
	else if ( coordType == COORD_WORLD_POINTS )
	{
		// worldPoints is read only in this case and must then hold four floats, x1, y1, x2 and y2.
		x1 = worldPoints[0]; y1 = worldPoints[1]; x2 = worldPoints[2]; y2 = worldPoints[3];
		// The anchors are offsets from the body origins, the bodies' rotation left out.
		def.localAnchorA = b2Vec2( x1, y1 ) - pa;
		def.localAnchorB = b2Vec2( x2, y2 ) - pb;
		// The rest length is the distance between the two given world points.
		def.length = (b2Vec2(x2, y2) - b2Vec2(x1, y1)).Length();
	}
	else if ( coordType == COORD_BODY_POINTS )
	{
		// The stored points are body-local, and the rest length is their current world distance.
		def.localAnchorA.Set( x1, y1 );
		def.localAnchorB.Set( x2, y2 );
		def.length = (pointOn(b, x2, y2) - pointOn(a, x1, y1)).Length();
	}
	else
	{
		// Any other coordType anchors at both origins with a length of 1.
		def.length = 1.f;
	}

	// A frequency of zero or below makes a rigid rod rather than a spring.
	if ( frequency > 0.f )
	{
		// A spring: the length may stretch and shrink freely around its rest length.
		b2LinearStiffness( def.stiffness, def.damping, frequency, dampingRatio, a, b );
		def.minLength = b2_linearSlop;
		def.maxLength = b2_maxFloat;
	}
	else
	{
		def.stiffness = 0.f;
		def.damping = 0.f;
		// A rigid joint holds exactly its rest length.
		def.minLength = def.length;
		def.maxLength = def.length;
	}
	return def;
}

void JointDescription::setSpring( b2DistanceJoint* joint, float frequency, float dampingRatio )
{
	// Applies the same spring or rod rule as distanceDef to an existing joint.
	if ( frequency > 0.f )
	{
		float stiffness = 0.f;
		float damping = 0.f;
		b2LinearStiffness( stiffness, damping, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB() );
		joint->SetMaxLength( b2_maxFloat );
		joint->SetMinLength( b2_linearSlop );
		joint->SetStiffness( stiffness );
		joint->SetDamping( damping );
	}
	else
	{
		// The joint's current rest length becomes both limits, so it holds that length.
		float length = joint->GetLength();
		joint->SetStiffness( 0.f );
		joint->SetDamping( 0.f );
		joint->SetMinLength( length );
		joint->SetMaxLength( length );
	}
}

b2WeldJointDef JointDescription::weldDef( b2Body* a, b2Body* b ) const
{
	b2WeldJointDef def;
	// The weld anchor is the midpoint of the two world points: (0,0) and (2,4) give (1,2).
	b2Vec2 anchor = 0.5f * (pointOn(a, x1, y1) + pointOn(b, x2, y2));
	def.Initialize( a, b, anchor );
	def.collideConnected = collideConnected;
	return def;
}

b2RevoluteJointDef JointDescription::revoluteDef( b2Body* a, b2Body* b ) const
{
	b2RevoluteJointDef def;
	// The pivot is point 1 on body A; x2 and y2 are not used.
	def.Initialize( a, b, pointOn(a, x1, y1) );
	def.enableMotor = motor;
	def.motorSpeed = motorSpeed;
	def.maxMotorTorque = maxTorque;
	def.enableLimit = limit;
	def.lowerAngle = lowerLimit;
	def.upperAngle = upperLimit;
	def.collideConnected = collideConnected;
	return def;
}

b2PrismaticJointDef JointDescription::prismaticDef( b2Body* a, b2Body* b ) const
{
	b2PrismaticJointDef def;
	// The axis is taken in world coordinates, as stored in worldAxisX and worldAxisY.
	def.Initialize( a, b, pointOn(a, x1, y1), b2Vec2(worldAxisX, worldAxisY) );
	def.enableLimit = limit;
	def.lowerTranslation = lowerLimit;
	def.upperTranslation = upperLimit;
	def.enableMotor = motor;
	def.motorSpeed = motorSpeed;
	// maxTorque serves as the maximum motor force for a slider.
	def.maxMotorForce = maxTorque;
	def.collideConnected = collideConnected;
	return def;
}

void JointDescription::writePoints( lua::LuaTable& table ) const
{
	table.setNumber( "x1", x1 );
	table.setNumber( "y1", y1 );
	table.setNumber( "x2", x2 );
	table.setNumber( "y2", y2 );
}

void JointDescription::writeLimitsAndMotor( lua::LuaTable& table ) const
{
	table.setBoolean( "limit", limit );
	table.setNumber( "lowerLimit", lowerLimit );
	table.setNumber( "upperLimit", upperLimit );
	table.setBoolean( "motor", motor );
	table.setNumber( "motorSpeed", motorSpeed );
	table.setNumber( "maxTorque", maxTorque );
	table.setBoolean( "backAndForth", backAndForth );
}

void JointDescription::write( lua::LuaTable& table ) const
{
	table.setString( "name", name );
	table.setString( "end1", end1 );
	table.setString( "end2", end2 );
	table.setNumber( "type", type );
	// The rounded coordType is written back, not the value that was read.
	table.setNumber( "coordType", static_cast<float>(coordType) );

	// Only the fields the kind uses are written; a weld, for example, gets no limits or motor.
	switch ( kind() )
	{
	case KIND_DISTANCE:
		writePoints( table );
		table.setNumber( "frequency", frequency );
		table.setNumber( "dampingRatio", dampingRatio );
		// The distance kind writes collideConnected as the number 1 or 0; the other kinds write a
		// boolean.
		table.setNumber( "collideConnected", collideConnected ? 1.f : 0.f );
		break;
	case KIND_WELD:
		writePoints( table );
		table.setBoolean( "collideConnected", collideConnected );
		break;
	case KIND_REVOLUTE:
	case KIND_PRISMATIC:
		writeLimitsAndMotor( table );
		writePoints( table );
		table.setBoolean( "collideConnected", collideConnected );
		// Revolute and prismatic joints share the limit and motor fields; only a prismatic joint
		// has an axis.
		if ( kind() == KIND_PRISMATIC )
		{
			table.setNumber( "worldAxisX", worldAxisX );
			table.setNumber( "worldAxisY", worldAxisY );
		}
		break;
	case KIND_DESTROY_LINK:
		writePoints( table );
		table.setNumber( "destroyTimer", destroyTimer );
		break;
	// A table with no recognised kind keeps only the common fields written above.
	case KIND_NONE:
		break;
	}
}
