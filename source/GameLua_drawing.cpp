/*
 * Gives the scripts' game object its camera, world scale and drawing calls, and draws the scene.
 * drawGame sets the context's shared 2D render state to the world scale and the negated camera
 * corner. It then walks the object registry four times: static objects, moving bodies, projectiles
 * and late objects after the trajectories, and objects above FRONT_Z. Particles are drawn last.
 * rotatedDraw and turnState write rotation and pivot into that same state and leave them there, so
 * each draw starts from what the previous one set. createPresentation makes the masked images and
 * particle system that drawing and the particle calls use.
 */
#include "GameLua.h"
#include "GameApp.h"
#include "GameDrawing.h"
#include "GameLuaRecords.h"
#include "MaskedImage.h"
#include "Particles.h"
#include <box2d/box2d.h>
#include <game/Anchor.h>
#include <game/Resources.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <gr/Texture.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <math.h>


// Camera, world scale, scene drawing and the drawing primitives.


namespace
{
	/** Objects drawn in front of the scene have a z-order above this. */
	const int	FRONT_Z = 4;

	// Packs the four channel bytes into one word, with alpha in the top byte, then red, green and
	// blue down to the lowest byte.
	unsigned colourWord( float red, float green, float blue, float alpha )
	{
		return (colourByte(alpha) << 24) | (colourByte(red) << 16) | (colourByte(green) << 8) | colourByte(blue);
	}

	// Cuts toward zero, so 2.9 becomes 2 and -1.7 becomes -1.
	int truncated( float value )
	{
		return static_cast<int>( value );
	}

	// The angle is in radians, as cosf and sinf take it; an angle of 0 gives r00 = r11 = 1 and r01
	// = r10 = 0, the unrotated matrix.
	void turnState( gr::RenderState2D& rs, float angle )
	{
		rs.rotationAngle = angle;
		rs.r00 = cosf( angle );
		rs.r01 = sinf( angle );
		rs.r10 = -sinf( angle );
		rs.r11 = cosf( angle );
	}
}


// The particle system is given the scripts' Lua state, this object and the resources present at
// this call.
void GameLua::createPresentation()
{
	m_maskedImages = new MaskedImage( m_context );
	m_particles = new Particles( luaState(), this, m_resources );
	m_particles->setSoftLimit( 40.f, 0.5f );
	m_particles->setHardLimit( 125.f );
}

void GameLua::setBGColor( float red, float green, float blue )
{
	// The colour is stored as red, green and blue bytes with no alpha byte, so the top byte stays
	// zero.
	m_bgColor = static_cast<int>( (colourByte(red) << 16) | (colourByte(green) << 8) | colourByte(blue) );
}

void GameLua::enableSmoothZooming( bool enabled )
{
	// When the application object is not a GameApp, the call does nothing.
	if ( GameApp* app = dynamic_cast<GameApp*>(m_app) )
		app->setSmoothZooming( enabled );
}

void GameLua::setTopLeft( float x, float y )
{
	m_cameraLeft = x;
	m_cameraTop = y;
}

void GameLua::setMaxWorldScale( float scale )
{
	if ( GameApp* app = dynamic_cast<GameApp*>(m_app) )
		app->setMaxWorldScale( scale );
}

void GameLua::setWorldScale( float scale )
{
	// drawGame reads this value on every frame. minWorldScale is taken from the scripts only when
	// it is a number there; otherwise the earlier minimum stays.
	m_sceneWorldScale = scale;
	if ( isNumber("minWorldScale") )
		m_minWorldScale = getNumber( "minWorldScale" );
	// The zoom of the application object starts again from the scale the scripts set.
	if ( GameApp* app = dynamic_cast<GameApp*>(m_app) )
	{
		app->setWorldScale( scale );
		app->setZoomReferenceScale( scale );
	}
}

void GameLua::setLevelLimits( float minX, float, float maxX, float )
{
	// Both y limits are ignored. The x limits are cut toward zero, so minX -10.6 becomes -10.
	setLevelLimitsX( truncated(minX), truncated(maxX) );
}

void GameLua::installDefaultRenderState()
{
	// Resets translation, scale, rotation and pivot together, dropping whatever setRenderState or
	// drawGame left in the shared state.
	m_context->getRenderState2D() = gr::RenderState2D();
}

void GameLua::drawRect( float red, float green, float blue, float alpha, float x1, float y1, float x2, float y2, bool keepState )
{
	// With keepState the rectangle is drawn through the transform a script set with
	// setRenderState.
	if ( !keepState )
		installDefaultRenderState();
	// Width and height are cut after subtracting: x1 1.5 and x2 4.2 give x 1 and width 2.
	m_context->fillRect2D( colourWord(red * 255.f, green * 255.f, blue * 255.f, alpha * 255.f),
		truncated(x1), truncated(y1), truncated(x2 - x1), truncated(y2 - y1) );
}

