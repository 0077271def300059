// Physics objects through the script functions: creation, setters, queries, removal.
#include <PhysicsTestBed.h>
#include <StringText.h>
#include <gtest/gtest.h>
#include <box2d/box2d.h>
#include <cmath>


namespace
{


// name, sprite, x, y, width, height, density, friction, restitution, collides, projectile, z
const char* const STATIC_BOX = "createBox('ground', '', 1, 2, 4, 2, 0, 0.5, 0.1, true, false, 3)";
// Density 3 over a 2 by 1 box gives the mass of 6 checked below. This box does not collide and is
// a projectile.
const char* const CRATE = "createBox('crate', 'crate.png', 5, 6, 2, 1, 3, 0.4, 0.2, false, true, 7)";
// name, sprite, x, y, radius, density, friction, restitution, projectile, z
const char* const BALL = "createCircle('ball', '', 0, 0, 1, 2, 0.3, 0.6, true, 999.5)";


// Each object is checked in three places: the script table (bed.object), the game's record
// (bed.record) and the engine body.
TEST( GameLuaObjectsTest, CreationFillsTheTableTheRecordAndTheBody )
{
	PhysicsTestBed bed;
	bed.run( STATIC_BOX );
	bed.run( CRATE );
	bed.run( BALL );

	lua::LuaTable ground = bed.object( "ground" );
	EXPECT_EQ( "ground", textOf(ground.getString("name")) );
	EXPECT_EQ( "box", textOf(ground.getString("type")) );
	EXPECT_EQ( 4.f, ground.getNumber("width") );
	// Density 0 leaves the ground with mass 0 and makes it a static body.
	EXPECT_EQ( 0.f, ground.getNumber("mass") );
	EXPECT_EQ( 3.f, ground.getNumber("z_order") );
	EXPECT_EQ( b2_staticBody, bed.g->getBody("ground")->GetType() );

	lua::LuaTable crate = bed.object( "crate" );
	EXPECT_EQ( "crate.png", textOf(crate.getString("sprite")) );
	EXPECT_FLOAT_EQ( 6.f, crate.getNumber("mass") );
	EXPECT_EQ( 0.f, crate.getNumber("xVel") );
	GameLua::RenderObjectData* c = bed.record( "crate" );
	EXPECT_FALSE( c->collides );
	EXPECT_TRUE( c->isProjectile );
	// A box has no radius, so its record holds -1; the circle below holds its real radius.
	EXPECT_EQ( -1.f, c->radius );
	// Both poses start at the creation place, (5, 6).
	EXPECT_EQ( 5.f, c->poses[0].x );
	EXPECT_EQ( 6.f, c->poses[1].y );
	EXPECT_EQ( 1.f, c->body->GetAngularDamping() ) << "a projectile box keeps 1.0";
	b2Fixture* fixture = c->body->GetFixtureList();
	// The fixture's user data points back at the record, which links an engine fixture to its game
	// object.
	EXPECT_EQ( reinterpret_cast<uintptr_t>(c), fixture->GetUserData().pointer );
	EXPECT_FLOAT_EQ( 0.4f, fixture->GetFriction() );
	EXPECT_EQ( 1, fixture->GetFilterData().categoryBits );

	lua::LuaTable ball = bed.object( "ball" );
	EXPECT_EQ( "circle", textOf(ball.getString("type")) );
	EXPECT_EQ( 1.f, ball.getNumber("radius") );
	// A circle's table has a radius and no width.
	EXPECT_FALSE( ball.isNumber("width") );
	EXPECT_EQ( 0.6f, ball.getNumber("restitution") );
	GameLua::RenderObjectData* b = bed.record( "ball" );
	// createCircle takes no collides argument, yet the ball's record says it collides.
	EXPECT_TRUE( b->collides );
	EXPECT_TRUE( b->isCircle );
	EXPECT_EQ( 1.f, b->radius );
	// The ball is also a projectile, but its angular damping is 2, where the projectile box keeps
	// 1.
	EXPECT_EQ( 2.f, b->body->GetAngularDamping() );
}

TEST( GameLuaObjectsTest, DoubleSizeComesFromTheTruncatedZOrder )
{
	PhysicsTestBed bed;
	struct Case {const char* z; bool doubleSize;};
	// z is truncated before it is compared: 999 and 999.5 both give 999 and set isDoubleSize,
	// while 998.9 gives 998 and does not.
	const Case cases[] = {{"999", true}, {"999.5", true}, {"998.9", false}};
	for ( const Case& c : cases )
	{
		// Every case reuses the name 'c' in one bed, so each call replaces the circle made before
		// it.
		bed.run( (std::string("createCircle('c', '', 0, 0, 1, 1, 0, 0, false, ") + c.z + ")").c_str() );
		EXPECT_EQ( c.doubleSize, bed.record("c")->isDoubleSize ) << c.z;
	}
}

TEST( GameLuaObjectsTest, PolygonsFromTheVertexList )
{
	PhysicsTestBed bed;
	// This builds a unit square from the vertex list at (3, 4) with density 1. It has mass 1 and a
	// world centre at x = 3 + 0.5 = 3.5.
	bed.run( "clearVertices(); addVertex(0, 0); addVertex(1, 0); addVertex(1, 1); addVertex(0, 1)\n"
		"createPolygon('square', '', 3, 4, 1, 1, 1, 0, 0, true, true, 0)" );
	b2Body* body = bed.g->getBody( "square" );
	EXPECT_EQ( b2Vec2(3.f, 4.f), body->GetPosition() );
	EXPECT_FLOAT_EQ( 1.f, body->GetMass() );
	EXPECT_FLOAT_EQ( 3.5f, body->GetWorldCenter().x );
	EXPECT_EQ( "polygon", textOf(bed.object("square").getString("type")) );
	// The list stays for the next polygon.
	bed.run( "createPolygon('again', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)" );
	// No clearVertices runs before 'again', yet it gets the same square and mass 1.
	EXPECT_FLOAT_EQ( 1.f, bed.g->getBody("again")->GetMass() );
}

// Shapes the engine cannot make, a negative density or friction, and a place, size,
// material or z-order that is not a finite number, are refused before anything is made.
// Unchecked, a box of no area had its centre at 0/0, a negative friction made the friction
// of its contacts the square root of a negative number, and points closer than the engine
// welds became a box of two by two.
TEST( GameLuaObjectsTest, ObjectsTheEngineCannotMakeAreRefused )
{
	// Appended to a vertex list, this makes the polygon that the case tests.
	const char* const polygon = "; createPolygon('p', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)";
	struct Case {std::string call; const char* error;};
	const Case cases[] = {
		{std::string("addVertex(0, 0); addVertex(1, 0)") + polygon, "A polygon needs 3 to 8 points, not 2"},
		{std::string("for i = 1, 9 do addVertex(_G.math.cos(i), _G.math.sin(i)) end") + polygon, "A polygon needs 3 to 8 points, not 9"},
		{std::string("addVertex(0, 0); addVertex(1, 1); addVertex(2, 2)") + polygon, "The polygon's points enclose no area"},
		{std::string("addVertex(0, 0); addVertex(0, 0); addVertex(0, 0); addVertex(0, 0)") + polygon, "The polygon's points enclose no area"},
		{"createBox('b', '', 0/0, 0, 1, 1, 1, 0, 0, true, false, 0)", "Object b: x is not a finite number: "},
		{"createBox('b', '', 0, 1/0, 1, 1, 1, 0, 0, true, false, 0)", "Object b: y is not a finite number: "},
		{"createBox('b', '', 0, 0, 1, -1/0, 1, 0, 0, true, false, 0)", "Object b: height is not a finite number: "},
		{"createBox('b', '', 0, 0, 1, 1, 0/0, 0, 0, true, false, 0)", "Object b: density is not a finite number: "},
		{"createBox('b', '', 0, 0, 1, 1, 1, 0, 1/0, true, false, 0)", "Object b: restitution is not a finite number: "},
		{"createBox('b', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0/0)", "Object b: z-order is not a finite number: "},
		{"createCircle('c', '', 0, 0, 0/0, 1, 0, 0, false, 0)", "Object c: radius is not a finite number: "},
		{"addVertex(0, 0); addVertex(0.02, 0); addVertex(100, 0.2)" + std::string(polygon), "The polygon's points enclose no area"},
		{"createBox('b', '', 0, 0, 0, 1, 1, 0, 0, true, false, 0)", "Object b: a box of width 0 and height 1 encloses no area"},
		{"createBox('b', '', 0, 0, 1, -1, 0, 0, 0, true, false, 0)", "Object b: a box of width 1 and height -1 encloses no area"},
		{"createBox('b', '', 0, 0, 1e-4, 1e-4, 1, 0, 0, true, false, 0)", "Object b: a box of width 0.0001 and height 0.0001 encloses no area"},
		{"createCircle('c', '', 0, 0, 0, 1, 0, 0, false, 0)", "Object c: a circle of radius 0 encloses no area"},
		{"createCircle('c', '', 0, 0, -1, 0, 0, 0, false, 0)", "Object c: a circle of radius -1 encloses no area"},
		{"createBox('b', '', 0, 0, 1, 1, -1, 0, 0, true, false, 0)", "Object b: density -1 is below 0"},
		{"createCircle('c', '', 0, 0, 1, 1, -0.5, 0, false, 0)", "Object c: friction -0.5 is below 0"},
		{"addVertex(0, 0); addVertex(1, 0); addVertex(0, 1); createPolygon('p', '', 0, 0, 1, 1, 1, -1, 0, true, false, 0)",
			"Object p: friction -1 is below 0"},
		{"addVertex(0, 0); addVertex(1, 0); addVertex(0, 1); createPolygon('p', '', 0, 0/0, 1, 1, 1, 0, 0, true, false, 0)",
			"Object p: y is not a finite number: "},
	};
	// Each case runs in a fresh bed, so a vertex list or object left by one case cannot reach the
	// next.
	for ( const Case& c : cases )
	{
		PhysicsTestBed bed;
		// bed.error gives the error text, or '(no exception)' when the call succeeds, as the edges
		// test below relies on.
		std::string error = bed.error( c.call );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << c.call << ": " << error;
		// Zero bodies and an empty registry show that the call was refused before the engine or
		// the game made anything.
		EXPECT_EQ( 0, bed.g->world()->GetBodyCount() );
		EXPECT_EQ( 0, bed.g->objectRegistry().size() );
	}
}

// Shapes at the edges of what the engine takes are made, and stay finite as they fall.
TEST( GameLuaObjectsTest, ObjectsAtTheEdgesAreMade )
{
	// Each call sits just inside a limit the refusals above enforce. There is a box 0.001 on a
	// side (1e-4 is refused), a box of density 0, a circle of radius 0.001, a small triangle, and
	// a polygon with the most points, eight.
	const char* const calls[] = {
		"createBox('o', '', 0, 0, 0.001, 0.001, 1, 0, 0, true, false, 0)",
		"createBox('o', '', 0, 0, 1, 1, 0, 0, 0, true, false, 0)",
		"createCircle('o', '', 0, 0, 0.001, 1, 0, 0, false, 0)",
		"addVertex(0, 0); addVertex(0.1, 0); addVertex(0, 0.1); createPolygon('o', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)",
		"for i = 1, 8 do addVertex(_G.math.cos(i), _G.math.sin(i)) end; createPolygon('o', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)",
	};
	for ( const char* call : calls )
	{
		SCOPED_TRACE( call );
		PhysicsTestBed bed;
		// Physics is switched on so that the update below steps the body under gravity.
		ASSERT_EQ( "(no exception)", bed.error(std::string("setPhysicsEnabled(true); ") + call) );
		// After one step of 1/60 s, the position and the centre must still be finite numbers.
		bed.g->update( 1.f / 60.f );
		const b2Body* body = bed.g->getBody( "o" );
		ASSERT_TRUE( body );
		EXPECT_TRUE( std::isfinite(body->GetPosition().y) && std::isfinite(body->GetWorldCenter().x) );
	}
}

// A place, turn or speed of no number is refused, and the object keeps the one it had.
TEST( GameLuaObjectsTest, APlaceTurnOrSpeedOfNoNumberIsRefused )
{
	struct Case {const char* call; const char* error;};
	// Every case starts from a box at (2, 3), turned 0.5 and at rest. After the refused call, all
	// four values below are unchanged.
	const Case cases[] = {
		{"setRotation('b', 0/0)", "Object b: angle is not a finite number: "},
		{"setPosition('b', 0/0, 1)", "Object b: x is not a finite number: "},
		{"setPosition('b', 1, -1/0)", "Object b: y is not a finite number: "},
		{"setVelocity('b', 1, 0/0)", "Object b: yVel is not a finite number: "},
		{"setAngularVelocity('b', 1/0)", "Object b: angular velocity is not a finite number: "},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.call );
		PhysicsTestBed bed;
		bed.run( "createBox('b', '', 2, 3, 1, 1, 1, 0, 0, true, false, 0); setRotation('b', 0.5)" );
		std::string error = bed.error( c.call );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << error;
		const b2Body* body = bed.record( "b" )->body;
		EXPECT_FLOAT_EQ( 0.5f, body->GetAngle() );
		EXPECT_EQ( b2Vec2(2.f, 3.f), body->GetPosition() );
		// setVelocity's good x of 1 is refused together with its bad y, so the velocity stays (0,
		// 0).
		EXPECT_EQ( b2Vec2(0.f, 0.f), body->GetLinearVelocity() );
		EXPECT_EQ( 0.f, body->GetAngularVelocity() );
	}
}

