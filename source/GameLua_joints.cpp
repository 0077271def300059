#include "GameLua.h"
#include "GameLuaRecords.h"
#include "FiniteNumbers.h"
#include "JointDescription.h"
#include "PhysicsPreconditions.h"
#include <box2d/box2d.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <lua/LuaState.h>


// Joints between named objects, and destroy links, which join nothing in the
// world and only hand a destroy timer on when their first object goes.


namespace
{


/** The distance joint's world points come as the 6th to 9th arguments of the call. */
const int FIRST_POINT_ARGUMENT = 6;


/** A revolute joint's motor is strong in torque, a prismatic joint's in force; scripts call both "maxTorque". */
void setMaxMotorStrength( b2RevoluteJoint* joint, float strength )		{joint->SetMaxMotorTorque( strength );}
void setMaxMotorStrength( b2PrismaticJoint* joint, float strength )		{joint->SetMaxMotorForce( strength );}

/** The numbers "setJointParameters" reads; the first four are a revolute or prismatic joint's, the last two a distance joint's. */
const char* const CHANGED_NUMBERS[] = {"motorSpeed", "maxTorque", "lowerLimit", "upperLimit", "frequency", "dampingRatio"};
const int FIRST_SPRING_NUMBER = 4;

/** A number of the changes, or the value in force. */
float changedOr( const lua::LuaTable& changes, const char* key, float inForce )
{
	return changes.isNumber( key ) ? changes.getNumber( key ) : inForce;
}

/**
 * The motor and limit keys of "setJointParameters", which revolute and prismatic joints
 * share. The limits were judged as the pair they make, so both go in at once: one at a
 * time, moving a range past its other end would cross them on the way.
 */
template <class J> void changeMotorAndLimits( J* joint, const lua::LuaTable& changes )
{
	if ( changes.isBoolean("motor") )
		joint->EnableMotor( changes.getBoolean("motor") );
	if ( changes.isNumber("motorSpeed") )
		joint->SetMotorSpeed( changes.getNumber("motorSpeed") );
	if ( changes.isNumber("maxTorque") )
		setMaxMotorStrength( joint, changes.getNumber("maxTorque") );
	if ( changes.isBoolean("limit") )
		joint->EnableLimit( changes.getBoolean("limit") );
	if ( changes.isNumber("lowerLimit") || changes.isNumber("upperLimit") )
		joint->SetLimits( changedOr(changes, "lowerLimit", joint->GetLowerLimit()), changedOr(changes, "upperLimit", joint->GetUpperLimit()) );
}


} // namespace


int GameLua::createJointLua( lua::LuaState* lua )
{
	lua::LuaTable description = lua->toTable( lua->top() );
	createJoint( lua, description );
	return 0;
}

void GameLua::createJoint( lua::LuaState* lua, const lua::LuaTable& table )
{
	JointDescription description = JointDescription::read( table );
	jointData record;
	record.name = description.name;
	record.end1 = description.end1;
	record.end2 = description.end2;
	record.coordType = description.coordType;

	b2Body* a = nullptr;
	b2Body* b = nullptr;
	if ( description.isPhysical() )
	{
		requireUnlockedWorld( "create a joint" );
		a = getBody( description.end1 );
		b = getBody( description.end2 );
		if ( !a || !b )
			lang::throwError( lang::Exception(lang::Format("Joint {0} joins objects that do not exist: {1} and {2}", description.name, description.end1, description.end2)) );
	}
	PhysicsPreconditions::require( PhysicsPreconditions::joint(description, a, b) );

	if ( description.isPhysical() )
	{
		switch ( description.kind() )
		{
		case JointDescription::KIND_DISTANCE:
		{
			float points[4] = {};
			if ( description.coordType == JointDescription::COORD_WORLD_POINTS )
				for ( int i = 0 ; i < 4 ; ++i )
					points[i] = lua->toNumber( FIRST_POINT_ARGUMENT + i );
			b2DistanceJointDef def = description.distanceDef( a, b, points );
			record.joint = m_world->CreateJoint( &def );
			break;
		}
		case JointDescription::KIND_WELD:
		{
			b2WeldJointDef def = description.weldDef( a, b );
			record.joint = m_world->CreateJoint( &def );
			break;
		}
		case JointDescription::KIND_REVOLUTE:
		{
			b2RevoluteJointDef def = description.revoluteDef( a, b );
			record.joint = m_world->CreateJoint( &def );
			break;
		}
		default:
		{
			b2PrismaticJointDef def = description.prismaticDef( a, b );
			record.joint = m_world->CreateJoint( &def );
			break;
		}
		}
	}

	// The joint table goes in last, so a refused call leaves nothing behind but a
	// failed lookup of objects.joints drops the joint just made.
	lua::LuaTable joint( lua );
	description.write( joint );
	try
	{
		m_objects.getTable( "joints" ).setTable( description.name, joint );
	}
	catch ( ... )
	{
		if ( record.joint )
			m_world->DestroyJoint( record.joint );
		throw;
	}

	if ( description.kind() == JointDescription::KIND_DESTROY_LINK )
		m_destroyLinks.add( record );
	else
		m_joints.add( record );
}

GameLua::jointData* GameLua::findJoint( const lang::String& name )
{
	for ( int i = 0 ; i < m_joints.size() ; ++i )
		if ( m_joints[i].name == name )
			return &m_joints[i];
	return nullptr;
}