// The fifth argument is ignored, and every edge is one pixel wide. Unlike drawRect, the render
// state is not reset, so the lines go through the current transform.
void GameLua::drawRectLines( float x1, float y1, float x2, float y2, float, float red, float green, float blue, float alpha )
{
	const unsigned colour = colourWord( red * 255.f, green * 255.f, blue * 255.f, alpha * 255.f );
	const int left = truncated( x1 ), top = truncated( y1 ), right = truncated( x2 ), bottom = truncated( y2 );
	m_context->drawLine2D( colour, left, top, right, top, 1 );
	m_context->drawLine2D( colour, left, top, left, bottom, 1 );
	m_context->drawLine2D( colour, right, top, right, bottom, 1 );
	m_context->drawLine2D( colour, left, bottom, right, bottom, 1 );
}

// The width is cut toward zero, so a width of 0.8 reaches drawLine2D as 0.
void GameLua::drawLine2D( float x0, float y0, float x1, float y1, float width, float red, float green, float blue, float alpha )
{
	m_context->drawLine2D( colourWord(red, green, blue, alpha),
		truncated(x0), truncated(y0), truncated(x1), truncated(y1), truncated(width) );
}

void GameLua::drawTexturedRect( lang::String spriteName, float x1, float y1, float x2, float y2, bool )
{
	// The state is reset even when nothing is drawn. The call returns without drawing when there
	// are no resources, sprite, sheet, image or texture.
	installDefaultRenderState();
	game::Sprite* sprite = m_resources ? m_resources->getSprite( spriteName ) : nullptr;
	if ( !sprite || !sprite->getSheet() )
		return;
	gr::Image* image = sprite->getSheet()->getImage();
	gr::Texture* texture = image ? image->getTexture() : nullptr;
	if ( !texture )
		return;
	// The mapping holds the texture's size and the camera corner less the sprite's place in its
	// sheet; for example, camera left 100 and sheet x 32 give 68.
	const math::float4 mapping( static_cast<float>(texture->width()), static_cast<float>(texture->height()),
		m_cameraLeft - static_cast<float>(sprite->getPositionInSheetX()),
		m_cameraTop - static_cast<float>(sprite->getPositionInSheetY()) );
	m_context->texturizeRect2D( image, mapping, truncated(x1), truncated(y1), truncated(x2 - x1), truncated(y2 - y1) );
}

// Lua entry point, returning no results. Arguments are read in groups and a field is only written
// when its whole group is present. With three arguments only the translation changes; with six,
// translation, scale and angle change but not the pivot. Unwritten fields keep their earlier
// values.
int GameLua::setRenderState( lua::LuaState* lua )
{
	const int n = lua->top();
	gr::RenderState2D& rs = m_context->getRenderState2D();
	if ( n >= 2 )
	{
		rs.translation.x = lua->toNumber( 1 );
		rs.translation.y = lua->toNumber( 2 );
	}
	if ( n >= 4 )
	{
		rs.scale.x = lua->toNumber( 3 );
		rs.scale.y = lua->toNumber( 4 );
	}
	if ( n >= 5 )
		turnState( rs, lua->toNumber(5) );
	if ( n >= 7 )
	{
		rs.pivot.x = lua->toNumber( 6 );
		rs.pivot.y = lua->toNumber( 7 );
	}
	return 0;
}

// The object must have a sprite, which every caller checks. The rotation and pivot stay in the
// shared state after the draw.
void GameLua::rotatedDraw( RenderObjectData* object, float x, float y )
{
	gr::RenderState2D& rs = m_context->getRenderState2D();
	turnState( rs, object->renderAngle );
	rs.pivot.x = static_cast<float>( object->sprite->getPivotX() );
	rs.pivot.y = static_cast<float>( object->sprite->getPivotY() );
	object->sprite->draw( m_context, x, y, pivotAnchor() );
}

