// The frame: fixed steps, interpolation, read-back into the script tables, timers.
#include <PhysicsTestBed.h>
#include <StringText.h>
#include <gtest/gtest.h>
#include <box2d/box2d.h>
#include <cmath>
#include <regex>


namespace
{


/** A box gliding right at one unit per step, gravity off. */
class GliderBed :
	public PhysicsTestBed
{
public:
	// A velocity of 30 along x gives one unit per step at the 1/30 s fixed step these tests
	// assume, so after n steps the body's x is n. Physics is switched on here, so every bed steps
	// from its first update.
	GliderBed()
	{
		run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
			"createBox('glider', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0); setVelocity('glider', 30, 0)" );
	}
};


TEST( GameLuaStepTest, FixedStepsRemoveBlocksAndInterpolate )
{
	// steps doubles as the body's expected x, since each step moves it one unit; shownX is the
	// interpolated x published to the script table.
	struct Case {float dt; float steps; float shownX; float remainder;};
	// Traces: 0.05 s holds one 1/30 s step with 1/60 s left over, so alpha is 0.5 and x shows
	// midway between poses 0 and 1. 0.2 s is exactly six steps with nothing left, so alpha is 0
	// and pose 5 is shown. 1/60 s takes no step and shows the start.
	const Case cases[] = {
		// One recorded step from (0, 0) to (1, 0), shown half way.
		{0.05f,	1.f,	0.49999994f,	0.016666666f},
		// Six steps, the fifth and the sixth recorded: shown at the fifth.
		{0.2f,	6.f,	5.f,			0.f},
		{1.f / 60.f, 0.f, 0.f,			1.f / 60.f},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.dt );
		GliderBed bed;
		bed.g->update( c.dt );
		// removeBlocks runs once per fixed step, while update runs once per frame whether or not a
		// step was taken.
		EXPECT_EQ( c.steps, bed.number("removeBlocksCalls") );
		EXPECT_EQ( 1.f, bed.number("updateCalls") );
		// lastDt receives the whole frame length, not the fixed step.
		EXPECT_EQ( c.dt, bed.number("lastDt") );
		EXPECT_NEAR( c.shownX, bed.object("glider").getNumber("x"), 1e-5f );
		// The body itself sits at the newest pose; only the script table is interpolated.
		EXPECT_NEAR( c.steps, bed.g->getBody("glider")->GetPosition().x, 1e-4f );
	}
}

TEST( GameLuaStepTest, SixtyFramesASecondShowHalfSteps )
{
	GliderBed bed;
	// Frames without a step show half way (alpha 0.5) between the last two
	// recorded poses; frames with one show the older pose (alpha 0).
	const float shown[] = {0.f, 0.f, 0.5f, 1.f, 1.5f, 2.f};
	// Each frame adds 1/60 s to what is left over, so every second frame completes one step.
	for ( float x : shown )
	{
		bed.g->update( 1.f / 60.f );
		EXPECT_NEAR( x, bed.object("glider").getNumber("x"), 1e-4f );
	}
	// Six frames of 1/60 s add up to exactly three steps.
	EXPECT_EQ( 3.f, bed.number("removeBlocksCalls") );
}

TEST( GameLuaStepTest, ForcesActInEveryStepOfTheFrameAndAreThenCleared )
{
	GliderBed bed;
	// The velocity is zeroed first, so all speed comes from the force. Expected 0.6 = 6 steps × 3
	// × 1/30 s, a mass of 1 as the expectation implies, which means the force counted in each of
	// the frame's six steps.
	bed.run( "setVelocity('glider', 0, 0); applyForce('glider', 3, 0, 0, 0)" );
	bed.g->update( 0.2f );
	EXPECT_NEAR( 6.f * 3.f / 30.f, bed.g->getBody("glider")->GetLinearVelocity().x, 1e-5f );

	bed.run( "applyForce('glider', 3, 0, 0, 0)" );
	bed.g->update( 1.f / 60.f );	// no step, yet the force is cleared
	// The 1/60 s left over plus 1/30 s makes one step; no force acts in it, so the velocity stays
	// 0.6.
	bed.g->update( 1.f / 30.f );
	EXPECT_NEAR( 0.6f, bed.g->getBody("glider")->GetLinearVelocity().x, 1e-5f );
}