int GameLua::setJointParameters( lua::LuaState* lua )
{
	lua::LuaTable changes = lua->toTable( lua->top() );
	jointData* record = findJoint( changes.getString("name") );
	if ( !record )
		return 0;

	lua::LuaTable table = m_objects.getTable( "joints" ).getTable( record->name );
	b2Joint* joint = record->joint;
	requirePossibleChanges( *record, table, changes );
	switch ( joint->GetType() )
	{
	case e_revoluteJoint:
		changeMotorAndLimits( static_cast<b2RevoluteJoint*>(joint), changes );
		break;
	case e_prismaticJoint:
		changeMotorAndLimits( static_cast<b2PrismaticJoint*>(joint), changes );
		break;
	case e_distanceJoint:
	{
		// The spring is set from both values; the one not given keeps the value in force.
		if ( changes.isNumber("frequency") || changes.isNumber("dampingRatio") )
		{
			float frequency = changedOr( changes, "frequency", table.getNumber("frequency") );
			float dampingRatio = changedOr( changes, "dampingRatio", table.getNumber("dampingRatio") );
			JointDescription::setSpring( static_cast<b2DistanceJoint*>(joint), frequency, dampingRatio );
		}
		break;
	}
	default:
		return 0;
	}

	static const char* const BOOLEANS[] = {"motor", "limit"};
	const bool distance = joint->GetType() == e_distanceJoint;
	for ( const char* key : BOOLEANS )
		if ( !distance && changes.isBoolean(key) )
			table.setBoolean( key, changes.getBoolean(key) );
	for ( int i = 0 ; i < 6 ; ++i )
		if ( distance == (i >= FIRST_SPRING_NUMBER) && changes.isNumber(CHANGED_NUMBERS[i]) )
			table.setNumber( CHANGED_NUMBERS[i], changes.getNumber(CHANGED_NUMBERS[i]) );
	return 0;
}

void GameLua::requirePossibleChanges( const jointData& record, const lua::LuaTable& table, const lua::LuaTable& changes ) const
{
	PhysicsPreconditions::Candidate changed = PhysicsPreconditions::joint( record.name, record.joint );
	const bool distance = changed.subject == PhysicsPreconditions::DISTANCE_JOINT;
	const bool motorised = changed.subject == PhysicsPreconditions::REVOLUTE_JOINT || changed.subject == PhysicsPreconditions::PRISMATIC_JOINT;
	for ( int i = 0 ; i < 6 ; ++i )
		if ( (i < FIRST_SPRING_NUMBER ? motorised : distance) && changes.isNumber(CHANGED_NUMBERS[i]) )
			requireFiniteNumbers( "Joint", record.name, {{CHANGED_NUMBERS[i], changes.getNumber(CHANGED_NUMBERS[i])}} );

	changed.lowerLimit = changedOr( changes, "lowerLimit", changed.lowerLimit );
	changed.upperLimit = changedOr( changes, "upperLimit", changed.upperLimit );
	changed.motorStrength = changedOr( changes, "maxTorque", changed.motorStrength );
	if ( distance && (changes.isNumber("frequency") || changes.isNumber("dampingRatio")) )
		PhysicsPreconditions::changeSpring( changed, changedOr(changes, "frequency", table.getNumber("frequency")),
			changedOr(changes, "dampingRatio", table.getNumber("dampingRatio")) );
	PhysicsPreconditions::require( changed );
}

void GameLua::checkJointLimits( lang::String name )
{
	for ( int i = 0 ; i < m_joints.size() ; ++i )
	{
		if ( m_joints[i].name != name )
			continue;
		b2Joint* joint = m_joints[i].joint;
		if ( joint->GetType() == e_revoluteJoint )
		{
			b2RevoluteJoint* revolute = static_cast<b2RevoluteJoint*>( joint );
			float speed = revolute->GetMotorSpeed();
			float angle = revolute->GetJointAngle();
			if ( !revolute->IsLimitEnabled() || !revolute->IsMotorEnabled() )
				continue;
			if ( (speed > 0.f && angle >= revolute->GetUpperLimit()) || (speed < 0.f && angle <= revolute->GetLowerLimit()) )
				revolute->SetMotorSpeed( -speed );
		}
		else if ( joint->GetType() == e_prismaticJoint )
		{
			b2PrismaticJoint* prismatic = static_cast<b2PrismaticJoint*>( joint );
			float speed = prismatic->GetMotorSpeed();
			float translation = prismatic->GetJointTranslation();
			if ( prismatic->IsLimitEnabled() && prismatic->IsMotorEnabled() && speed > 0.f && translation >= prismatic->GetUpperLimit() )
				prismatic->SetMotorSpeed( -speed );
			else if ( speed < 0.f && translation <= prismatic->GetLowerLimit() )
				prismatic->SetMotorSpeed( -speed );
		}
	}
}

void GameLua::destroyJointLua( lang::String name )
{
	for ( int i = 0 ; i < m_joints.size() ; ++i )
	{
		if ( m_joints[i].name == name )
		{
			requireUnlockedWorld( "destroy a joint" );
			m_objects.getTable( "joints" ).remove( name );
			m_world->DestroyJoint( m_joints[i].joint );
			m_joints.remove( i );
			return;
		}
	}
	for ( int i = 0 ; i < m_destroyLinks.size() ; ++i )
	{
		if ( m_destroyLinks[i].name == name )
		{
			m_objects.getTable( "joints" ).remove( name );
			m_destroyLinks.remove( i );
			return;
		}
	}
}