void GameLua::drawGame()
{
	// Object positions are multiplied by this factor to turn physics units into scene units.
	const float units = SCENE_UNITS_PER_PHYSICS_UNIT;
	gr::RenderState2D& rs = m_context->getRenderState2D();
	rs.scale.x = m_sceneWorldScale;
	rs.scale.y = m_sceneWorldScale;
	rs.translation.x = -m_cameraLeft;
	rs.translation.y = -m_cameraTop;

	// Static objects; those that carry a texture go to the masked images.
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin(); it != m_objectRegistry.end(); ++it )
	{
		RenderObjectData* o = it->value;
		// The first pass keeps objects with a sprite that have no body or a body of zero mass.
		// zOrder is cut before the test, so 4.9 counts as 4 and is not in front.
		if ( !o->sprite || (o->body && o->body->GetMass() != 0.f) || truncated(o->zOrder) > FRONT_Z )
			continue;
		if ( o->texture )
		{
			// The rotation and pivot go into the shared state before the object is handed to the
			// masked images.
			turnState( rs, o->renderAngle );
			rs.pivot.x = static_cast<float>( o->sprite->getPivotX() );
			rs.pivot.y = static_cast<float>( o->sprite->getPivotY() );
			m_maskedImages->add( units * o->renderX, units * o->renderY, o->texture, o->sprite );
		}
		else
		{
			rotatedDraw( o, units * o->renderX, units * o->renderY );
		}
	}
	// One render after the loop draws every textured object added above.
	m_maskedImages->render();

	// Moving objects.
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin(); it != m_objectRegistry.end(); ++it )
	{
		RenderObjectData* o = it->value;
		// The second pass keeps only bodies with nonzero mass that are neither projectiles nor
		// marked to be drawn late.
		if ( !o->sprite || o->isProjectile || !o->body || o->body->GetMass() == 0.f || o->drawsLate || truncated(o->zOrder) > FRONT_Z )
			continue;
		rotatedDraw( o, units * o->renderX, units * o->renderY );
	}

	// The last object's rotation is still in the shared state here; it is cleared before the
	// trajectories are drawn.
	setNoRotation( rs );
	drawTrajectories();

	// Projectiles and objects asked to be drawn late.
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin(); it != m_objectRegistry.end(); ++it )
	{
		RenderObjectData* o = it->value;
		// The third pass takes projectiles and late objects whatever their body, so they are drawn
		// over the trajectories.
		if ( !o->sprite || !(o->isProjectile || o->drawsLate) || truncated(o->zOrder) > FRONT_Z )
			continue;
		rotatedDraw( o, units * o->renderX, units * o->renderY );
	}

	// Objects in front of the scene.
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin(); it != m_objectRegistry.end(); ++it )
	{
		RenderObjectData* o = it->value;
		// The fourth pass takes every object whose cut zOrder is 5 or more, in registry order.
		if ( !o->sprite || truncated(o->zOrder) <= FRONT_Z )
			continue;
		if ( o->isDoubleSize )
		{
			// Half the translation at twice the scale puts the pivot where a normal
			// drawing would, with the sprite at twice its size.
			rs.translation.x = -m_cameraLeft * 0.5f;
			rs.translation.y = -m_cameraTop * 0.5f;
			rs.scale.x = 2.f * m_sceneWorldScale;
			rs.scale.y = 2.f * m_sceneWorldScale;
			// For example, with camera left 200 and scene x 300, (150 − 100) × 2 = 100, the same
			// as (300 − 200) × 1, before the world scale is applied.
			rotatedDraw( o, 0.5f * units * o->renderX, 0.5f * units * o->renderY );
			// The normal transform is put back so that the next objects in front are drawn at
			// normal size.
			rs.translation.x = -m_cameraLeft;
			rs.translation.y = -m_cameraTop;
			rs.scale.x = m_sceneWorldScale;
			rs.scale.y = m_sceneWorldScale;
		}
		else
		{
			rotatedDraw( o, units * o->renderX, units * o->renderY );
		}
	}

	// This true flag matches the set that advanceParticles updates while physics runs;
	// drawParticles draws the set passed false.
	m_particles->draw( m_context, true );
}

void GameLua::advanceParticles( float dt )
{
	// Both sets can advance in the same frame when physics and menu particles are on together.
	if ( m_physicsEnabled )
		m_particles->update( dt, true );
	if ( menuParticlesEnabled() )
		m_particles->update( dt, false );
}

bool GameLua::menuParticlesEnabled()
{
	// Any value but nil and false switches them on, as a script's condition would.
	lua::LuaState* lua = luaState();
	// Restoring the stack on every return removes the value that pushMember leaves.
	lua::LuaStackRestore restore( lua );
	pushMember( "enableMenuParticles" );
	const lua::LuaState::Type type = lua->type( -1 );
	if ( type == lua::LuaState::NIL )
		return false;
	// A number or a string also turns them on; only a boolean false, or nil, turns them off.
	return type != lua::LuaState::BOOLEAN || lua->toBoolean( -1 );
}

void GameLua::drawParticles()
{
	m_particles->draw( m_context, false );
}

void GameLua::clearParticles()
{
	m_particles->clearAll();
}
