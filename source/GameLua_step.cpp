/*
 * Advances the physics world by whole fixed steps each frame, blends each awake body's last two
 * recorded poses for display, and writes positions, motion flags, joint anchors and touches into
 * script globals. update runs a set order: screen and input globals, the step loop, interpolation
 * and read-back, and only then the script's own update. The pose slot chosen by
 * m_interpolationState and each record's wasAwake flag carry state from one frame to the next.
 */
#include "GameLua.h"
#include "GameApp.h"
#include "GameLuaRecords.h"
#include "JointDescription.h"
#include "MotionRules.h"
#include "RollingSound.h"
#include <audio/AudioOutput.h>
#include <box2d/box2d.h>
#include <framework/App.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <lua/LuaState.h>
#include <lua/WorkDeadline.h>
#include <stdio.h>


// One frame: the fixed physics steps, the poses shown between them, and what the
// scripts and the rolling sounds learn of the world afterwards.


namespace
{


const int	VELOCITY_ITERATIONS = 10;
const int	POSITION_ITERATIONS = 10;
// Audio track the looping rolling sounds play on; createAssets gives track 2 a limit of 6 clips.
const int	ROLLING_TRACK = 2;


} // namespace


void GameLua::update( float dt )
{
	GameApp* app = dynamic_cast<GameApp*>( m_app );
	if ( app )
		restartAudio( app );
	publishScreen();
	if ( app )
		followZoom( app );
	publishTouches();

	// Zeroed each frame; with physics disabled they stay zero, so playRollingSounds stops every
	// rolling clip.
	float rollingVolumes[ROLLING_SOUND_COUNT] = {};
	if ( m_physicsEnabled )
	{
		m_stepClock.add( dt );
		while ( m_stepClock.takeStep() )
		{
			if ( !stepGuarded() )
				break;
			// Runs once per fixed step, not per frame: a frame that takes three steps calls it
			// three times.
			call( "removeBlocks" );
			applyPendingVelocities();
			if ( !m_stepClock.recordsStep() )
				continue;
			// Flips between slots 0 and 1, so poses[m_interpolationState] is the newest record and
			// the other slot the one before it.
			m_interpolationState ^= 1;
			recordPoses();
		}
		m_world->ClearForces();
		interpolate( dt );
		readBack( rollingVolumes );
		readBackJoints();
	}
	playRollingSounds( rollingVolumes );
	call( "update", dt, dt );
	advanceParticles( dt );
}

void GameLua::restartAudio( GameApp* app )
{
	// Checked every frame: the output starts on the first frame where the app's audio is active,
	// the output exists but is stopped, and settings.audioEnabled is the boolean true; a missing
	// table or a non-boolean value leaves it stopped.
	if ( !app->audioActive() || !m_resources || !m_resources->getAudioOutput() || m_resources->getAudioOutput()->isStarted() )
		return;
	lua::LuaTable settings = isTable( "settings" ) ? getTable( "settings" ) : lua::LuaTable();
	if ( !settings.isEmpty() && settings.isBoolean("audioEnabled") && settings.getBoolean("audioEnabled") )
		m_resources->startAudioOutput();
}

void GameLua::publishScreen()
{
	setNumber( "screenWidth", static_cast<float>(m_context->width()) );
	setNumber( "screenHeight", static_cast<float>(m_context->height()) );
}

void GameLua::followZoom( GameApp* app )
{
	// Repeats every frame while the two scales differ.
	if ( app->worldScale() == app->zoomReferenceScale() )
		return;
	// Moves the zoom level by half the gap between the scales: a world scale of 2 and a reference
	// of 1.5 raise zoomLevel by 0.25 each frame.
	double zoom = static_cast<double>( getNumber("zoomLevel") ) + 0.5 * (static_cast<double>(app->worldScale()) - app->zoomReferenceScale());
	setNumber( "zoomLevel", static_cast<float>(zoom) );
}

