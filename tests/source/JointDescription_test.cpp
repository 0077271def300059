// Joint descriptions: the defaults of each kind, the joint tables and the joints they make.
#include <ErrorText.h>
#include <JointDescription.h>
#include <lang/Exception.h>
#include <lang/Math.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <StringText.h>

using lua::LuaState;
using lua::LuaTable;


namespace
{


class JointDescriptionTest : public ::testing::Test
{
protected:
	LuaState	state;
	// Gravity points along +y, so a body hanging under a fixed one settles at a larger y, as the
	// spring check in DistanceJointStaysASpring expects.
	b2World		world {b2Vec2(0.f, 20.f)};

	// Wraps the fields in a chunk that assigns a global table named description, hands it to the
	// state's compile and reads that global back; each call replaces the global of the one before.
	LuaTable table( const std::string& fields )
	{
		std::string text = "description = {" + fields + "}";
		state.compile( text.c_str(), static_cast<int>(text.size()), "chunk", nullptr );
		return state.globals().getTable( "description" );
	}

	JointDescription describe( const std::string& fields )
	{
		return JointDescription::read( table(fields) );
	}

	// A dynamic box of half extents 0.5 and density 1 has area 1 and so mass 1, the m in the
	// spring check's m g / k.
	b2Body* body( float x, float y )
	{
		b2BodyDef def;
		def.type = b2_dynamicBody;
		def.position.Set( x, y );
		b2Body* b = world.CreateBody( &def );
		b2PolygonShape box;
		box.SetAsBox( 0.5f, 0.5f );
		b->CreateFixture( &box, 1.f );
		return b;
	}
};


TEST_F( JointDescriptionTest, DefaultsOfEachKind )
{
	// The prismatic defaults are a limit and a motor both on, a range of 0 to 5, a torque of 10000
	// and back-and-forth motion.
	JointDescription prismatic = describe( "name='p', end1='a', end2='b', type=4" );
	EXPECT_EQ( JointDescription::KIND_PRISMATIC, prismatic.kind() );
	EXPECT_TRUE( prismatic.limit );
	EXPECT_EQ( 0.f, prismatic.lowerLimit );
	EXPECT_EQ( 5.f, prismatic.upperLimit );
	EXPECT_TRUE( prismatic.motor );
	EXPECT_EQ( 0.f, prismatic.motorSpeed );
	EXPECT_EQ( 10000.f, prismatic.maxTorque );
	EXPECT_EQ( 0.f, prismatic.worldAxisX );
	EXPECT_EQ( 0.f, prismatic.worldAxisY );
	EXPECT_TRUE( prismatic.backAndForth );
	EXPECT_FALSE( prismatic.collideConnected );

	// The revolute defaults turn the limit, the motor and back-and-forth off, and the upper limit
	// becomes PI rather than the prismatic 5.
	JointDescription revolute = describe( "name='r', end1='a', end2='b', type=3" );
	EXPECT_FALSE( revolute.limit );
	EXPECT_FALSE( revolute.motor );
	EXPECT_EQ( 0.f, revolute.lowerLimit );
	EXPECT_EQ( lang::Math::PI, revolute.upperLimit );
	EXPECT_FALSE( revolute.backAndForth );

	JointDescription distance = describe( "type=1" );
	EXPECT_EQ( 4.f, distance.frequency );
	EXPECT_EQ( 0.5f, distance.dampingRatio );
	// A description without a name reads with an empty one rather than failing.
	EXPECT_EQ( "", textOf(distance.name) );

	EXPECT_EQ( 1.f, describe("type=5").destroyTimer );
	EXPECT_EQ( 2.5f, describe("type=5, destroyTimer=2.5").destroyTimer );

	// Values of the wrong type count as absent.
	JointDescription mistyped = describe( "type=4, limit=1, upperLimit='far', motor='yes'" );
	// limit=1 is a number, not a boolean, so the default true stands. The text 'far' is no number,
	// so upperLimit keeps 5.
	EXPECT_TRUE( mistyped.limit );
	EXPECT_EQ( 5.f, mistyped.upperLimit );
	EXPECT_TRUE( mistyped.motor );
}

// The expected coordinate kinds fit floor(x + 0.5): 1.6 gives 2, 0.5 gives 1, 0.49 gives 0 and
// -0.5 gives 0. A type that is not a whole number, a missing type and type 6 give KIND_NONE. The
// text '4' reads as 4.
TEST_F( JointDescriptionTest, KindsAndCoordTypes )
{
	struct Case {const char* fields; JointDescription::Kind kind; int coordType;};
	const Case cases[] = {
		{"type=1, coordType=1.6",	JointDescription::KIND_DISTANCE,		2},
		{"type=2, coordType=0.5",	JointDescription::KIND_WELD,			1},
		{"type=3, coordType=0.49",	JointDescription::KIND_REVOLUTE,		0},
		{"type=5, coordType=-0.5",	JointDescription::KIND_DESTROY_LINK,	0},
		{"type=4.5",				JointDescription::KIND_NONE,			0},
		{"type='4'",				JointDescription::KIND_PRISMATIC,		0},
		{"",						JointDescription::KIND_NONE,			0},
		{"type=6",					JointDescription::KIND_NONE,			0},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.fields );
		JointDescription d = describe( c.fields );
		EXPECT_EQ( c.kind, d.kind() );
		EXPECT_EQ( c.coordType, d.coordType );
	}
}

