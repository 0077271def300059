#include "GameLua.h"


// Physics objects, joints, the simulation step and contacts.


void GameLua::createBoxLua( lang::String, lang::String, float, float, float, float, float, float, float, bool, bool, float )
{
	notAvailableYet( "createBox" );
}

void GameLua::createCircleLua( lang::String, lang::String, float, float, float, float, float, float, bool, float )
{
	notAvailableYet( "createCircle" );
}

void GameLua::createPolygonLua( lang::String, lang::String, float, float, float, float, float, float, float, bool, bool, float )
{
	notAvailableYet( "createPolygon" );
}

int GameLua::createJointLua( lua::LuaState* )
{
	notAvailableYet( "createJoint" );
}

int GameLua::setJointParameters( lua::LuaState* )
{
	notAvailableYet( "setJointParameters" );
}

void GameLua::checkJointLimits( lang::String )
{
	notAvailableYet( "checkJointLimits" );
}

void GameLua::destroyJointLua( lang::String )
{
	notAvailableYet( "destroyJoint" );
}

void GameLua::clearVertices()
{
	notAvailableYet( "clearVertices" );
}

void GameLua::addVertex( float, float )
{
	notAvailableYet( "addVertex" );
}

void GameLua::applyImpulse( lang::String, float, float, float, float )
{
	notAvailableYet( "applyImpulse" );
}

void GameLua::applyForce( lang::String, float, float, float, float )
{
	notAvailableYet( "applyForce" );
}

void GameLua::setPosition( lang::String, float, float )
{
	notAvailableYet( "setPosition" );
}

void GameLua::setRotation( lang::String, float )
{
	notAvailableYet( "setRotation" );
}

void GameLua::setVelocity( lang::String, float, float )
{
	notAvailableYet( "setVelocity" );
}

void GameLua::setAngularVelocity( lang::String, float )
{
	notAvailableYet( "setAngularVelocity" );
}

void GameLua::setPhysicsSimulationScale( float )
{
	notAvailableYet( "setPhysicsSimulationScale" );
}

void GameLua::setPhysicsEnabled( bool )
{
	notAvailableYet( "setPhysicsEnabled" );
}

bool GameLua::isPhysicsEnabled()
{
	notAvailableYet( "isPhysicsEnabled" );
}

void GameLua::removeObject( lang::String )
{
	notAvailableYet( "removeObject" );
}

void GameLua::setSprite( lang::String, lang::String )
{
	notAvailableYet( "setSprite" );
}

void GameLua::setMaterial( lang::String, lang::String )
{
	notAvailableYet( "setMaterial" );
}

void GameLua::setTexture( lang::String, lang::String )
{
	notAvailableYet( "setTexture" );
}

void GameLua::setSleeping( lang::String, bool )
{
	notAvailableYet( "setSleeping" );
}

void GameLua::setObjectParameter( lang::String, float, float )
{
	notAvailableYet( "setObjectParameter" );
}

void GameLua::setWorldGravity( float, float )
{
	notAvailableYet( "setWorldGravity" );
}

float GameLua::getAngle( lang::String )
{
	notAvailableYet( "getAngle" );
}

int GameLua::getWorldPoint( lua::LuaState* )
{
	notAvailableYet( "getWorldPoint" );
}

int GameLua::getLocalPoint( lua::LuaState* )
{
	notAvailableYet( "getLocalPoint" );
}

void GameLua::setMaxTranslation( float )
{
	notAvailableYet( "setMaxTranslation" );
}

void GameLua::update( float )
{
}

void GameLua::BeginContact( b2Contact* )
{
}

void GameLua::EndContact( b2Contact* )
{
}

void GameLua::PreSolve( b2Contact*, const b2Manifold* )
{
}

bool GameLua::ShouldCollide( b2Fixture* fixtureA, b2Fixture* fixtureB )
{
	return b2ContactFilter::ShouldCollide( fixtureA, fixtureB );
}
