/*
 * Builds each physics object as a Box2D body with one fixture, plus a record kept by name in
 * m_objectRegistry and a Lua table under objects.world; setters and queries find the object by
 * name. Creation runs every check before making anything and replaces an older object of the same
 * name. Removal destroys the body, which takes its Box2D joints with it, and then drops the joint
 * and destroy-link records that name the object. Changes that make, move, retype or destroy a body
 * refuse to run while the world is stepping. World-wide settings cover gravity, the maximum
 * translation per step, whether physics runs, and a full clear for level loads.
 */
#include "GameLua.h"
#include "FiniteNumbers.h"
#include "GameLuaRecords.h"
#include "MotionRules.h"
#include "PhysicsPreconditions.h"
#include <box2d/box2d.h>
#include <game/Resources.h>
#include <game/SpriteSheet.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <lua/LuaState.h>
#include <cmath>


// Physics objects: creation, the per-object setters and queries, removal and
// the world-wide settings.


namespace
{


// The maximum translation per step that clearPhysics restores for every new level.
const float		DEFAULT_MAX_TRANSLATION = 2.f;
// A circle whose z-order truncates to this value is drawn double size: 999.7 truncates to 999 and
// qualifies, 998.9 does not.
const float		DOUBLE_SIZE_Z_ORDER = 999.f;


[[noreturn]] void throwObjectNotFound( const lang::String& name )
{
	lang::throwError( lang::Exception(lang::Format("Object not found: {0}", name)) );
}

// The record's address goes into each fixture's user data, so the record can be recovered from a
// fixture by casting the value back.
uintptr_t userDataOf( GameLua::RenderObjectData* record )
{
	return reinterpret_cast<uintptr_t>( record );
}


/**
 * An object made with density 0 is static; made dynamic later it has no mass of
 * its own. It gets a mass of 1 without rotational inertia, so that it falls and
 * can be pushed like any dynamic body instead of hanging in the air.
 */
void giveMassIfNone( b2Body* body )
{
	if ( body->GetType() != b2_dynamicBody || body->GetMass() > 0.f )
		return;
	b2MassData mass;
	mass.mass = 1.f;
	mass.center.SetZero();
	// With an inertia of 0 the engine leaves the body's inverse inertia at zero, so torques and
	// contacts do not turn it.
	mass.I = 0.f;
	body->SetMassData( &mass );
}


} // namespace


// Boxes and polygons pass radius -1; circles pass zero width and height and always collide.
void GameLua::createBoxLua( lang::String name, lang::String sprite, float x, float y, float width, float height, float density, float friction, float restitution, bool collides, bool isProjectile, float zOrder )
{
	createObject( {OBJECT_BOX, name, sprite, x, y, width, height, -1.f, density, friction, restitution, collides, isProjectile, zOrder} );
}

void GameLua::createPolygonLua( lang::String name, lang::String sprite, float x, float y, float width, float height, float density, float friction, float restitution, bool collides, bool isProjectile, float zOrder )
{
	createObject( {OBJECT_POLYGON, name, sprite, x, y, width, height, -1.f, density, friction, restitution, collides, isProjectile, zOrder} );
}

void GameLua::createCircleLua( lang::String name, lang::String sprite, float x, float y, float radius, float density, float friction, float restitution, bool isProjectile, float zOrder )
{
	createObject( {OBJECT_CIRCLE, name, sprite, x, y, 0.f, 0.f, radius, density, friction, restitution, true, isProjectile, zOrder} );
}

