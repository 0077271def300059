// Joints through the script functions: creation, parameters, limits, destruction.
#include <LevelBuildBed.h>
#include <PhysicsTestBed.h>
#include <StringText.h>
#include <TempFolder.h>
#include <lang/Math.h>
#include <gtest/gtest.h>
#include <box2d/box2d.h>
#include <stdlib.h>
#include <cmath>


namespace
{


/** Two dynamic boxes, 'a' at (0, 0) and 'b' at (3, 4), gravity off. */
class JointBed :
	public PhysicsTestBed
{
public:
	// Gravity is off so the boxes stay where they are made, 'a' at (0, 0) and 'b' at (3, 4). The
	// 3-4-5 spacing between them is why lengths of 5 are expected below. Several tests also expect
	// 5 as the slider's default upper limit with this same spacing.
	JointBed()
	{
		run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
			"createBox('a', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
			"createBox('b', '', 3, 4, 1, 1, 1, 0, 0, true, false, 0)" );
	}

	// Gives the Box2D joint of the index-th joint record, counted in order of creation. Callers
	// create at least index + 1 joints first, or assert the count, before calling it.
	b2Joint*	physical( int index )		{return g->joints()[index].joint;}
};


// Type 4 makes a slider and type 3 a hinge, as the casts and the type check show. A slider gets
// its limit on over 0 to 5, and its motor on at speed 0 with force 10000. A hinge gets its limit
// and motor off, with a range of 0 to PI.
TEST( GameLuaJointsTest, PrismaticAndRevoluteDefaults )
{
	JointBed bed;
	bed.run( "createJoint({name = 'p', end1 = 'a', end2 = 'b', type = 4})\n"
		"createJoint({name = 'r', end1 = 'a', end2 = 'b', type = 3})" );
	ASSERT_EQ( 2, bed.g->joints().size() );
	// The cast is made before the type check on the next line; the check confirms it.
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
	// The script table holds backAndForth as a real boolean even when it is false, not as a
	// missing key.
	EXPECT_TRUE( bed.joint("r").isBoolean("backAndForth") );
	// end1 is kept as the object's name text.
	EXPECT_EQ( "a", textOf(bed.g->joints()[1].end1) );
}

// Type 1 is a distance joint. Its length comes from the two bodies' positions: the square root of
// 3*3 + 4*4 is 5.
TEST( GameLuaJointsTest, DistanceJointBetweenTheBodies )
{
	JointBed bed;
	bed.run( "createJoint({name = 'd', end1 = 'a', end2 = 'b', type = 1})" );
	b2DistanceJoint* d = static_cast<b2DistanceJoint*>( bed.physical(0) );
	EXPECT_FLOAT_EQ( 5.f, d->GetLength() );
	lua::LuaTable t = bed.joint( "d" );
	// Defaults recorded in the script table: the second anchor at b's position, frequency 4,
	// dampingRatio 0.5, and collideConnected stored as the number 0.
	EXPECT_EQ( 3.f, t.getNumber("x2") );
	EXPECT_EQ( 4.f, t.getNumber("y2") );
	EXPECT_EQ( 4.f, t.getNumber("frequency") );
	EXPECT_EQ( 0.5f, t.getNumber("dampingRatio") );
	EXPECT_EQ( 0.f, t.getNumber("collideConnected") );

	// World points as the call's 6th to 9th arguments; rounded coordType 0.5 is 1.
	bed.run( "createJoint(1, 2, 3, 4, 5, 0, 1, 3, 5, {name = 'w', end1 = 'a', end2 = 'b', type = 1, coordType = 0.5})" );
	// The given points are (0, 1) and (3, 5). Their distance is the square root of 3*3 + 4*4,
	// which is 5 again.
	b2DistanceJoint* w = static_cast<b2DistanceJoint*>( bed.physical(1) );
	EXPECT_FLOAT_EQ( 5.f, w->GetLength() );
	EXPECT_EQ( 1.f, bed.joint("w").getNumber("coordType") );
	EXPECT_EQ( 5.f, bed.joint("w").getNumber("y2") );
	// A string as the 6th argument makes the call fail before any joint is made. That is why no
	// table 'v' exists afterwards.
	std::string error = bed.error( "createJoint(1, 2, 3, 4, 5, 'x', 1, 3, 5, {name = 'v', end1 = 'a', end2 = 'b', type = 1, coordType = 1})" );
	EXPECT_NE( std::string::npos, error.find("Excepted type NUMBER at stack position 6") ) << error;
	EXPECT_FALSE( bed.g->getTable("objects").getTable("joints").isTable("v") );

	// Only the frequency changes, so dampingRatio stays 0.5. The physics joint's stiffness and
	// damping are recomputed from these values.
	bed.run( "setJointParameters({name = 'd', frequency = 2})" );
	EXPECT_EQ( 2.f, bed.joint("d").getNumber("frequency") );
	float stiffness = 0.f, damping = 0.f;
	// The expected values are computed with Box2D's own helper on the same two bodies, so they
	// follow the bodies' masses. For example, frequency 2 and ratio 0.5 give the values the joint
	// must now hold.
	b2LinearStiffness( stiffness, damping, 2.f, 0.5f, d->GetBodyA(), d->GetBodyB() );
	EXPECT_FLOAT_EQ( stiffness, d->GetStiffness() );
	EXPECT_FLOAT_EQ( damping, d->GetDamping() );
}

