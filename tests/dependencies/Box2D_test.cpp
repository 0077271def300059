// The physics library as the game tunes it, observed in small worlds.
#include <box2d/box2d.h>
#include <gtest/gtest.h>


namespace
{


const float STEP = 1.0f / 30.0f;

class Box2DTest : public ::testing::Test
{
protected:
	b2World world{ b2Vec2( 0.0f, 0.0f ) };

	~Box2DTest() override
	{
		b2SetMaxTranslation( 2.0f );
	}

	b2Body* addBox( b2Vec2 velocity )
	{
		b2BodyDef def;
		def.type = b2_dynamicBody;
		def.linearVelocity = velocity;
		b2Body* body = world.CreateBody( &def );
		b2PolygonShape box;
		box.SetAsBox( 0.5f, 0.5f );
		body->CreateFixture( &box, 1.0f );
		return body;
	}

	float displacementOfOneStep( b2Body* body )
	{
		b2Vec2 before = body->GetPosition();
		world.Step( STEP, 10, 10 );
		return ( body->GetPosition() - before ).Length();
	}
};

TEST_F( Box2DTest, TuningConstants )
{
	EXPECT_FLOAT_EQ( 0.05f, b2_linearSlop );
	EXPECT_FLOAT_EQ( 0.1f, b2_polygonRadius );
	EXPECT_FLOAT_EQ( 0.25f, b2_timeToSleep );
	EXPECT_FLOAT_EQ( 0.1f, b2_linearSleepTolerance );
	EXPECT_FLOAT_EQ( 2.0f, b2_maxTranslation );
	EXPECT_FLOAT_EQ( 4.0f, b2_maxTranslationSquared );
	// The rest stay as the library ships them, unscaled.
	EXPECT_FLOAT_EQ( 1.0f, b2_lengthUnitsPerMeter );
	EXPECT_FLOAT_EQ( 0.1f, b2_aabbExtension );
	EXPECT_FLOAT_EQ( 0.2f, b2_maxLinearCorrection );
	EXPECT_FLOAT_EQ( 0.5f * b2_pi, b2_maxRotation );
	EXPECT_FLOAT_EQ( 0.2f, b2_baumgarte );

	b2PolygonShape box;
	box.SetAsBox( 1.0f, 1.0f );
	EXPECT_FLOAT_EQ( 0.1f, box.m_radius );
}

TEST_F( Box2DTest, FastBodyMovesAtMostMaxTranslationPerStep )
{
	b2Body* fast = addBox( b2Vec2( 300.0f, 0.0f ) );
	EXPECT_NEAR( 2.0f, displacementOfOneStep( fast ), 1e-4f );

	// The cap also slowed the body down; give it back its speed.
	b2SetMaxTranslation( 5.0f );
	EXPECT_FLOAT_EQ( 25.0f, b2_maxTranslationSquared );
	fast->SetLinearVelocity( b2Vec2( 300.0f, 0.0f ) );
	EXPECT_NEAR( 5.0f, displacementOfOneStep( fast ), 1e-4f );

	// A slower body is not held back by the cap at all.
	b2Body* slow = addBox( b2Vec2( 0.0f, 60.0f ) );
	slow->SetTransform( b2Vec2( 0.0f, 100.0f ), 0.0f );
	EXPECT_NEAR( 60.0f * STEP, displacementOfOneStep( slow ), 1e-4f );
}

TEST_F( Box2DTest, SlowBodySleepsAfterQuarterSecond )
{
	// 0.05 m/s is below the sleep tolerance of 0.1 m/s, so the body counts as still.
	b2Body* body = addBox( b2Vec2( 0.05f, 0.0f ) );
	for ( int i = 0; i < 6; ++i )
		world.Step( STEP, 10, 10 );
	EXPECT_TRUE( body->IsAwake() ) << "asleep after 0.2 s";
	for ( int i = 0; i < 3; ++i )
		world.Step( STEP, 10, 10 );
	EXPECT_FALSE( body->IsAwake() ) << "still awake after 0.3 s";
}

TEST_F( Box2DTest, BodyFasterThanToleranceStaysAwake )
{
	b2Body* body = addBox( b2Vec2( 0.2f, 0.0f ) );
	for ( int i = 0; i < 30; ++i )
		world.Step( STEP, 10, 10 );
	EXPECT_TRUE( body->IsAwake() );
}


} // namespace