TEST( GameLuaStepTest, DisabledPhysicsStillPublishesInputAndCallsUpdate )
{
	GliderBed bed;
	// One step with physics on, so removeBlocksCalls is 1 before physics is disabled.
	bed.g->update( 0.05f );
	// A string is put into hasMovingObjects; with physics off, the read-back booleans never
	// replace it.
	bed.run( "setPhysicsEnabled(false); hasMovingObjects = 'kept'" );
	bed.app.touchBegan( framework::TouchEvent() );
	// With physics off this frame takes no step, yet it still runs update and publishes the
	// touches and the screen size.
	bed.g->update( 0.05f );
	EXPECT_EQ( 1.f, bed.number("removeBlocksCalls") );
	EXPECT_EQ( 2.f, bed.number("updateCalls") );
	EXPECT_EQ( "kept", textOf(bed.g->getString("hasMovingObjects")) );
	EXPECT_EQ( 1.f, bed.number("touchcount") );
	EXPECT_TRUE( bed.g->getTable("touches").isTable("0") );
	EXPECT_EQ( static_cast<float>(bed.context.width()), bed.number("screenWidth") );
	EXPECT_EQ( static_cast<float>(bed.context.height()), bed.number("screenHeight") );
}

TEST( GameLuaStepTest, MovingFlags )
{
	// Each case adds its setup to box 'b' and reads the three flags after one 1/60 s frame.
	struct Case {const char* setup; bool moving, awake, movingAtAll;};
	// Spin alone sets hasMovingObjects but not the zero-tolerance flag. A speed of 0.1 is below
	// the hasMovingObjects threshold yet above zero. A spinning body held by the joint to a
	// zero-density pin counts as still. With 'b' removed the world is empty, and all three flags
	// are false.
	const Case cases[] = {
		{"setAngularVelocity('b', 5)",	true,	true,	false},
		{"setAngularVelocity('b', -5)",	true,	true,	false},
		{"setVelocity('b', 0, 3.1)",	true,	true,	true},
		{"setVelocity('b', 0, 0.1)",	false,	true,	true},
		{"setAngularVelocity('b', -5); createBox('pin', '', 0, 0, 1, 1, 0, 0, 0, true, false, 0)\n"
			"createJoint({name = 'j', end1 = 'pin', end2 = 'b', type = 3})",	false,	true,	false},
		{"removeObject('b')",			false,	false,	false},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.setup );
		PhysicsTestBed bed;
		bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
			"createBox('b', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)" );
		bed.run( c.setup );
		bed.g->update( 1.f / 60.f );
		EXPECT_EQ( c.moving, bed.g->getBoolean("hasMovingObjects") );
		EXPECT_EQ( c.awake, bed.g->getBoolean("hasAwakeObjects") );
		EXPECT_EQ( c.movingAtAll, bed.g->getBoolean("hasMovingObjectsZeroTolerance") );
	}
}

TEST( GameLuaStepTest, ProjectilesGetVelocityAndAngleBlocksDoNot )
{
	PhysicsTestBed bed;
	bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
		"createCircle('shot', '', 0, 0, 0.5, 1, 0, 0, true, 0); setVelocity('shot', 3, 4)\n"
		"createBox('block', '', 10, 0, 1, 1, 1, 0, 0, true, false, 0); setVelocity('block', 3, 4)" );
	// Only the circle gets xVel and yVel and is made a bullet; the box's xVel stays 0 and it is no
	// bullet.
	bed.g->update( 1.f / 30.f );
	EXPECT_FLOAT_EQ( 3.f, bed.object("shot").getNumber("xVel") );
	EXPECT_FLOAT_EQ( 4.f, bed.object("shot").getNumber("yVel") );
	EXPECT_TRUE( bed.record("shot")->body->IsBullet() );
	EXPECT_EQ( 0.f, bed.object("block").getNumber("xVel") );
	EXPECT_FALSE( bed.record("block")->body->IsBullet() );
}

TEST( GameLuaStepTest, ABodyAtRestSleepsAfterAQuarterSecondAndIsReadBackOnceMore )
{
	PhysicsTestBed bed;
	bed.run( "setPhysicsEnabled(true)\n"
		"createBox('ground', '', 0, 1, 20, 1, 0, 0.5, 0, true, false, 0)\n"
		"createBox('crate', '', 0, 0, 1, 1, 1, 0.5, 0, true, false, 0)" );
	b2Body* crate = bed.g->getBody( "crate" );
	float slept = -1.f;
	// Stops at the first frame in which the crate is asleep, or after 60 frames (two seconds).
	for ( int frame = 1 ; frame <= 60 && slept < 0.f ; ++frame )
	{
		bed.g->update( 1.f / 30.f );
		if ( !crate->IsAwake() )
			slept = frame / 30.f;
	}
	// Resting from the start, it sleeps once it has been still for 0.25 s.
	EXPECT_NEAR( 0.3f, slept, 0.05f );
	// The frame in which the crate fell asleep still read it back, so hasAwakeObjects is still
	// true.
	EXPECT_TRUE( bed.g->getBoolean("hasAwakeObjects") ) << "read back once more";
	// Writing x and then updating shows that a sleeping body's table is left alone.
	bed.object( "crate" ).setNumber( "x", 99.f );
	bed.g->update( 1.f / 30.f );
	EXPECT_FALSE( bed.g->getBoolean("hasAwakeObjects") );
	EXPECT_EQ( 99.f, bed.object("crate").getNumber("x") ) << "no longer read back";
}