TEST( GameLuaObjectsTest, ReusedNameReplacesTheOlderObject )
{
	PhysicsTestBed bed;
	bed.run( CRATE );
	bed.run( "createBox('other', '', 9, 9, 1, 1, 1, 0, 0, true, false, 0)\n"
		"createJoint({name = 'j', end1 = 'crate', end2 = 'other', type = 3})" );
	// Running CRATE again destroys the first crate and the joint 'j' with it. Two bodies remain,
	// the new crate and 'other', and no joints.
	bed.run( CRATE );
	EXPECT_EQ( 2, bed.g->world()->GetBodyCount() );
	EXPECT_EQ( 0, bed.g->world()->GetJointCount() );
	EXPECT_EQ( 0, bed.g->joints().size() ) << "the joint went with the older body";
	// Only one crate is left to remove, and 'other' stays.
	bed.run( "removeObject('crate')" );
	EXPECT_EQ( 1, bed.g->world()->GetBodyCount() );
}

TEST( GameLuaObjectsTest, CreationWithoutAWorldTableLeavesNothing )
{
	PhysicsTestBed bed;
	// Without objects.world, creation fails in its table lookup with the 'Tried to get value'
	// error, and nothing is left half made.
	bed.run( "objects.world = nil" );
	std::string error = bed.error( CRATE );
	EXPECT_NE( std::string::npos, error.find("Tried to get value") ) << error;
	EXPECT_EQ( 0, bed.g->world()->GetBodyCount() );
	EXPECT_EQ( 0, bed.g->objectRegistry().size() );
}