void GameLua::publishTouches()
{
	// A new table every frame, so ended touches vanish; each touch is keyed by its id as decimal
	// text, e.g. id 3 under "3", holding x and y.
	lua::LuaTable touches( luaState() );
	const lang::Array<framework::TouchEvent>& events = m_app->touches();
	for ( int i = 0 ; i < events.size() ; ++i )
	{
		char id[24];
		snprintf( id, sizeof(id), "%d", static_cast<int>(events[i].id) );
		lua::LuaTable touch( luaState() );
		touch.setNumber( "x", static_cast<float>(events[i].x) );
		touch.setNumber( "y", static_cast<float>(events[i].y) );
		touches.setTable( id, touch );
	}
	setTable( "touches", touches );
	setNumber( "touchcount", static_cast<float>(events.size()) );
}

void GameLua::stepWorld()
{
	m_world->Step( FixedStepClock::STEP, VELOCITY_ITERATIONS, POSITION_ITERATIONS );
	// A contact callback during Step may have stored an exception; it is cleared before the
	// rethrow so the next step does not raise it again.
	if ( m_contactError )
	{
		std::exception_ptr error = m_contactError;
		m_contactError = nullptr;
		std::rethrow_exception( error );
	}
}

// A world the guard finds out of bounds is not stepped again until the scripts enable
// the physics anew; they learn why from "physicsStopped". False when it stopped.
bool GameLua::stepGuarded()
{
	if ( !m_physicsGuarded )
	{
		stepWorld();
		return true;
	}
	// Only the thread time of the step itself goes to the guard, with the world; an empty reason
	// means the step passed.
	const lua::WorkDeadline::Duration before = lua::WorkDeadline::threadTime();
	stepWorld();
	lang::String reason = m_physicsGuard.afterStep( *m_world, lua::WorkDeadline::threadTime() - before );
	if ( reason.length() == 0 )
		return true;
	m_physicsEnabled = false;
	m_stepClock.reset();
	setString( "physicsStopped", reason );
	return false;
}

void GameLua::applyPendingVelocities()
{
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin() ; it != m_objectRegistry.end() ; ++it )
	{
		RenderObjectData* record = it->value;
		if ( !record->hasPendingVelocity )
			continue;
		// A pending velocity on a static body is dropped; the flag is still cleared so it is not
		// tried again.
		if ( record->body->GetType() != b2_staticBody )
			record->body->SetLinearVelocity( b2Vec2(record->pendingVelocityX, record->pendingVelocityY) );
		record->hasPendingVelocity = false;
	}
}

void GameLua::recordPoses()
{
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin() ; it != m_objectRegistry.end() ; ++it )
	{
		RenderObjectData* record = it->value;
		b2Body* body = record->body;
		if ( !body->IsAwake() )
			continue;
		const b2Transform& transform = body->GetTransform();
		record->poses[m_interpolationState] = Pose{transform.p.x, transform.p.y, transform.q.GetAngle()};
		if ( record->isProjectile && body->GetMass() != 0.f )
			body->SetBullet( true );
	}
}

void GameLua::interpolate( float dt )
{
	// With alpha 0.25, an older x of 0 and a newer x of 4, renderX is 1; sleeping bodies keep
	// their last render pose.
	const float alpha = m_stepClock.alpha();
	lua::LuaTable world;
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin() ; it != m_objectRegistry.end() ; ++it )
	{
		RenderObjectData* record = it->value;
		if ( record->body->IsAwake() )
		{
			const Pose& newer = record->poses[m_interpolationState];
			const Pose& older = record->poses[m_interpolationState ^ 1];
			record->renderX = (1.f - alpha) * older.x + alpha * newer.x;
			record->renderY = (1.f - alpha) * older.y + alpha * newer.y;
			record->renderAngle = MotionRules::blendAngle( older.angle, newer.angle, alpha );
		}
		if ( record->destroyTimerRuns )
		{
			record->destroyTimer -= dt;
			// Written as !(timer > 0) so zero, negative and NaN all count as run out; strength is
			// set to 0 again on every later frame while the timer runs.
			if ( !(record->destroyTimer > 0.f) )
			{
				if ( world.isEmpty() )
					world = m_objects.getTable( "world" );
				world.getTable( record->name ).setNumber( "strength", 0.f );
			}
		}
	}
}