TEST( GameLuaStepTest, DestroyTimerSetsStrengthToZeroOnceRunOut )
{
	PhysicsTestBed bed;
	// After 'a' is removed, each 0.2 s frame runs down the link's 0.5 s timer. After 0.2 s and 0.4
	// s b's strength is still 7; at 0.6 s the timer has run out and the strength is set to 0.
	bed.run( "setPhysicsEnabled(true)\n"
		"createBox('a', '', 0, 0, 1, 1, 0, 0, 0, true, false, 0)\n"
		"createBox('b', '', 5, 0, 1, 1, 0, 0, 0, true, false, 0); objects.world.b.strength = 7\n"
		"createJoint({name = 'link', end1 = 'a', end2 = 'b', type = 5, destroyTimer = 0.5})\n"
		"removeObject('a')" );
	for ( int frame = 1 ; frame <= 3 ; ++frame )
	{
		bed.g->update( 0.2f );
		EXPECT_EQ( frame < 3 ? 7.f : 0.f, bed.object("b").getNumber("strength") ) << frame;
	}
	// Once the timer has run out, the strength is zeroed in every frame, so the script's 4 is
	// overwritten.
	bed.object( "b" ).setNumber( "strength", 4.f );
	bed.g->update( 0.2f );
	EXPECT_EQ( 0.f, bed.object("b").getNumber("strength") ) << "again every frame";
}

TEST( GameLuaStepTest, FrozenObjects )
{
	// left and right are the horizontal level limits. Case one shows that 0, 0 acts as no
	// horizontal limit, yet y = 25 is frozen under those same limits, and x = -5 lies left of -2.
	struct Case {float x, y; int left, right; bool frozen;};
	const Case cases[] = {
		{5.f,	0.f,	0,	0,		false},	// limits never set
		{5.f,	25.f,	0,	0,		true},
		{-5.f,	0.f,	-2,	100,	true},
		{5.f,	0.f,	-2,	100,	false},
	};
	for ( const Case& c : cases )
	{
		PhysicsTestBed bed;
		// The limits are set before the box is made.
		bed.g->setLevelLimitsX( c.left, c.right );
		bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)" );
		bed.run( ("createBox('b', '', " + std::to_string(c.x) + ", " + std::to_string(c.y) + ", 1, 1, 1, 0, 0, true, false, 0)").c_str() );
		bed.g->update( 1.f / 30.f );
		EXPECT_EQ( c.frozen, bed.object("b").getBoolean("frozen") ) << c.x << " " << c.y;
	}
}

TEST( GameLuaStepTest, EmptyWorldClearsTheFlags )
{
	PhysicsTestBed bed;
	// The flags are set true by hand. An empty world turns both false and writes the
	// zero-tolerance flag as a boolean.
	bed.run( "setPhysicsEnabled(true); hasMovingObjects = true; hasAwakeObjects = true" );
	bed.g->update( 0.05f );
	EXPECT_FALSE( bed.g->getBoolean("hasMovingObjects") );
	EXPECT_FALSE( bed.g->getBoolean("hasAwakeObjects") );
	EXPECT_TRUE( bed.g->isBoolean("hasMovingObjectsZeroTolerance") );
}

