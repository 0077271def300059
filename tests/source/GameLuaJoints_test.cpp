// Joints through the script functions: creation, parameters, limits, destruction.
#include <PhysicsTestBed.h>
#include <StringText.h>
#include <lang/Math.h>
#include <gtest/gtest.h>
#include <box2d/box2d.h>


namespace
{


/** Two dynamic boxes, 'a' at (0, 0) and 'b' at (3, 4), gravity off. */
class JointBed :
	public PhysicsTestBed
{
public:
	JointBed()
	{
		run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
			"createBox('a', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
			"createBox('b', '', 3, 4, 1, 1, 1, 0, 0, true, false, 0)" );
	}

	b2Joint*	physical( int index )		{return g->joints()[index].joint;}
};


TEST( GameLuaJointsTest, PrismaticAndRevoluteDefaults )
{
	JointBed bed;
	bed.run( "createJoint({name = 'p', end1 = 'a', end2 = 'b', type = 4})\n"
		"createJoint({name = 'r', end1 = 'a', end2 = 'b', type = 3})" );
	ASSERT_EQ( 2, bed.g->joints().size() );
	b2PrismaticJoint* p = static_cast<b2PrismaticJoint*>( bed.physical(0) );
	EXPECT_EQ( e_prismaticJoint, p->GetType() );
	EXPECT_TRUE( p->IsLimitEnabled() );
	EXPECT_EQ( 0.f, p->GetLowerLimit() );
	EXPECT_EQ( 5.f, p->GetUpperLimit() );
	EXPECT_TRUE( p->IsMotorEnabled() );
	EXPECT_EQ( 0.f, p->GetMotorSpeed() );
	EXPECT_EQ( 10000.f, p->GetMaxMotorForce() );
	EXPECT_TRUE( bed.joint("p").getBoolean("backAndForth") );
	EXPECT_EQ( 0.f, bed.joint("p").getNumber("worldAxisX") );

	b2RevoluteJoint* r = static_cast<b2RevoluteJoint*>( bed.physical(1) );
	EXPECT_FALSE( r->IsLimitEnabled() );
	EXPECT_FALSE( r->IsMotorEnabled() );
	EXPECT_EQ( 0.f, r->GetLowerLimit() );
	EXPECT_EQ( lang::Math::PI, r->GetUpperLimit() );
	EXPECT_FALSE( bed.joint("r").getBoolean("backAndForth") );
	EXPECT_TRUE( bed.joint("r").isBoolean("backAndForth") );
	EXPECT_EQ( "a", textOf(bed.g->joints()[1].end1) );
}

TEST( GameLuaJointsTest, DistanceJointBetweenTheBodies )
{
	JointBed bed;
	bed.run( "createJoint({name = 'd', end1 = 'a', end2 = 'b', type = 1})" );
	b2DistanceJoint* d = static_cast<b2DistanceJoint*>( bed.physical(0) );
	EXPECT_FLOAT_EQ( 5.f, d->GetLength() );
	lua::LuaTable t = bed.joint( "d" );
	EXPECT_EQ( 3.f, t.getNumber("x2") );
	EXPECT_EQ( 4.f, t.getNumber("y2") );
	EXPECT_EQ( 4.f, t.getNumber("frequency") );
	EXPECT_EQ( 0.5f, t.getNumber("dampingRatio") );
	EXPECT_EQ( 0.f, t.getNumber("collideConnected") );

	// World points as the call's 6th to 9th arguments; rounded coordType 0.5 is 1.
	bed.run( "createJoint(1, 2, 3, 4, 5, 0, 1, 3, 5, {name = 'w', end1 = 'a', end2 = 'b', type = 1, coordType = 0.5})" );
	b2DistanceJoint* w = static_cast<b2DistanceJoint*>( bed.physical(1) );
	EXPECT_FLOAT_EQ( 5.f, w->GetLength() );
	EXPECT_EQ( 1.f, bed.joint("w").getNumber("coordType") );
	EXPECT_EQ( 5.f, bed.joint("w").getNumber("y2") );
	std::string error = bed.error( "createJoint(1, 2, 3, 4, 5, 'x', 1, 3, 5, {name = 'v', end1 = 'a', end2 = 'b', type = 1, coordType = 1})" );
	EXPECT_NE( std::string::npos, error.find("Excepted type NUMBER at stack position 6") ) << error;
	EXPECT_FALSE( bed.g->getTable("objects").getTable("joints").isTable("v") );

	bed.run( "setJointParameters({name = 'd', frequency = 2})" );
	EXPECT_EQ( 2.f, bed.joint("d").getNumber("frequency") );
	float stiffness = 0.f, damping = 0.f;
	b2LinearStiffness( stiffness, damping, 2.f, 0.5f, d->GetBodyA(), d->GetBodyB() );
	EXPECT_FLOAT_EQ( stiffness, d->GetStiffness() );
	EXPECT_FLOAT_EQ( damping, d->GetDamping() );
}