TEST( GameLuaObjectsTest, SetRotationWrapsIntoOneTurn )
{
	struct Case {const char* angle; float wrapped;};
	// Angles are brought into one turn, from 0 up to 2π: -π/2 + 2π = 4.712389, and 7 - 2π ≈
	// 0.7168145.
	const Case cases[] = {{"-_G.math.pi / 2", 4.712389f}, {"7", 0.7168145f}};
	for ( const Case& c : cases )
	{
		PhysicsTestBed bed;
		bed.run( CRATE );
		bed.run( (std::string("setRotation('crate', ") + c.angle + ")").c_str() );
		GameLua::RenderObjectData* r = bed.record( "crate" );
		// The wrapped angle reaches all five places: the body, the table, the render angle and
		// both poses.
		EXPECT_FLOAT_EQ( c.wrapped, r->body->GetAngle() );
		EXPECT_FLOAT_EQ( c.wrapped, bed.object("crate").getNumber("angle") );
		EXPECT_FLOAT_EQ( c.wrapped, r->renderAngle );
		EXPECT_FLOAT_EQ( c.wrapped, r->poses[0].angle );
		EXPECT_FLOAT_EQ( c.wrapped, r->poses[1].angle );
	}
}

TEST( GameLuaObjectsTest, GetAngleGivesTheShownAngle )
{
	PhysicsTestBed bed;
	// There is no gravity, so the update changes nothing but the step itself.
	bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n" );
	bed.run( CRATE );
	// 5 already lies inside one turn, so getAngle gives it back unchanged.
	bed.run( "setRotation('crate', 5); a = getAngle('crate')" );
	EXPECT_FLOAT_EQ( 5.f, bed.number("a") );
	bed.g->update( 0.1f );
	bed.run( "a = getAngle('crate')" );
	// After a step, the same direction reads as 5 - 2π ≈ -1.283.
	EXPECT_NEAR( 5.f - 2.f * b2_pi, bed.number("a"), 1e-4f );
}