// A number that is not finite, in any key the description reads and also as a text that
// reads as one, is refused with the joint's name and the key before a joint is made of it;
// the largest finite numbers still read.
TEST_F( JointDescriptionTest, NumbersThatAreNotFiniteAreRefused )
{
	// Each key the description reads is paired with each non-finite value: NaN, +inf, -1e39 (too
	// large for a float) and the text 'nan'.
	for ( const char* key : {"type", "coordType", "x1", "y1", "x2", "y2", "worldAxisX", "worldAxisY", "lowerLimit", "upperLimit",
			"motorSpeed", "maxTorque", "frequency", "dampingRatio", "destroyTimer"} )
		for ( const char* value : {"0/0", "1/0", "-1e39", "'nan'"} )
		{
			const std::string fields = "name='j', type=3, " + std::string( key ) + "=" + value;
			const std::string error = thrownMessage<lang::Exception>( [&]() {describe( fields );} );
			// rfind with position 0 returns 0 only when the message starts with the prefix, so
			// this asserts the start of the message.
			EXPECT_EQ( 0u, error.rfind("Joint j: " + std::string(key) + " is not a finite number: ", 0) ) << fields << ": " << error;
		}
	// 3e9 is finite but too large for an int coordinate kind, so it is refused with a message of
	// its own.
	const std::string error = thrownMessage<lang::Exception>( [&]() {describe( "name='j', coordType=3e9" );} );
	EXPECT_NE( std::string::npos, error.find("Joint j: coordType 3") ) << error;
	EXPECT_NE( std::string::npos, error.find("is no coordinate kind") ) << error;
	// 3e38 is just below the largest float, so it reads unchanged.
	EXPECT_EQ( 3e38f, describe("name='j', type=3, maxTorque=3e38").maxTorque );
	EXPECT_EQ( -3e38f, describe("name='j', type=4, x1=-3e38").x1 );
}