void GameLua::createObject( const ObjectSpec& spec )
{
	// Everything that can refuse the call does so before anything is made.
	requireUnlockedWorld( "create an object" );
	requireFiniteNumbers( "Object", spec.name, {
		{"x", spec.x}, {"y", spec.y}, {"width", spec.width}, {"height", spec.height}, {"radius", spec.radius},
		{"density", spec.density}, {"friction", spec.friction}, {"restitution", spec.restitution}, {"z-order", spec.zOrder},
	} );
	requirePossibleObject( spec );
	lua::LuaTable world = m_objects.getTable( "world" );

	// A body left behind under a reused name would collide forever with nothing to
	// remove it: the older object goes first.
	if ( RenderObjectData** older = m_objectRegistry.get(spec.name) )
	{
		// Destroying the older body also destroys its Box2D joints, so only their records and Lua
		// entries are left for dropJointsNaming to clear.
		destroyRecord( *older );
		m_objectRegistry.remove( spec.name );
		dropJointsNaming( spec.name );
	}

	RenderObjectData* record = new RenderObjectData;
	b2Body* body = nullptr;
	try
	{
		if ( spec.kind == OBJECT_BOX )
			body = createBox( record, spec.name, spec.x, spec.y, spec.width, spec.height, spec.density, spec.friction, spec.restitution );
		else if ( spec.kind == OBJECT_POLYGON )
			body = createPolygon( record, spec.name, spec.x, spec.y, spec.width, spec.height, spec.density, spec.friction, spec.restitution );
		else
			body = createCircle( record, spec.name, spec.x, spec.y, spec.radius, spec.density, spec.friction, spec.restitution );
		record->body = body;
		world.setTable( spec.name, newObjectTable(spec, body) );
		record->table = world.getTable( spec.name );
	}
	catch ( ... )
	{
		// If the Lua table cannot be stored, the body already made is destroyed, so no body is
		// left without a record.
		if ( body )
			m_world->DestroyBody( body );
		delete record;
		throw;
	}
	// The record is registered only once both its body and its table exist.
	m_objectRegistry.put( spec.name, record );

	record->name = spec.name;
	record->spriteName = spec.spriteName;
	record->sprite = findSprite( spec.spriteName );
	if ( !record->sprite && spec.kind == OBJECT_POLYGON && spec.spriteName.length() > 0 )
		lang::Debug::printf( "Sprite not found: %s\n", spec.spriteName.c_str() );
	record->poses[0] = record->poses[1] = Pose{spec.x, spec.y, 0.f};
	record->renderX = spec.x;
	record->renderY = spec.y;
	// A radius of -1 marks a record that is not a circle.
	record->radius = spec.kind == OBJECT_CIRCLE ? spec.radius : -1.f;
	record->collides = spec.collides;
	record->isProjectile = spec.isProjectile;
	record->isCircle = spec.kind == OBJECT_CIRCLE;
	record->isDoubleSize = spec.kind == OBJECT_CIRCLE && std::trunc(spec.zOrder) == DOUBLE_SIZE_Z_ORDER;
	record->zOrder = spec.zOrder;
	// Projectile circles and polygons spin down faster: this damping of 2 replaces the 1 that
	// createBody gives every body.
	if ( spec.isProjectile && spec.kind != OBJECT_BOX )
		body->SetAngularDamping( 2.f );
}

// TYPE_NAMES is indexed by spec.kind, so it must keep the order box, polygon, circle, the same
// order that SUBJECTS in requirePossibleObject relies on.
lua::LuaTable GameLua::newObjectTable( const ObjectSpec& spec, b2Body* body )
{
	static const char* const TYPE_NAMES[] = {"box", "polygon", "circle"};

	lua::LuaTable table( luaState() );
	table.setString( "name", spec.name );
	table.setString( "sprite", spec.spriteName );
	table.setString( "type", TYPE_NAMES[spec.kind] );
	table.setNumber( "x", spec.x );
	table.setNumber( "y", spec.y );
	if ( spec.kind == OBJECT_CIRCLE )
	{
		table.setNumber( "radius", spec.radius );
	}
	else
	{
		table.setNumber( "width", spec.width );
		table.setNumber( "height", spec.height );
	}
	table.setNumber( "angle", 0.f );
	table.setNumber( "density", spec.density );
	table.setNumber( "friction", spec.friction );
	table.setNumber( "restitution", spec.restitution );
	// The mass is read after the fixture exists: a body of density 0 is static and reports 0.
	table.setNumber( "mass", body->GetMass() );
	table.setNumber( "xVel", 0.f );
	table.setNumber( "yVel", 0.f );
	table.setNumber( "z_order", spec.zOrder );
	return table;
}

b2Body* GameLua::createBox( RenderObjectData* record, lang::String, float x, float y, float width, float height, float density, float friction, float restitution )
{
	b2PolygonShape shape;
	// SetAsBox takes half extents, so a 4 by 2 box gets 2 and 1.
	shape.SetAsBox( width * 0.5f, height * 0.5f );
	return createBody( record, x, y, density, shape, friction, restitution );
}