TEST( GameLuaObjectsTest, SetPositionMovesBodyTableAndPoses )
{
	PhysicsTestBed bed;
	bed.run( CRATE );
	// setPosition keeps the velocity set just before it, (1, 2).
	bed.run( "setVelocity('crate', 1, 2); setPosition('crate', -3, 8)" );
	GameLua::RenderObjectData* r = bed.record( "crate" );
	EXPECT_EQ( b2Vec2(-3.f, 8.f), r->body->GetPosition() );
	EXPECT_EQ( b2Vec2(1.f, 2.f), r->body->GetLinearVelocity() );
	EXPECT_EQ( -3.f, bed.object("crate").getNumber("x") );
	EXPECT_EQ( 8.f, r->renderY );
	EXPECT_EQ( -3.f, r->poses[0].x );
	EXPECT_EQ( 8.f, r->poses[1].y );
}

TEST( GameLuaObjectsTest, StaticBodiesIgnoreVelocityAndForceUntilMadeDynamic )
{
	PhysicsTestBed bed;
	bed.run( STATIC_BOX );
	b2Body* body = bed.g->getBody( "ground" );
	// None of these four calls changes a static body, so both velocities stay zero.
	bed.run( "setVelocity('ground', 5, 5); setAngularVelocity('ground', 3)\n"
		"applyForce('ground', 10, 0, 1, 2); applyImpulse('ground', 10, 0, 1, 2)" );
	EXPECT_EQ( b2Vec2(0.f, 0.f), body->GetLinearVelocity() );
	EXPECT_EQ( 0.f, body->GetAngularVelocity() );

	// Setting parameter 2 to 1 makes the body dynamic; setting it to 0 at the end makes it static
	// again.
	bed.run( "setObjectParameter('ground', 2, 1)" );
	EXPECT_EQ( b2_dynamicBody, body->GetType() );
	bed.run( "applyImpulse('ground', 8, 0, 1, 2)" );
	EXPECT_FLOAT_EQ( 8.f, body->GetLinearVelocity().x ) << "density 0 gives the default mass 1";
	bed.run( "setObjectParameter('ground', 2, 0)" );
	EXPECT_EQ( b2_staticBody, body->GetType() );
}