TEST_F( JointDescriptionTest, DistanceJointStaysASpring )
{
	b2Body* a = body( 0.f, 0.f );
	b2Body* b = body( 3.f, 4.f );
	// With the default coordinate kind and no points, the anchors are the two body origins. The
	// given x1 and y1 are replaced, as the written table shows.
	JointDescription d = describe( "name='d', end1='a', end2='b', type=1, x1=9, y1=9" );
	b2DistanceJointDef def = d.distanceDef( a, b, nullptr );
	// The anchors are (0,0) and (3,4), so the length is sqrt(9 + 16) = 5.
	EXPECT_FLOAT_EQ( 5.f, def.length );
	// The minimum length is the slop and the maximum is the largest float, so the joint stretches
	// and shrinks like a spring instead of holding a fixed length.
	EXPECT_FLOAT_EQ( b2_linearSlop, def.minLength );
	EXPECT_EQ( b2_maxFloat, def.maxLength );
	float stiffness = 0.f, damping = 0.f;
	// The expected stiffness and damping come from the same Box2D helper, using frequency 4,
	// damping ratio 0.5 and both bodies.
	b2LinearStiffness( stiffness, damping, 4.f, 0.5f, a, b );
	EXPECT_FLOAT_EQ( stiffness, def.stiffness );
	EXPECT_FLOAT_EQ( damping, def.damping );

	LuaTable joint( &state );
	d.write( joint );
	EXPECT_EQ( 0.f, joint.getNumber("x1") );
	EXPECT_EQ( 0.f, joint.getNumber("y1") );
	EXPECT_EQ( 3.f, joint.getNumber("x2") );
	EXPECT_EQ( 4.f, joint.getNumber("y2") );
	EXPECT_EQ( 4.f, joint.getNumber("frequency") );
	EXPECT_EQ( 0.5f, joint.getNumber("dampingRatio") );
	EXPECT_TRUE( joint.isNumber("collideConnected") );
	EXPECT_EQ( 0.f, joint.getNumber("collideConnected") );
	EXPECT_EQ( "d", textOf(joint.getString("name")) );
	EXPECT_EQ( 1.f, joint.getNumber("type") );

	// Creating and then destroying the joint shows that the world accepts the definition.
	b2DistanceJoint* spring = static_cast<b2DistanceJoint*>( world.CreateJoint(&def) );
	world.DestroyJoint( spring );

	// Hanging under gravity 20 on a spring of 1 Hz, a mass of 1 settles a stretch
	// of m g / k below its rest length: a spring, where a rod would hold the length.
	b2BodyDef anchorDef;
	// A default body definition is static and sits at the origin, so it serves as a fixed anchor.
	b2Body* anchor = world.CreateBody( &anchorDef );
	b2Body* weight = body( 0.f, 5.f );
	b2DistanceJointDef hang = describe( "type=1, frequency=1, dampingRatio=1" ).distanceDef( anchor, weight, nullptr );
	spring = static_cast<b2DistanceJoint*>( world.CreateJoint(&hang) );
	// 300 steps of 1/30 s simulate ten seconds, which is long enough for a critically damped
	// spring to settle.
	for ( int i = 0 ; i < 300 ; ++i )
		world.Step( 1.f / 30.f, 10, 10 );
	// k = (2 pi f)^2 m with f = 1 and m = 1, which is about 39.48, so the stretch is 20 / 39.48,
	// about 0.51.
	const float k = 4.f * b2_pi * b2_pi;
	EXPECT_NEAR( 5.f + 20.f / k, weight->GetPosition().y, 0.02f );

	// A frequency of 0 makes the minimum and maximum lengths equal, turning the spring into a rod.
	// Setting a frequency of 2 afterwards returns the minimum to the slop.
	JointDescription::setSpring( spring, 0.f, 0.5f );
	EXPECT_EQ( spring->GetMinLength(), spring->GetMaxLength() );
	JointDescription::setSpring( spring, 2.f, 0.5f );
	EXPECT_FLOAT_EQ( b2_linearSlop, spring->GetMinLength() );
}

TEST_F( JointDescriptionTest, DistanceAnchorsByCoordType )
{
	b2Body* a = body( 1.f, 1.f );
	b2Body* b = body( 5.f, 1.f );
	// Turning body a a quarter turn separates world-point anchors, which ignore the rotation, from
	// body-point anchors, which follow it.
	a->SetTransform( a->GetPosition(), lang::Math::PI / 2.f );

	const float points[] = {2.f, 1.f, 5.f, 5.f};
	JointDescription world1 = describe( "type=1, coordType=1" );
	// Kind 1 takes world points. Anchor A is (2,1) - (1,1) = (1,0) and anchor B is (5,5) - (5,1) =
	// (0,4). The length between (2,1) and (5,5) is 5. The points are also stored in the
	// description.
	b2DistanceJointDef def1 = world1.distanceDef( a, b, points );
	// Offsets from the origins, the rotation left out.
	EXPECT_FLOAT_EQ( 1.f, def1.localAnchorA.x );
	EXPECT_FLOAT_EQ( 0.f, def1.localAnchorA.y );
	EXPECT_FLOAT_EQ( 4.f, def1.localAnchorB.y );
	EXPECT_FLOAT_EQ( 5.f, def1.length );
	EXPECT_EQ( 2.f, world1.x1 );
	EXPECT_EQ( 5.f, world1.y2 );

	// Kind 2 takes body points. (1,0) on a turned a lies at (1,2), and (0,0) on b is (5,1), so the
	// length is sqrt(16 + 1).
	JointDescription body2 = describe( "type=1, coordType=2, x1=1, y1=0, x2=0, y2=0" );
	b2DistanceJointDef def2 = body2.distanceDef( a, b, nullptr );
	// (1, 0) on the turned body lies at (1, 2).
	EXPECT_NEAR( std::sqrt(17.f), def2.length, 1e-5f );
	EXPECT_EQ( 1.f, body2.x1 );

	// Kind 3 gives a length of 1, not the distance of 4 between the two origins.
	JointDescription other = describe( "type=1, coordType=3" );
	EXPECT_EQ( 1.f, other.distanceDef(a, b, nullptr).length );
}