b2Body* GameLua::createPolygon( RenderObjectData* record, lang::String, float x, float y, float, float, float density, float friction, float restitution )
{
	b2PolygonShape shape;
	// The shape comes from the vertices gathered by addVertex since the last clearVertices; width
	// and height are not used. requirePossibleObject has already checked these vertices.
	shape.Set( m_vertices.begin(), m_vertices.size() );
	return createBody( record, x, y, density, shape, friction, restitution );
}

b2Body* GameLua::createCircle( RenderObjectData* record, lang::String, float x, float y, float radius, float density, float friction, float restitution )
{
	b2CircleShape shape;
	shape.m_radius = radius;
	return createBody( record, x, y, density, shape, friction, restitution );
}

b2Body* GameLua::createBody( RenderObjectData* record, float x, float y, float density, const b2Shape& shape, float friction, float restitution )
{
	requireUnlockedWorld( "create an object" );
	b2BodyDef def;
	// Only a density of exactly 0 makes a static body; any other value, negative included, makes a
	// dynamic one.
	def.type = density == 0.f ? b2_staticBody : b2_dynamicBody;
	def.position.Set( x, y );
	def.angularDamping = 1.f;
	b2Body* body = m_world->CreateBody( &def );

	b2FixtureDef fixture;
	fixture.shape = &shape;
	fixture.userData.pointer = userDataOf( record );
	fixture.friction = friction;
	fixture.restitution = restitution;
	fixture.density = density;
	body->CreateFixture( &fixture );
	return body;
}

void GameLua::requirePossibleObject( const ObjectSpec& spec ) const
{
	static const PhysicsPreconditions::Subject SUBJECTS[] = {PhysicsPreconditions::BOX, PhysicsPreconditions::POLYGON, PhysicsPreconditions::CIRCLE};
	PhysicsPreconditions::require( PhysicsPreconditions::object(SUBJECTS[spec.kind], spec.name, spec.width, spec.height, spec.radius,
		spec.density, spec.friction, m_vertices.begin(), m_vertices.size()) );
}

void GameLua::requireUnlockedWorld( const char* action ) const
{
	// The world is locked during a step, which includes the engine's callbacks made from inside
	// it.
	if ( m_world->IsLocked() )
		lang::throwError( lang::Exception(lang::Format("Cannot {0} while the physics world is stepping", action)) );
}

game::Sprite* GameLua::findSprite( const lang::String& name ) const
{
	// An empty name or missing resources gives no sprite, without asking the resources.
	if ( name.length() == 0 || !m_resources )
		return nullptr;
	return m_resources->getSprite( name );
}

void GameLua::addVertex( float x, float y )
{
	m_vertices.add( b2Vec2(x, y) );
}

void GameLua::clearVertices()
{
	m_vertices.resize( 0 );
}

b2Body* GameLua::getBody( const lang::String& name )
{
	RenderObjectData* record = findObject( name );
	return record ? record->body : nullptr;
}

GameLua::RenderObjectData* GameLua::findObject( const lang::String& name )
{
	if ( m_objectRegistry.size() == 0 )
		return nullptr;
	RenderObjectData** record = m_objectRegistry.get( name );
	return record ? *record : nullptr;
}

GameLua::RenderObjectData& GameLua::requireObject( const lang::String& name )
{
	RenderObjectData* record = findObject( name );
	if ( !record )
		throwObjectNotFound( name );
	return *record;
}

void GameLua::destroyRecord( RenderObjectData* record )
{
	m_world->DestroyBody( record->body );
	delete record;
}

void GameLua::removeObject( lang::String name )
{
	requireUnlockedWorld( "remove an object" );
	if ( RenderObjectData* record = findObject(name) )
	{
		// The world destroys the body's joints and contacts with it.
		destroyRecord( record );
		m_objectRegistry.remove( name );
	}
	// Both lists are swept even when no object of this name exists, so links and joints left
	// naming it are cleared as well.
	dropDestroyLinksNaming( name );
	dropJointsNaming( name );
}