TEST( GameLuaObjectsTest, ParametersMaterialsAndSleep )
{
	PhysicsTestBed bed;
	bed.run( CRATE );
	GameLua::RenderObjectData* r = bed.record( "crate" );
	// The index 1.9 reaches the same setting that index 1 then clears with the value 2.
	bed.run( "setObjectParameter('crate', 1.9, 1)" );
	EXPECT_TRUE( r->drawsLate );
	bed.run( "setObjectParameter('crate', 1, 2)" );
	EXPECT_FALSE( r->drawsLate );
	bed.run( "setObjectParameter('crate', 5, 2)" );

	struct Case {const char* material; int code;};
	// Names match regardless of case, so wood and Wood both give 1. Snow and glass share code 7.
	const Case cases[] = {{"wood", 1}, {"Wood", 1}, {"rock", 2}, {"light", 3}, {"snow", 7}, {"glass", 7}};
	for ( const Case& c : cases )
	{
		bed.run( (std::string("setMaterial('crate', '") + c.material + "')").c_str() );
		EXPECT_EQ( c.code, r->material ) << c.material;
	}
	// The material is kept only as a code in the record, not as a string in the table.
	EXPECT_FALSE( bed.object("crate").isString("material") );

	// Putting the body to sleep clears the velocity of 3 set on the same line.
	bed.run( "setVelocity('crate', 3, 0); setSleeping('crate', true)" );
	EXPECT_FALSE( r->body->IsAwake() );
	EXPECT_EQ( 0.f, r->body->GetLinearVelocity().x );
	bed.run( "setSleeping('crate', false)" );
	EXPECT_TRUE( r->body->IsAwake() );
}