// Each case sets a position and a motor speed, then checks whether checkJointLimits negated the
// speed.
TEST( GameLuaJointsTest, CheckJointLimitsTurnsTheMotor )
{
	// angleOrTranslation becomes b's angle for a hinge or b's x for a slider. speed is set on the
	// motor just before the check. turned is the speed expected after it.
	struct Case {const char* joint; float angleOrTranslation; float speed; float turned;};
	// A hinge with its limit on turns only at an end while moving outward: at angle 1 with speed 2
	// it gives -2, and at 0 it keeps 2. With its limit off it keeps its speed. A slider with limit
	// = false still turns. One with motor = false keeps its speed.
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
		// Both boxes start at (0, 0) and the slider's axis is x, so b's x is the slider's
		// translation.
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
		// A name with no joint is checked too, and must raise no error.
		bed.run( "checkJointLimits('j'); checkJointLimits('none')" );
		float speed = joint->GetType() == e_revoluteJoint ? static_cast<b2RevoluteJoint*>( joint )->GetMotorSpeed()
			: static_cast<b2PrismaticJoint*>( joint )->GetMotorSpeed();
		EXPECT_EQ( c.turned, speed );
	}
}

// Fields not named in the call keep their values, both in the physics joint and in the script
// table.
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

	// Motor, speed, torque and limit are set in one call and are mirrored in the script table.
	bed.run( "setJointParameters({name = 'r', motor = true, motorSpeed = 3, maxTorque = 7, limit = true})" );
	EXPECT_TRUE( r->IsMotorEnabled() );
	EXPECT_EQ( 3.f, r->GetMotorSpeed() );
	EXPECT_EQ( 7.f, r->GetMaxMotorTorque() );
	EXPECT_TRUE( r->IsLimitEnabled() );
	EXPECT_TRUE( bed.joint("r").getBoolean("motor") );
	EXPECT_EQ( 7.f, bed.joint("r").getNumber("maxTorque") );

	// A name with no joint is ignored without an error.
	bed.run( "setJointParameters({name = 'nothing', motorSpeed = 1})" );
}