void GameLua::dropDestroyLinksNaming( const lang::String& name )
{
	// The index moves on only past kept entries, because removing entry i shifts the next one into
	// place.
	for ( int i = 0 ; i < m_destroyLinks.size() ; )
	{
		const jointData& link = m_destroyLinks[i];
		if ( link.end1 != name && link.end2 != name )
		{
			++i;
			continue;
		}
		lua::LuaTable joints = m_objects.getTable( "joints" );
		// The destroy timer is handed on only when the first object goes; if the second object
		// goes, the link is simply dropped.
		if ( link.end1 == name )
		{
			if ( RenderObjectData* survivor = findObject(link.end2) )
			{
				survivor->destroyTimerRuns = true;
				// The timer is read from the link's Lua table before that table is removed below.
				survivor->destroyTimer = joints.getTable( link.name ).getNumber( "destroyTimer" );
			}
		}
		joints.remove( link.name );
		m_destroyLinks.remove( i );
	}
}

void GameLua::dropJointsNaming( const lang::String& name )
{
	for ( int i = 0 ; i < m_joints.size() ; )
	{
		const jointData& joint = m_joints[i];
		if ( joint.end1 != name && joint.end2 != name )
		{
			++i;
			continue;
		}
		// Only the record and its Lua entry go here; the Box2D joint was already destroyed along
		// with the body.
		m_objects.getTable( "joints" ).remove( joint.name );
		m_joints.remove( i );
	}
}

void GameLua::setTransformOf( RenderObjectData& record, float x, float y, float angle )
{
	requireUnlockedWorld( "move an object" );
	record.body->SetTransform( b2Vec2(x, y), angle );
}

void GameLua::setPosition( lang::String name, float x, float y )
{
	RenderObjectData& record = requireObject( name );
	requireFiniteNumbers( "Object", name, {{"x", x}, {"y", y}} );
	// The angle is kept. The table, the render position and both stored poses are overwritten, so
	// no copy keeps the old place.
	setTransformOf( record, x, y, record.body->GetAngle() );
	record.table.setNumber( "x", x );
	record.table.setNumber( "y", y );
	record.renderX = x;
	record.renderY = y;
	for ( Pose& pose : record.poses )
	{
		pose.x = x;
		pose.y = y;
	}
}

void GameLua::setRotation( lang::String name, float angle )
{
	RenderObjectData& record = requireObject( name );
	requireFiniteNumbers( "Object", name, {{"angle", angle}} );
	float wrapped = MotionRules::wrapAngle( angle );
	setTransformOf( record, record.body->GetPosition().x, record.body->GetPosition().y, wrapped );
	record.table.setNumber( "angle", wrapped );
	record.renderAngle = wrapped;
	for ( Pose& pose : record.poses )
		pose.angle = wrapped;
}

// A body at rest keeps sleeping: the velocity waits for whatever wakes it (a touch,
// setSleeping, a force), so a script can prepare a block without setting it off.
void GameLua::setVelocity( lang::String name, float vx, float vy )
{
	b2Body* body = getBody( name );
	// Missing or static bodies are skipped before the number check, so such a call never fails,
	// even with non-finite values.
	if ( !body || body->GetType() == b2_staticBody )
		return;
	requireFiniteNumbers( "Object", name, {{"xVel", vx}, {"yVel", vy}} );
	body->SetLinearVelocity( b2Vec2(vx, vy), false );
}

void GameLua::setAngularVelocity( lang::String name, float velocity )
{
	b2Body* body = getBody( name );
	if ( !body || body->GetType() == b2_staticBody )
		return;
	requireFiniteNumbers( "Object", name, {{"angular velocity", velocity}} );
	body->SetAngularVelocity( velocity, false );
}

void GameLua::setSleeping( lang::String name, bool sleeping )
{
	// The engine's awake setter does exactly this: asleep clears the sleep time,
	// both velocities, the force and the torque; awake clears the sleep time.
	requireObject( name ).body->SetAwake( !sleeping );
}

void GameLua::applyForce( lang::String name, float fx, float fy, float px, float py )
{
	b2Body* body = getBody( name );
	// Only dynamic bodies take forces; the last argument wakes a sleeping body. The same holds for
	// impulses below.
	if ( body && body->GetType() == b2_dynamicBody )
		body->ApplyForce( b2Vec2(fx, fy), b2Vec2(px, py), true );
}

void GameLua::applyImpulse( lang::String name, float ix, float iy, float px, float py )
{
	b2Body* body = getBody( name );
	if ( body && body->GetType() == b2_dynamicBody )
		body->ApplyLinearImpulse( b2Vec2(ix, iy), b2Vec2(px, py), true );
}