TEST_F( JointDescriptionTest, JointTablesHoldTheirKindsKeys )
{
	struct Case {const char* fields; std::vector<const char*> present; std::vector<const char*> absent;};
	const Case cases[] = {
		{"type=2", {"x1", "y2", "collideConnected"}, {"frequency", "limit", "destroyTimer"}},
		{"type=3", {"motor", "motorSpeed", "maxTorque", "limit", "lowerLimit", "upperLimit", "backAndForth", "x1", "y2", "collideConnected"},
			{"worldAxisX", "frequency"}},
		{"type=4", {"limit", "motor", "x1", "worldAxisX", "worldAxisY", "backAndForth", "collideConnected"}, {"frequency", "destroyTimer"}},
		{"type=5", {"x1", "y2", "destroyTimer"}, {"collideConnected", "limit"}},
		{"type=9", {"name", "end1", "end2", "type", "coordType"}, {"x1", "collideConnected"}},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.fields );
		LuaTable joint( &state );
		describe( c.fields ).write( joint );
		for ( const char* key : c.present )
			EXPECT_TRUE( joint.isString(key) || joint.isBoolean(key) ) << key;
		// An absent key must be neither a number nor a boolean in the written table.
		for ( const char* key : c.absent )
			EXPECT_FALSE( joint.isNumber(key) || joint.isBoolean(key) ) << key;
	}
	// A boolean collideConnected is written back as a boolean, where the default was written as
	// the number 0.
	LuaTable weld( &state );
	describe( "type=2, collideConnected=true" ).write( weld );
	EXPECT_TRUE( weld.isBoolean("collideConnected") );
	EXPECT_TRUE( weld.getBoolean("collideConnected") );
}

TEST_F( JointDescriptionTest, RevoluteAndPrismaticJointsFollowTheDescription )
{
	b2Body* a = body( 0.f, 0.f );
	b2Body* b = body( 2.f, 0.f );
	JointDescription r = describe( "type=3, x1=1, y1=0, motor=true, motorSpeed=2, maxTorque=50, limit=true, lowerLimit=-1, upperLimit=1" );
	// The anchor (1,0) is 1 to the right of a at the origin and 1 to the left of b at (2,0).
	b2RevoluteJointDef rd = r.revoluteDef( a, b );
	EXPECT_TRUE( rd.enableMotor );
	EXPECT_EQ( 2.f, rd.motorSpeed );
	EXPECT_EQ( 50.f, rd.maxMotorTorque );
	EXPECT_TRUE( rd.enableLimit );
	EXPECT_EQ( -1.f, rd.lowerAngle );
	EXPECT_EQ( 1.f, rd.upperAngle );
	EXPECT_FLOAT_EQ( 1.f, rd.localAnchorA.x );
	EXPECT_FLOAT_EQ( -1.f, rd.localAnchorB.x );

	// The axis (0,2) becomes a local axis along +y. The test does not check its length. maxTorque
	// becomes the slider's maximum motor force, and the upper translation keeps its default of 5.
	JointDescription p = describe( "type=4, worldAxisX=0, worldAxisY=2, maxTorque=7" );
	b2PrismaticJointDef pd = p.prismaticDef( a, b );
	EXPECT_FLOAT_EQ( 0.f, pd.localAxisA.x );
	EXPECT_GT( pd.localAxisA.y, 0.f );
	EXPECT_EQ( 7.f, pd.maxMotorForce );
	EXPECT_EQ( 5.f, pd.upperTranslation );

	JointDescription w = describe( "type=2, x1=1, y1=0, x2=-1, y2=0" );
	b2WeldJointDef wd = w.weldDef( a, b );
	EXPECT_FLOAT_EQ( 1.f, wd.localAnchorA.x );
	EXPECT_FLOAT_EQ( -1.f, wd.localAnchorB.x );
}


} // namespace
