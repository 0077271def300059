// The guard's bound on processor time: a run of costly steps, not one.
#include <PhysicsGuard.h>
#include <gtest/gtest.h>
#include <box2d/box2d.h>


TEST( PhysicsGuardTest, OnlyARunOfCostlyStepsStopsAWorld )
{
	b2World world( b2Vec2(0.f, 10.f) );
	const PhysicsGuard::Duration costly = PhysicsGuard::STEP_BUDGET + std::chrono::microseconds( 1 );
	const PhysicsGuard::Duration cheap = PhysicsGuard::STEP_BUDGET;
	PhysicsGuard guard;
	// one cheap step in a run starts the count again, and so does a new level
	for ( int round = 0 ; round < 3 ; ++round )
	{
		for ( int i = 1 ; i < PhysicsGuard::COSTLY_STEPS_IN_A_ROW ; ++i )
			EXPECT_EQ( "", std::string(guard.afterStep(world, costly).c_str()) ) << i;
		if ( round == 0 )
			EXPECT_EQ( "", std::string(guard.afterStep(world, cheap).c_str()) );
		else
			guard.reset();
	}
	for ( int i = 1 ; i < PhysicsGuard::COSTLY_STEPS_IN_A_ROW ; ++i )
		guard.afterStep( world, costly );
	const std::string said = guard.afterStep( world, costly ).c_str();
	EXPECT_NE( std::string::npos, said.find("its physics took more than") ) << said;
	EXPECT_NE( std::string::npos, said.find("steps in a row") ) << said;
}