TEST( GameLuaStepTest, JointAnchorsAreReadBackUnlessGivenOnTheBodies )
{
	PhysicsTestBed bed;
	// Joint 'world' takes its anchors in world coordinates and has them read back each frame.
	// Joint 'bodies' passes coordType = 2, and its body-local anchors are kept exactly as given.
	bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
		"createBox('a', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
		"createBox('b', '', 4, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
		"createJoint({name = 'world', end1 = 'a', end2 = 'b', type = 2, x1 = 0, y1 = 0, x2 = 0, y2 = 0})\n"
		"createJoint({name = 'bodies', end1 = 'a', end2 = 'b', type = 1, coordType = 2, x1 = 0.5, y1 = 0, x2 = -0.5, y2 = 0})\n"
		"setVelocity('a', 0, 3); setVelocity('b', 0, 3)" );
	bed.g->update( 1.f / 30.f );
	EXPECT_NEAR( 2.f, bed.joint("world").getNumber("x1"), 1e-3f );
	// Both bodies rise at 3 per second, so after one 1/30 s step the read-back anchor's y is 0.1.
	EXPECT_NEAR( 0.1f, bed.joint("world").getNumber("y1"), 1e-3f );
	EXPECT_EQ( 0.5f, bed.joint("bodies").getNumber("x1") );
	EXPECT_EQ( 0.f, bed.joint("bodies").getNumber("y1") );
}

TEST( GameLuaStepTest, ScriptErrorInsideAStepLeavesTheWorldUsable )
{
	PhysicsTestBed bed;
	// a and b, like c and d, stand 0.9 apart, close enough to touch, so the step calls
	// blockCollision, which throws.
	bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
		"function blockCollision() _G.error('boom') end\n"
		"createBox('a', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
		"createBox('b', '', 0.9, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
		"createBox('c', '', 10, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
		"createBox('d', '', 10.9, 0, 1, 1, 1, 0, 0, true, false, 0)" );
	// The script error leaves update as a LuaException that carries the script's text.
	std::string error = thrownMessage<lua::LuaException>( [&]() {bed.g->update(1.f / 30.f);} );
	EXPECT_NE( std::string::npos, error.find("boom") ) << error;
	// The world must be unlocked after the throw; otherwise later creation and removal would be
	// refused as if it were still stepping.
	EXPECT_FALSE( bed.g->world()->IsLocked() );
	EXPECT_EQ( 0.f, bed.number("removeBlocksCalls") ) << "the frame ends at the error";
	// The world goes on; objects can be made and removed again.
	bed.run( "function blockCollision() end; removeObject('a'); createBox('e', '', 20, 0, 1, 1, 1, 0, 0, true, false, 0)" );
	bed.g->update( 1.f / 30.f );
	EXPECT_EQ( 1.f, bed.number("removeBlocksCalls") );
}

TEST( GameLuaStepTest, WorldChangesInsideAStepAreRefused )
{
	struct Case {const char* change; const char* error;};
	const Case cases[] = {
		{"createBox('x', '', 50, 0, 1, 1, 1, 0, 0, true, false, 0)",	"Cannot create an object while the physics world is stepping"},
		{"removeObject('a')",											"Cannot remove an object while the physics world is stepping"},
		{"setPosition('a', 1, 1)",										"Cannot move an object while the physics world is stepping"},
		{"setRotation('a', 1)",											"Cannot move an object while the physics world is stepping"},
		{"setObjectParameter('a', 2, 0)",								"Cannot change an object's body type while the physics world is stepping"},
		{"createJoint({name = 'j', end1 = 'a', end2 = 'b', type = 3})",	"Cannot create a joint while the physics world is stepping"},
	};
	for ( const Case& c : cases )
	{
		PhysicsTestBed bed;
		bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
			"createBox('a', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)\n"
			"createBox('b', '', 0.9, 0, 1, 1, 1, 0, 0, true, false, 0)" );
		// Each change is attempted from blockCollision, that is, while the world is stepping.
		bed.run( (std::string("function blockCollision() ") + c.change + " end").c_str() );
		std::string error = thrownMessage<lua::LuaException>( [&]() {bed.g->update(1.f / 30.f);} );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << error;
		EXPECT_FALSE( bed.g->world()->IsLocked() );
		// The refused change left both bodies in place and added none.
		EXPECT_EQ( 2, bed.g->world()->GetBodyCount() );
	}
}


} // namespace