void GameLua::setObjectParameter( lang::String name, float parameter, float value )
{
	RenderObjectData& record = requireObject( name );
	// The parameter is truncated: 1.9 selects case 1. Any value other than 1 or 2 is ignored.
	switch ( static_cast<int>(parameter) )
	{
	case 1:
		record.drawsLate = static_cast<int>( value ) == 1;
		break;
	case 2:
		requireUnlockedWorld( "change an object's body type" );
		// A value of exactly 0 makes the body static; any other value makes it dynamic, with a
		// mass of 1 when it has none.
		record.body->SetType( value == 0.f ? b2_staticBody : b2_dynamicBody );
		giveMassIfNone( record.body );
		break;
	default:
		break;
	}
}

void GameLua::setMaterial( lang::String name, lang::String material )
{
	struct Material {const char* name; int code;};
	static const Material MATERIALS[] = {{"wood", 1}, {"rock", 2}, {"light", 3}, {"snow", 7}};

	RenderObjectData& record = requireObject( name );
	// A name that matches no entry leaves the material as it was.
	for ( const Material& m : MATERIALS )
		if ( material == m.name )
			record.material = m.code;
}

void GameLua::setSprite( lang::String name, lang::String sprite )
{
	RenderObjectData& record = requireObject( name );
	// Without resources the sprite is cleared rather than kept.
	record.sprite = m_resources ? m_resources->getSprite( sprite ) : nullptr;
}

void GameLua::setTexture( lang::String name, lang::String sheet )
{
	RenderObjectData& record = requireObject( name );
	game::SpriteSheet* found = m_resources ? m_resources->getSpriteSheet( sheet ) : nullptr;
	record.texture = found ? found->getImage() : nullptr;
}

float GameLua::getAngle( lang::String name )
{
	// Returns the render angle, which setRotation sets, rather than asking the body.
	return requireObject( name ).renderAngle;
}

int GameLua::getWorldPoint( lua::LuaState* lua )
{
	// Arguments: 1 is the object's name, 2 and 3 a point in its local frame. The two world
	// coordinates are returned as two results.
	lang::String name = lua->toString( 1 );
	b2Vec2 local( lua->toNumber(2), lua->toNumber(3) );
	b2Vec2 world = requireObject( name ).body->GetWorldPoint( local );
	lua->pushNumber( world.x );
	lua->pushNumber( world.y );
	return 2;
}

int GameLua::getLocalPoint( lua::LuaState* lua )
{
	lang::String name = lua->toString( 1 );
	b2Vec2 world( lua->toNumber(2), lua->toNumber(3) );
	b2Vec2 local = requireObject( name ).body->GetLocalPoint( world );
	lua->pushNumber( local.x );
	lua->pushNumber( local.y );
	return 2;
}

void GameLua::setWorldGravity( float x, float y )
{
	m_world->SetGravity( b2Vec2(x, y) );
}

void GameLua::setMaxTranslation( float translation )
{
	// The engine only asserts this, and release builds drop the assert.
	if ( !(translation > 0.f) || !std::isfinite(translation) )
		lang::throwError( lang::Exception(lang::Format("The maximum translation must be positive and finite, not {0}", translation)) );
	// The check above refuses NaN too, because NaN > 0 is false.
	b2SetMaxTranslation( translation );
}

void GameLua::setPhysicsEnabled( bool enabled )
{
	// a level that starts (again) starts with a clean record of costly steps
	if ( enabled && !m_physicsEnabled )
		m_physicsGuard.reset();
	m_physicsEnabled = enabled;
}

bool GameLua::isPhysicsEnabled()
{
	return m_physicsEnabled;
}

void GameLua::setPhysicsSimulationScale( float scale )
{
	// The scale is stored as given, without any check.
	m_physicsSimulationScale = scale;
}

void GameLua::clearPhysics()
{
	requireUnlockedWorld( "load a level" );
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin() ; it != m_objectRegistry.end() ; ++it )
		destroyRecord( it->value );
	m_objectRegistry.clear();
	m_joints.resize( 0 );
	m_destroyLinks.resize( 0 );
	b2SetMaxTranslation( DEFAULT_MAX_TRANSLATION );
	// The step clock starts again, so the first step of the new level does not count time spent
	// before it.
	m_stepClock.reset();
}
