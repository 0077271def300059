/*
 * Checks a Box2D world after each step for three states in a fixed order: a body whose position,
 * angle or velocity is no longer finite, more contacts than CONTACTS_PER_BODY per body, and a run
 * of steps over the time budget. The first one found comes back as a message; an empty string lets
 * play go on. Only the costly-step counter persists between calls, so afterStep must be called
 * once per step, with reset at each level start.
 */
#include "PhysicsGuard.h"
#include "GameLua.h"
#include "GameLuaRecords.h"
#include <lang/Format.h>
#include <box2d/box2d.h>
#include <cmath>


namespace
{


bool isFinite( const b2Vec2& v )
{
	return std::isfinite( v.x ) && std::isfinite( v.y );
}

bool isLost( const b2Body& body )
{
	return !isFinite( body.GetPosition() ) || !std::isfinite( body.GetAngle() ) ||
		!isFinite( body.GetLinearVelocity() ) || !std::isfinite( body.GetAngularVelocity() );
}

lang::String nameOf( b2Body& body )
{
	b2Fixture* fixture = body.GetFixtureList();
	// The first fixture's user data pointer is read as the game object's record; a body without
	// fixtures or record is called "a body".
	const GameLua::RenderObjectData* record = fixture ? reinterpret_cast<const GameLua::RenderObjectData*>( fixture->GetUserData().pointer ) : nullptr;
	return record ? record->name : lang::String( "a body" );
}

long long milliseconds( PhysicsGuard::Duration d )
{
	return std::chrono::duration_cast<std::chrono::milliseconds>( d ).count();
}


} // namespace


// An optimised build's bound. The sanitizers, and a build without optimisation, make
// every step many times slower, honest ones included: the most crowded accepted level
// takes 30 ms a step in the sanitized build, 51 at most.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG)
#define QO_SLOW_BUILD
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QO_SLOW_BUILD
#endif
#endif

#ifdef QO_SLOW_BUILD
const PhysicsGuard::Duration PhysicsGuard::STEP_BUDGET = std::chrono::milliseconds( 120 );
#else
// Three times the 2 ms an optimised build spends on the most crowded accepted level.
const PhysicsGuard::Duration PhysicsGuard::STEP_BUDGET = std::chrono::milliseconds( 6 );
#endif

lang::String PhysicsGuard::afterStep( b2World& world, Duration stepTime )
{
	lang::String lost = lostBody( world );
	if ( lost.length() > 0 )
		return lang::Format( "the physics lost {0}: its place or speed is no number any more", lost ).format();

	const int contacts = world.GetContactCount();
	const int bodies = world.GetBodyCount();
	// With 10 bodies, 321 contacts exceed the 320 allowed.
	if ( contacts > CONTACTS_PER_BODY * bodies )
		return lang::Format( "its blocks are pulled into one heap: {0} contacts among {1} bodies, more than {2} a body",
			contacts, bodies, CONTACTS_PER_BODY ).format();

	// Any step within budget resets the run, so only consecutive costly steps count; ten in a row
	// at 7 ms stop the level. The earlier returns leave the counter as it was.
	m_costlySteps = stepTime > STEP_BUDGET ? m_costlySteps + 1 : 0;
	if ( m_costlySteps >= COSTLY_STEPS_IN_A_ROW )
		return lang::Format( "its physics took more than {0} ms of processor time a step, {1} steps in a row",
			static_cast<int>(milliseconds(STEP_BUDGET)), COSTLY_STEPS_IN_A_ROW ).format();
	return lang::String();
}

lang::String PhysicsGuard::lostBody( b2World& world )
{
	// Reports the first lost body in the world's own body order.
	for ( b2Body* body = world.GetBodyList() ; body ; body = body->GetNext() )
		if ( isLost(*body) )
			return nameOf( *body );
	return lang::String();
}