// Limits are judged as the pair a call leaves: a range moves past its old upper end in one
// call, and a call that would cross them, or give the motor a negative strength or a
// number that is not finite, is refused whole, before anything of it is applied.
TEST( GameLuaJointsTest, SetJointParametersRefusesWhatThePhysicsCannotTake )
{
	JointBed bed;
	bed.run( "createJoint({name = 'r', end1 = 'a', end2 = 'b', type = 3, lowerLimit = -1, upperLimit = 1})\n"
		"createJoint({name = 'p', end1 = 'a', end2 = 'b', type = 4, worldAxisX = 1})\n"
		"createJoint({name = 'd', end1 = 'a', end2 = 'b', type = 1})" );
	b2RevoluteJoint* r = static_cast<b2RevoluteJoint*>( bed.physical(0) );
	// Limits are judged as the pair the call leaves. So a lower limit of 10, which lies above the
	// old upper limit 1, is accepted together with upper 20.
	bed.run( "setJointParameters({name = 'r', lowerLimit = 10, upperLimit = 20})" );
	EXPECT_EQ( 10.f, r->GetLowerLimit() );
	EXPECT_EQ( 20.f, r->GetUpperLimit() );
	// A lower limit equal to the upper one is accepted.
	bed.run( "setJointParameters({name = 'r', lowerLimit = 20})" );
	EXPECT_EQ( 20.f, r->GetLowerLimit() );

	struct Case {const char* changes; const char* error;};
	// In the second case the kept lower limit 20 is reported against the new upper 19. The
	// slider's upper limit 5 is its default. 0/0 and 1/0 give NaN and infinity. Each case also
	// asks for a motor change that must not be applied.
	const Case cases[] = {
		{"name = 'r', motor = true, lowerLimit = 21", "Joint r: the lower limit 21 lies above the upper limit 20"},
		{"name = 'r', motor = true, upperLimit = 19", "Joint r: the lower limit 20 lies above the upper limit 19"},
		{"name = 'r', motor = true, lowerLimit = 5, upperLimit = -5", "Joint r: the lower limit 5 lies above the upper limit -5"},
		{"name = 'p', motor = false, lowerLimit = 6", "Joint p: the lower limit 6 lies above the upper limit 5"},
		{"name = 'r', motor = true, maxTorque = -1", "Joint r: maxTorque -1 is below 0"},
		{"name = 'p', motor = false, maxTorque = -1", "Joint p: maxTorque -1 is below 0"},
		{"name = 'r', motor = true, motorSpeed = 0/0", "Joint r: motorSpeed is not a finite number: "},
		{"name = 'p', motor = false, upperLimit = 1/0", "Joint p: upperLimit is not a finite number: "},
		{"name = 'd', frequency = 0/0", "Joint d: frequency is not a finite number: "},
		{"name = 'd', dampingRatio = 2, frequency = 1e30", "Joint d: a spring of frequency "},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.changes );
		// bed.error runs the text and returns the message of its failure.
		const std::string error = bed.error( std::string("setJointParameters({") + c.changes + "})" );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << error;
	}
	// nothing of a refused call was applied
	b2PrismaticJoint* p = static_cast<b2PrismaticJoint*>( bed.physical(1) );
	b2DistanceJoint* d = static_cast<b2DistanceJoint*>( bed.physical(2) );
	// The hinge's motor is still off and the slider's still on, even though refused calls asked
	// the opposite. 10000 is the untouched default torque.
	EXPECT_FALSE( r->IsMotorEnabled() );
	EXPECT_EQ( 20.f, r->GetUpperLimit() );
	EXPECT_EQ( 10000.f, r->GetMaxMotorTorque() );
	EXPECT_TRUE( p->IsMotorEnabled() );
	EXPECT_EQ( 5.f, p->GetUpperLimit() );
	EXPECT_EQ( 0.5f, bed.joint("d").getNumber("dampingRatio") );
	// The refused spring of frequency 1e30 left the stiffness finite.
	EXPECT_TRUE( std::isfinite(d->GetStiffness()) );
	EXPECT_FALSE( bed.joint("r").getBoolean("motor") );
	EXPECT_EQ( 20.f, bed.joint("r").getNumber("upperLimit") );
}

