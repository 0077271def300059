#include "GameLua.h"
#include "GameLuaRecords.h"
#include "JointDescription.h"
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


/** The engine takes inverted limits for a broken joint and stops on them in checked builds. */
void checkLimits( const lang::String& name, float lower, float upper )
{
	if ( !(lower <= upper) )
		lang::throwError( lang::Exception(lang::Format("Joint {0}: the lower limit {1} lies above the upper limit {2}", name, lower, upper)) );
}


/** A revolute joint's motor is strong in torque, a prismatic joint's in force; scripts call both "maxTorque". */
void setMaxMotorStrength( b2RevoluteJoint* joint, float strength )		{joint->SetMaxMotorTorque( strength );}
void setMaxMotorStrength( b2PrismaticJoint* joint, float strength )		{joint->SetMaxMotorForce( strength );}

/** The motor and limit keys of "setJointParameters", which revolute and prismatic joints share. */
template <class J> void changeMotorAndLimits( J* joint, const lang::String& name, const lua::LuaTable& changes )
{
	if ( changes.isBoolean("motor") )
		joint->EnableMotor( changes.getBoolean("motor") );
	if ( changes.isNumber("motorSpeed") )
		joint->SetMotorSpeed( changes.getNumber("motorSpeed") );
	if ( changes.isNumber("maxTorque") )
		setMaxMotorStrength( joint, changes.getNumber("maxTorque") );
	if ( changes.isBoolean("limit") )
		joint->EnableLimit( changes.getBoolean("limit") );
	if ( changes.isNumber("lowerLimit") )
	{
		checkLimits( name, changes.getNumber("lowerLimit"), joint->GetUpperLimit() );
		joint->SetLimits( changes.getNumber("lowerLimit"), joint->GetUpperLimit() );
	}
	if ( changes.isNumber("upperLimit") )
	{
		checkLimits( name, joint->GetLowerLimit(), changes.getNumber("upperLimit") );
		joint->SetLimits( joint->GetLowerLimit(), changes.getNumber("upperLimit") );
	}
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

	if ( description.isPhysical() )
	{
		requireUnlockedWorld( "create a joint" );
		b2Body* a = getBody( description.end1 );
		b2Body* b = getBody( description.end2 );
		if ( !a || !b )
			lang::throwError( lang::Exception(lang::Format("Joint {0} joins objects that do not exist: {1} and {2}", description.name, description.end1, description.end2)) );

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

	// A "type" that names no kind only gets its table.
	if ( description.kind() == JointDescription::KIND_DESTROY_LINK )
		m_destroyLinks.add( record );
	else if ( record.joint )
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
	switch ( joint->GetType() )
	{
	case e_revoluteJoint:
		changeMotorAndLimits( static_cast<b2RevoluteJoint*>(joint), record->name, changes );
		break;
	case e_prismaticJoint:
		changeMotorAndLimits( static_cast<b2PrismaticJoint*>(joint), record->name, changes );
		break;
	case e_distanceJoint:
	{
		// The spring is set from both values; the one not given keeps the value in force.
		if ( changes.isNumber("frequency") || changes.isNumber("dampingRatio") )
		{
			float frequency = changes.isNumber( "frequency" ) ? changes.getNumber( "frequency" ) : table.getNumber( "frequency" );
			float dampingRatio = changes.isNumber( "dampingRatio" ) ? changes.getNumber( "dampingRatio" ) : table.getNumber( "dampingRatio" );
			JointDescription::setSpring( static_cast<b2DistanceJoint*>(joint), frequency, dampingRatio );
		}
		break;
	}
	default:
		return 0;
	}

	static const char* const BOOLEANS[] = {"motor", "limit"};
	static const char* const NUMBERS[] = {"motorSpeed", "maxTorque", "lowerLimit", "upperLimit", "frequency", "dampingRatio"};
	const bool distance = joint->GetType() == e_distanceJoint;
	for ( const char* key : BOOLEANS )
		if ( !distance && changes.isBoolean(key) )
			table.setBoolean( key, changes.getBoolean(key) );
	for ( int i = 0 ; i < 6 ; ++i )
		if ( distance == (i >= 4) && changes.isNumber(NUMBERS[i]) )
			table.setNumber( NUMBERS[i], changes.getNumber(NUMBERS[i]) );
	return 0;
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