TEST( GameLuaObjectsTest, VelocitiesSetOnASleepingBodyWaitUntilItWakes )
{
	PhysicsTestBed bed;
	// Velocities given to a sleeping body are stored, but they neither wake it nor move it during
	// the step.
	bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
		"createBox('b', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0); setSleeping('b', true)\n"
		"setVelocity('b', 3, 0); setAngularVelocity('b', 2)" );
	b2Body* body = bed.g->getBody( "b" );
	EXPECT_FALSE( body->IsAwake() );
	EXPECT_EQ( b2Vec2(3.f, 0.f), body->GetLinearVelocity() );
	EXPECT_EQ( 2.f, body->GetAngularVelocity() );
	bed.g->update( 0.1f );
	EXPECT_FALSE( body->IsAwake() );
	EXPECT_EQ( b2Vec2(0.f, 0.f), body->GetPosition() ) << "a sleeping body stays where it is";

	bed.run( "setSleeping('b', false)" );
	EXPECT_EQ( b2Vec2(3.f, 0.f), body->GetLinearVelocity() ) << "waking keeps the velocity";
	bed.g->update( 0.1f );
	// The thresholds of 0.05 and 0.01 sit well below the 0.3 and 0.2 that an undamped 0.1 s step
	// at 3 units/s and 2 rad/s would give.
	EXPECT_GT( body->GetPosition().x, 0.05f );
	EXPECT_GT( body->GetAngle(), 0.01f );
}

TEST( GameLuaObjectsTest, WorldAndLocalPoints )
{
	PhysicsTestBed bed;
	bed.run( CRATE );
	// Turned by π/2, local (1, 0) points along world y. From the crate at (5, 6) it lands at (5,
	// 7), and getLocalPoint maps it back to (1, 0).
	bed.run( "setRotation('crate', _G.math.pi / 2)\n"
		"wx, wy = getWorldPoint('crate', 1, 0)\n"
		"lx, ly = getLocalPoint('crate', wx, wy)" );
	EXPECT_NEAR( 5.f, bed.number("wx"), 1e-5f );
	EXPECT_NEAR( 7.f, bed.number("wy"), 1e-5f );
	EXPECT_NEAR( 1.f, bed.number("lx"), 1e-5f );
	EXPECT_NEAR( 0.f, bed.number("ly"), 1e-5f );
}

TEST( GameLuaObjectsTest, UnknownNames )
{
	PhysicsTestBed bed;
	// Velocity, force, impulse and removal calls on an unknown name pass without error and make
	// nothing.
	bed.run( "setVelocity('x', 1, 1); setAngularVelocity('x', 1); applyForce('x', 1, 1, 0, 0)\n"
		"applyImpulse('x', 1, 1, 0, 0); removeObject('x')" );
	EXPECT_EQ( nullptr, bed.g->getBody("x") );

	// These ten calls, by contrast, raise 'Object not found: x'.
	const char* const calls[] = {
		"setPosition('x', 1, 2)", "setRotation('x', 1)", "setSleeping('x', true)", "getAngle('x')",
		"getWorldPoint('x', 1, 2)", "getLocalPoint('x', 1, 2)", "setObjectParameter('x', 1, 1)",
		"setMaterial('x', 'wood')", "setSprite('x', 's')", "setTexture('x', 't')",
	};
	for ( const char* call : calls )
	{
		std::string error = bed.error( call );
		EXPECT_NE( std::string::npos, error.find("Object not found: x") ) << call << "\n" << error;
	}
	// Failed lookups of an unknown name leave no record behind.
	EXPECT_EQ( 0, bed.g->objectRegistry().size() );
}