TEST( GameLuaJointsTest, CheckJointLimitsTurnsTheMotor )
{
	struct Case {const char* joint; float angleOrTranslation; float speed; float turned;};
	const Case cases[] = {
		{"type = 3, limit = true, motor = true, lowerLimit = -1, upperLimit = 1",	1.f,	2.f,	-2.f},
		{"type = 3, limit = true, motor = true, lowerLimit = -1, upperLimit = 1",	-1.f,	-2.f,	2.f},
		{"type = 3, limit = true, motor = true, lowerLimit = -1, upperLimit = 1",	0.f,	2.f,	2.f},
		{"type = 3, limit = false, motor = true, lowerLimit = -1, upperLimit = 1",	1.f,	2.f,	2.f},
		{"type = 4, worldAxisX = 1, limit = false, lowerLimit = 1",					0.f,	-1.f,	1.f},
		{"type = 4, worldAxisX = 1, motor = false, upperLimit = 1",					2.f,	1.f,	1.f},
		{"type = 4, worldAxisX = 1, upperLimit = 1",								2.f,	1.f,	-1.f},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.joint );
		PhysicsTestBed bed;
		bed.run( "createBox('a', '', 0, 0, 1, 1, 0, 0, 0, true, false, 0)\n"
			"createBox('b', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)" );
		bed.run( (std::string("createJoint({name = 'j', end1 = 'a', end2 = 'b', ") + c.joint + "})").c_str() );
		b2Joint* joint = bed.g->joints()[0].joint;
		b2Body* b = bed.g->getBody( "b" );
		if ( joint->GetType() == e_revoluteJoint )
		{
			b->SetTransform( b->GetPosition(), c.angleOrTranslation );
			static_cast<b2RevoluteJoint*>( joint )->SetMotorSpeed( c.speed );
		}
		else
		{
			b->SetTransform( b2Vec2(c.angleOrTranslation, 0.f), 0.f );
			static_cast<b2PrismaticJoint*>( joint )->SetMotorSpeed( c.speed );
		}
		bed.run( "checkJointLimits('j'); checkJointLimits('none')" );
		float speed = joint->GetType() == e_revoluteJoint ? static_cast<b2RevoluteJoint*>( joint )->GetMotorSpeed()
			: static_cast<b2PrismaticJoint*>( joint )->GetMotorSpeed();
		EXPECT_EQ( c.turned, speed );
	}
}

TEST( GameLuaJointsTest, SetJointParametersChangesOnlyWhatIsGiven )
{
	JointBed bed;
	bed.run( "createJoint({name = 'r', end1 = 'a', end2 = 'b', type = 3, lowerLimit = -1, upperLimit = 1})\n"
		"setJointParameters({name = 'r', upperLimit = 2})" );
	b2RevoluteJoint* r = static_cast<b2RevoluteJoint*>( bed.physical(0) );
	EXPECT_EQ( -1.f, r->GetLowerLimit() );
	EXPECT_EQ( 2.f, r->GetUpperLimit() );
	EXPECT_EQ( 2.f, bed.joint("r").getNumber("upperLimit") );
	EXPECT_EQ( -1.f, bed.joint("r").getNumber("lowerLimit") );

	bed.run( "setJointParameters({name = 'r', motor = true, motorSpeed = 3, maxTorque = 7, limit = true})" );
	EXPECT_TRUE( r->IsMotorEnabled() );
	EXPECT_EQ( 3.f, r->GetMotorSpeed() );
	EXPECT_EQ( 7.f, r->GetMaxMotorTorque() );
	EXPECT_TRUE( r->IsLimitEnabled() );
	EXPECT_TRUE( bed.joint("r").getBoolean("motor") );
	EXPECT_EQ( 7.f, bed.joint("r").getNumber("maxTorque") );

	std::string error = bed.error( "setJointParameters({name = 'r', lowerLimit = 5})" );
	EXPECT_NE( std::string::npos, error.find("Joint r: the lower limit 5 lies above the upper limit 2") ) << error;
	EXPECT_EQ( -1.f, r->GetLowerLimit() );
	bed.run( "setJointParameters({name = 'nothing', motorSpeed = 1})" );
}

TEST( GameLuaJointsTest, DestroyJointAndLinks )
{
	JointBed bed;
	bed.run( "createJoint({name = 'w', end1 = 'a', end2 = 'b', type = 2})\n"
		"createJoint({name = 'link', end1 = 'a', end2 = 'b', type = 5})\n"
		"createJoint({name = 'odd', end1 = 'a', end2 = 'b', type = 7})" );
	EXPECT_EQ( 1, bed.g->world()->GetJointCount() );
	EXPECT_EQ( 1, bed.g->joints().size() );
	EXPECT_EQ( 1, bed.g->destroyLinks().size() );
	EXPECT_TRUE( bed.g->getTable("objects").getTable("joints").isTable("odd") );

	bed.run( "destroyJoint('link')" );
	EXPECT_EQ( 0, bed.g->destroyLinks().size() );
	EXPECT_EQ( 1, bed.g->world()->GetJointCount() );
	EXPECT_FALSE( bed.g->getTable("objects").getTable("joints").isTable("link") );
	bed.run( "destroyJoint('w'); destroyJoint('w')" );
	EXPECT_EQ( 0, bed.g->world()->GetJointCount() );
	EXPECT_EQ( 0, bed.g->joints().size() );
	bed.run( "checkJointLimits('odd'); setJointParameters({name = 'odd'}); destroyJoint('odd')" );
}

TEST( GameLuaJointsTest, JointsNamingNoObjectAreRefused )
{
	JointBed bed;
	std::string error = bed.error( "createJoint({name = 'j', end1 = 'a', end2 = 'ghost', type = 3})" );
	EXPECT_NE( std::string::npos, error.find("Joint j joins objects that do not exist: a and ghost") ) << error;
	EXPECT_EQ( 0, bed.g->world()->GetJointCount() );
	EXPECT_FALSE( bed.g->getTable("objects").getTable("joints").isTable("j") );
	// A destroy link needs no object.
	bed.run( "createJoint({name = 'l', end1 = 'a', end2 = 'ghost', type = 5})" );
	EXPECT_EQ( 1, bed.g->destroyLinks().size() );

	bed.run( "objects.joints = nil" );
	error = bed.error( "createJoint({name = 'k', end1 = 'a', end2 = 'b', type = 3})" );
	EXPECT_NE( std::string::npos, error.find("Tried to get value") ) << error;
	EXPECT_EQ( 0, bed.g->world()->GetJointCount() );
}


} // namespace