void GameLua::readBack( float* rollingVolumes )
{
	bool moving = false;
	bool awake = false;
	bool movingAtAll = false;
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin() ; it != m_objectRegistry.end() ; ++it )
	{
		RenderObjectData* record = it->value;
		b2Body* body = record->body;
		// Bodies asleep both last frame and now are skipped; one that just fell asleep is reported
		// once more with its final pose.
		if ( !record->wasAwake && !body->IsAwake() )
			continue;

		lua::LuaTable& table = record->table;
		const b2Vec2& v = body->GetLinearVelocity();
		const float speedSquared = v.x * v.x + v.y * v.y;
		const bool hasJoints = body->GetJointList() != nullptr;
		table.setNumber( "x", record->renderX );
		table.setNumber( "y", record->renderY );
		// frozen is only ever set to true here, never cleared, and only for bodies with mass.
		if ( body->GetMass() > 0.f && MotionRules::isFrozen(record->renderX, record->renderY, m_levelLimitMinX, m_levelLimitMaxX) )
			table.setBoolean( "frozen", true );
		movingAtAll = movingAtAll || MotionRules::isMovingAtAll( speedSquared, record->isProjectile, hasJoints );
		moving = moving || MotionRules::isMoving( speedSquared, body->GetAngularVelocity(), hasJoints );

		if ( record->isProjectile )
		{
			table.setNumber( "xVel", v.x );
			table.setNumber( "yVel", v.y );
			table.setNumber( "angle", record->renderAngle );
		}
		else if ( record->isCircle )
		{
			// Each rolling sound takes the loudest of the circles of its material: circles at 0.3
			// and 0.7 give it 0.7.
			float volume = MotionRules::rollingVolume( record->radius, body->GetMass(), body->GetAngularVelocity() );
			for ( int i = 0 ; i < ROLLING_SOUND_COUNT ; ++i )
				if ( ROLLING_SOUNDS[i].material == record->material && volume > rollingVolumes[i] )
					rollingVolumes[i] = volume;
		}
		awake = true;
	}
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin() ; it != m_objectRegistry.end() ; ++it )
		it->value->wasAwake = it->value->body->IsAwake();

	setBoolean( "hasMovingObjects", moving );
	setBoolean( "hasAwakeObjects", awake );
	setBoolean( "hasMovingObjectsZeroTolerance", movingAtAll );
}

void GameLua::readBackJoints()
{
	if ( m_joints.size() == 0 )
		return;
	lua::LuaTable joints = m_objects.getTable( "joints" );
	for ( int i = 0 ; i < m_joints.size() ; ++i )
	{
		const jointData& record = m_joints[i];
		// Joints given in body points are not written back; all others get both world anchors in
		// joints[name].
		if ( record.coordType == JointDescription::COORD_BODY_POINTS )
			continue;
		b2Vec2 a = record.joint->GetAnchorA();
		b2Vec2 b = record.joint->GetAnchorB();
		lua::LuaTable table = joints.getTable( record.name );
		table.setNumber( "x1", a.x );
		table.setNumber( "y1", a.y );
		table.setNumber( "x2", b.x );
		table.setNumber( "y2", b.y );
	}
}

void GameLua::playRollingSounds( const float* rollingVolumes )
{
	// Without an audio output there is nothing to play or stop; the registry
	// would refuse every call of every frame.
	if ( !m_resources || !m_resources->getAudioOutput() )
		return;
	for ( int i = 0 ; i < ROLLING_SOUND_COUNT ; ++i )
	{
		const char* clip = ROLLING_SOUNDS[i].clip;
		if ( rollingVolumes[i] > 0.f )
		{
			// A playing clip only has its volume changed, through the handle kept when it started;
			// otherwise it starts looping on ROLLING_TRACK and the new handle is kept.
			if ( m_resources->isAudioPlaying(clip) )
				m_resources->getAudioOutput()->setClipVolume( m_rollingClips[i], rollingVolumes[i] );
			else
				m_rollingClips[i] = m_resources->playAudio( clip, rollingVolumes[i], true, ROLLING_TRACK );
		}
		else
		{
			m_resources->stopAudio( clip );
		}
	}
}