// What the physics cannot join is refused when it is made, with the joint's name, and
// leaves neither a physics joint nor a record nor a joint table. A hinge of a block to
// itself was linked twice into the block's joint list and crashed the world when the
// block went; crossed limits took the world's numbers past finite.
TEST( GameLuaJointsTest, JointsThePhysicsCannotMakeAreRefused )
{
	struct Case {const char* joint; const char* error;};
	// Every joint kind from 1 to 4 is refused on one object at both ends. A hinge's default upper
	// limit is PI, printed as 3.14, so a lower limit of 4 crosses it. A type that is not a whole
	// number known as a joint is refused, and an omitted type reads as 0.
	const Case cases[] = {
		{"type = 1, end2 = 'a'", "Joint j joins object a to itself"},
		{"type = 2, end2 = 'a'", "Joint j joins object a to itself"},
		{"type = 3, end2 = 'a'", "Joint j joins object a to itself"},
		{"type = 4, end2 = 'a', worldAxisX = 1", "Joint j joins object a to itself"},
		{"type = 3, limit = true, lowerLimit = 1, upperLimit = -1", "Joint j: the lower limit 1 lies above the upper limit -1"},
		{"type = 3, lowerLimit = 4", "Joint j: the lower limit 4 lies above the upper limit 3.14"},
		{"type = 4, limit = true, lowerLimit = 90, upperLimit = -90", "Joint j: the lower limit 90 lies above the upper limit -90"},
		{"type = 4, limit = false, lowerLimit = 6", "Joint j: the lower limit 6 lies above the upper limit 5"},
		{"type = 3, motor = true, maxTorque = -1", "Joint j: maxTorque -1 is below 0"},
		{"type = 4, maxTorque = -0.5", "Joint j: maxTorque -0.5 is below 0"},
		{"type = 1, frequency = 1e30", "Joint j: a spring of frequency "},
		{"type = 9", "Joint j: type 9 names no kind of joint"},
		{"type = 2.5", "Joint j: type 2.5 names no kind of joint"},
		{"", "Joint j: type 0 names no kind of joint"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.joint );
		JointBed bed;
		const std::string error = bed.error( std::string("createJoint({name = 'j', end1 = 'a', end2 = 'b', ") + c.joint + "})" );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << error;
		// a joint of a block to itself would crash the world below
		ASSERT_EQ( 0, bed.g->world()->GetJointCount() );
		EXPECT_EQ( 0, bed.g->joints().size() );
		EXPECT_EQ( 0, bed.g->destroyLinks().size() );
		EXPECT_FALSE( bed.g->getTable("objects").getTable("joints").isTable("j") );
		// the block and the level go as they came
		bed.run( "removeObject('a')" );
		bed.g->clearPhysics();
	}
}

// Joints at the edges of what the physics takes are made as before.
TEST( GameLuaJointsTest, JointsAtTheEdgesAreMade )
{
	// Each case lies at a border that is accepted: equal limits, limits near the float range, zero
	// torque, or a spring of frequency 0 or damping 0.
	const char* const joints[] = {
		"type = 3, limit = true, lowerLimit = 0.5, upperLimit = 0.5",
		"type = 4, worldAxisX = 1, lowerLimit = 0, upperLimit = 0",
		"type = 4, lowerLimit = -3e38, upperLimit = 3e38",
		"type = 3, motor = true, maxTorque = 0",
		"type = 2",
		"type = 1, frequency = 0",
		"type = 1, frequency = 1000, dampingRatio = 0",
	};
	for ( const char* joint : joints )
	{
		SCOPED_TRACE( joint );
		JointBed bed;
		bed.run( (std::string("createJoint({name = 'j', end1 = 'a', end2 = 'b', ") + joint + "})").c_str() );
		EXPECT_EQ( 1, bed.g->world()->GetJointCount() );
		// One step of 1/60 s must leave b's x finite.
		bed.g->update( 1.f / 60.f );
		EXPECT_TRUE( std::isfinite(bed.g->getBody("b")->GetPosition().x) );
		// Removing an end object destroys its joint with it.
		bed.run( "removeObject('a')" );
		EXPECT_EQ( 0, bed.g->world()->GetJointCount() );
	}
	// A destroy link joins nothing in the world: one of a block to itself is harmless.
	JointBed bed;
	// Type 5 makes a destroy link and no physics joint. Removing 'a' drops the link, even when
	// both ends are 'a'.
	bed.run( "createJoint({name = 'l', end1 = 'a', end2 = 'a', type = 5}); removeObject('a')" );
	EXPECT_EQ( 0, bed.g->destroyLinks().size() );
}