// A world the guard finds out of bounds stops where it is: no further step, and the
// scripts learn why. Worlds built by hand, as no level the game object makes should be.
TEST( GameLuaStepTest, AWorldOutOfBoundsStopsItsPhysicsAndSaysWhy )
{
	// world is a script run before the frame; spoil damages the glider's body directly; reason
	// must match the whole published text.
	struct Case {const char* label; const char* world; void (*spoil)( b2Body* ); const char* reason;};	// reason: a pattern
	const Case cases[] = {
		{"a place that is no number", "", [](b2Body* b) {b->SetTransform( b2Vec2(std::nanf(""), 0.f), 0.f );},
			"the physics lost glider: its place or speed is no number any more"},
		{"a speed that is no number", "", [](b2Body* b) {b->SetAngularVelocity( INFINITY );},
			"the physics lost glider: its place or speed is no number any more"},
		{"a heap", "for i = 1, 80 do createBox('h' .. i, '', 5, 5, 1, 1, 1, 0, 0, true, false, 0) end", nullptr,
			"its blocks are pulled into one heap: [0-9]+ contacts among 81 bodies, more than 32 a body"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.label );
		GliderBed bed;
		bed.run( c.world );
		if ( c.spoil )
			c.spoil( bed.g->getBody("glider") );
		bed.g->update( 1.f / 30.f );
		// When no reason was published the text is empty, so the match fails and the message shows
		// nothing.
		const std::string said = bed.g->isString( "physicsStopped" ) ? bed.g->getString( "physicsStopped" ).c_str() : "";
		EXPECT_TRUE( std::regex_match(said, std::regex(c.reason)) ) << said;
		EXPECT_FALSE( bed.g->isPhysicsEnabled() );
		// No removeBlocks follows the step in which the guard found the fault.
		EXPECT_EQ( 0.f, bed.number("removeBlocksCalls") ) << "the step that found it is the last";
		const b2Vec2 stoppedAt = bed.g->getBody( "glider" )->GetPosition();
		// This frame takes no step but still calls update, so updateCalls reaches 2.
		bed.g->update( 1.f / 30.f );
		EXPECT_EQ( 0.f, bed.number("removeBlocksCalls") );
		EXPECT_EQ( 2.f, bed.number("updateCalls") );
		// A NaN position never compares equal to itself, so that case passes through the
		// finiteness check instead.
		EXPECT_TRUE( stoppedAt == bed.g->getBody("glider")->GetPosition() || !std::isfinite(stoppedAt.x) );
	}

	// an honest world plays on, and so does one whose heap is within the bound
	GliderBed honest;
	// 60 boxes stacked one unit apart plus the glider make 61 bodies, within the bound; each of
	// the 60 frames of 1/30 s takes one step.
	honest.run( "for i = 1, 60 do createBox('h' .. i, '', 5, 5 + i, 1, 1, 1, 0, 0, true, false, 0) end" );
	for ( int frame = 0 ; frame < 60 ; ++frame )
		honest.g->update( 1.f / 30.f );
	EXPECT_TRUE( honest.g->isPhysicsEnabled() );
	EXPECT_FALSE( honest.g->isString("physicsStopped") );
	EXPECT_EQ( 60.f, honest.number("removeBlocksCalls") );
}

// Sliders whose limits hold each pair of a chain far from where it stands, made past the
// game object's own checks: the chain flies into one heap, and the guard stops it within
// a second of play.
TEST( GameLuaStepTest, AChainOfSlidersHeldFarApartIsStoppedWithinASecond )
{
	PhysicsTestBed bed;
	// 256 boxes in a 16 by 16 grid spaced 1.5 apart: i % 16 picks the column and (i - i % 16) / 16
	// the row.
	bed.run( "setPhysicsEnabled(true)\n"
		"for i = 0, 255 do createBox('b' .. i, '', 20 + 1.5 * (i % 16), -0.65 - 1.5 * (i - i % 16) / 16, 1, 1, 1, 0.7, 0.1, true, false, 0) end" );
	b2World* world = bed.g->world();
	// Each box is joined to the one before it by a prismatic joint along x, made on the b2World
	// directly so the game object's checks never see it. Limits of 89 to 90 hold every pair far
	// from the 1.5 they start at.
	for ( int i = 1 ; i < 256 ; ++i )
	{
		b2PrismaticJointDef def;
		b2Body* a = bed.g->getBody( ("b" + std::to_string(i - 1)).c_str() );
		b2Body* b = bed.g->getBody( ("b" + std::to_string(i)).c_str() );
		def.Initialize( a, b, a->GetPosition(), b2Vec2(1.f, 0.f) );
		def.enableLimit = true;
		def.lowerTranslation = 89.f;
		def.upperTranslation = 90.f;
		world->CreateJoint( &def );
	}
	int steps = 0;
	// At most 30 frames of 1/30 s, one second of play; the loop ends as soon as the guard turns
	// physics off.
	for ( ; steps < 30 && bed.g->isPhysicsEnabled() ; ++steps )
		bed.g->update( 1.f / 30.f );
	EXPECT_FALSE( bed.g->isPhysicsEnabled() ) << "after " << steps << " steps";
	EXPECT_TRUE( bed.g->isString("physicsStopped") );
}