TEST( GameLuaObjectsTest, RemovalHandsDestroyTimersOnAndDropsJoints )
{
	PhysicsTestBed bed;
	// The joints are: link a-b (type 5, timer 1.5), back c-a (type 5), hinge b-a and other b-c
	// (both type 3).
	bed.run( "for _, n in _G.ipairs({'a', 'b', 'c'}) do createBox(n, '', 0, 0, 1, 1, 1, 0, 0, true, false, 0) end\n"
		"createJoint({name = 'link', end1 = 'a', end2 = 'b', type = 5, destroyTimer = 1.5})\n"
		"createJoint({name = 'back', end1 = 'c', end2 = 'a', type = 5})\n"
		"createJoint({name = 'hinge', end1 = 'b', end2 = 'a', type = 3})\n"
		"createJoint({name = 'other', end1 = 'b', end2 = 'c', type = 3})" );
	// The two destroy links match the two type 5 joints.
	ASSERT_EQ( 2, bed.g->destroyLinks().size() );
	// Removing a starts the timer on b, the second end of link, with link's 1.5. c is not started,
	// and the three joints touching a are removed, leaving only other.
	bed.run( "removeObject('a')" );
	EXPECT_EQ( nullptr, bed.record("a") );
	EXPECT_TRUE( bed.record("b")->destroyTimerRuns );
	EXPECT_EQ( 1.5f, bed.record("b")->destroyTimer );
	EXPECT_FALSE( bed.record("c")->destroyTimerRuns ) << "a was the second end of 'back'";
	EXPECT_EQ( 0, bed.g->destroyLinks().size() );
	ASSERT_EQ( 1, bed.g->joints().size() );
	EXPECT_EQ( "other", textOf(bed.g->joints()[0].name) );
	EXPECT_EQ( 1, bed.g->world()->GetJointCount() );
	bed.run( "n = 0; for k in _G.pairs(objects.joints) do n = n + 1 end" );
	EXPECT_EQ( 1.f, bed.number("n") );
	EXPECT_TRUE( bed.g->getTable("objects").getTable("world").isTable("a") ) << "the scripts remove the table";
}

TEST( GameLuaObjectsTest, MaxTranslationMustBePositiveAndFinite )
{
	PhysicsTestBed bed;
	// Each refused value leaves the engine's global limit at its default of 2.
	for ( const char* value : {"0", "-1", "1/0", "0/0"} )
	{
		std::string error = bed.error( std::string("setMaxTranslation(") + value + ")" );
		EXPECT_NE( std::string::npos, error.find("The maximum translation must be positive and finite") ) << value;
	}
	EXPECT_EQ( 2.f, b2_maxTranslation );

	// A fast body moves at most the limit in one step.
	bed.run( "setWorldGravity(0, 0); setPhysicsEnabled(true); setMaxTranslation(0.5)\n"
		"createBox('fast', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0); setVelocity('fast', 300, 0)" );
	// 0.5 squared is 0.25, the squared limit the engine keeps alongside it.
	EXPECT_EQ( 0.25f, b2_maxTranslationSquared );
	// At 300 units/s, a step of 1/30 s would travel 10 units; the limit holds it to 0.5.
	bed.g->update( 1.f / 30.f );
	EXPECT_NEAR( 0.5f, bed.g->getBody("fast")->GetPosition().x, 1e-4f );
	// clearPhysics sets the global limit back to 2 and removes the bodies, so the next test starts
	// from the default.
	bed.g->clearPhysics();
	EXPECT_EQ( 2.f, b2_maxTranslation );
	EXPECT_EQ( 0, bed.g->world()->GetBodyCount() );
}

TEST( GameLuaObjectsTest, PhysicsSettings )
{
	PhysicsTestBed bed;
	bed.run( "on = isPhysicsEnabled(); setPhysicsEnabled(true); on2 = isPhysicsEnabled()\n"
		"setPhysicsSimulationScale(0.5); setWorldGravity(1, -2)" );
	// Physics starts switched off.
	EXPECT_FALSE( bed.g->getBoolean("on") );
	EXPECT_TRUE( bed.g->getBoolean("on2") );
	EXPECT_EQ( 0.5f, bed.g->physicsSimulationScale() );
	EXPECT_EQ( b2Vec2(1.f, -2.f), bed.g->world()->GetGravity() );
}


} // namespace