// The hostile levels of tools/make_hostile_levels.py whose joints the physics forbids stop
// where the level is built, at their first joint.
TEST( GameLuaJointsTest, HostileLevelsOfForbiddenJointsAreNotBuilt )
{
	struct Case {const char* level; const char* error;};
	const Case cases[] = {
		{"joints-self-hinge", "Joint j joins object a to itself"},
		{"joints-crossed-sliders", "Joint j1: the lower limit 90 lies above the upper limit -90"},
		{"joints-crossed-sliders-1", "Joint j1: the lower limit 1 lies above the upper limit -1"},
	};
	TempFolder folder;
	// The command is python3, the tool's path and the temporary folder, followed by each level
	// name. The tool writes one .lua file per name, and it must exit with status 0.
	std::string line = "python3 '" QO_TEST_TOOLS_DIR "/make_hostile_levels.py' '" + folder.path() + "'";
	for ( const Case& c : cases )
		line += std::string( " " ) + c.level;
	ASSERT_EQ( 0, system(line.c_str()) ) << line;
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.level );
		LevelBuildBed bed;
		// The build must stop with the joint's message and leave no physics joint.
		const std::string error = bed.build( folder.read(std::string(c.level) + ".lua") );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << error;
		ASSERT_EQ( 0, bed.g->world()->GetJointCount() );
		// 120 steps of the unbuilt level must report no problem.
		EXPECT_EQ( "", bed.stepProblem(120) );
		bed.g->clearPhysics();
	}
}

// Type 2 makes a physics joint and a record. Type 5 makes only a destroy link.
TEST( GameLuaJointsTest, DestroyJointAndLinks )
{
	JointBed bed;
	bed.run( "createJoint({name = 'w', end1 = 'a', end2 = 'b', type = 2})\n"
		"createJoint({name = 'link', end1 = 'a', end2 = 'b', type = 5})" );
	EXPECT_EQ( 1, bed.g->world()->GetJointCount() );
	EXPECT_EQ( 1, bed.g->joints().size() );
	EXPECT_EQ( 1, bed.g->destroyLinks().size() );

	// Destroying the link leaves the physics joint and removes the link's script table.
	bed.run( "destroyJoint('link')" );
	EXPECT_EQ( 0, bed.g->destroyLinks().size() );
	EXPECT_EQ( 1, bed.g->world()->GetJointCount() );
	EXPECT_FALSE( bed.g->getTable("objects").getTable("joints").isTable("link") );
	// The second destroyJoint of the same name finds nothing and must not fail.
	bed.run( "destroyJoint('w'); destroyJoint('w')" );
	EXPECT_EQ( 0, bed.g->world()->GetJointCount() );
	EXPECT_EQ( 0, bed.g->joints().size() );
	// Unknown names pass through all three functions without an error.
	bed.run( "checkJointLimits('none'); setJointParameters({name = 'none'}); destroyJoint('none')" );
}

TEST( GameLuaJointsTest, JointsNamingNoObjectAreRefused )
{
	JointBed bed;
	// The message names both ends, even though only 'ghost' is missing.
	std::string error = bed.error( "createJoint({name = 'j', end1 = 'a', end2 = 'ghost', type = 3})" );
	EXPECT_NE( std::string::npos, error.find("Joint j joins objects that do not exist: a and ghost") ) << error;
	EXPECT_EQ( 0, bed.g->world()->GetJointCount() );
	EXPECT_FALSE( bed.g->getTable("objects").getTable("joints").isTable("j") );
	// A destroy link needs no object.
	bed.run( "createJoint({name = 'l', end1 = 'a', end2 = 'ghost', type = 5})" );
	EXPECT_EQ( 1, bed.g->destroyLinks().size() );

	// With the joints table gone the call fails reading it, and no physics joint remains.
	bed.run( "objects.joints = nil" );
	error = bed.error( "createJoint({name = 'k', end1 = 'a', end2 = 'b', type = 3})" );
	EXPECT_NE( std::string::npos, error.find("Tried to get value") ) << error;
	EXPECT_EQ( 0, bed.g->world()->GetJointCount() );
}


} // namespace
