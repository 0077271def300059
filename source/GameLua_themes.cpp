/*
 * Reads a named theme from the scripts' blockTable into background and foreground layer records,
 * keeps the sprites the scripts place on those layers, and draws the layers tiled across the
 * screen. One index covers both lists, background first, resolved by themeLayer for every sprite
 * and layer call. Each draw path tiles through tileLayer; drawGroundFill fills the screen below
 * the first foreground layer.
 */
#include "GameLua.h"
#include "GameDrawing.h"
#include "GameLuaRecords.h"
#include <game/Anchor.h>
#include <game/Resources.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/RenderState2D.h>
#include <lua/LuaTable.h>
#include <math.h>


// Themes, their layers and theme sprites.


namespace
{
	void readColour( const lua::LuaTable& colour, float* rgb )
	{
		rgb[0] = colour.getNumber( "r" );
		rgb[1] = colour.getNumber( "g" );
		rgb[2] = colour.getNumber( "b" );
	}

	/** The text at a row position; a number is taken as its text, anything else as "". */
	lang::String rowText( const lua::LuaTable& row, int position )
	{
		return row.getString( position );
	}

	float rowNumber( const lua::LuaTable& row, int position, float absent )
	{
		return row.isNumber( position ) ? row.getNumber( position ) : absent;
	}

	/** The first theme sprite of the name, or -1. */
	int findThemeSprite( const lang::Array<GameLua::ThemeSpriteData>& sprites, const lang::String& name )
	{
		for ( int i = 0; i < sprites.size(); ++i )
			if ( sprites[i].name == name )
				return i;
		return -1;
	}
}


GameLua::ThemeLayerData GameLua::readLayer( const lua::LuaTable& row, bool background )
{
	ThemeLayerData layer;
	// Row layout by position: 1 name, 2 sprite, 3 parallax and 4 scale, both defaulting to 1;
	// background rows add 5 repeat, default true, and 6 xOrigin, default 4.
	layer.name = rowText( row, 1 );
	layer.spriteName = rowText( row, 2 );
	layer.parallax = rowNumber( row, 3, 1.f );
	layer.scale = rowNumber( row, 4, 1.f );
	if ( m_resources )
	{
		layer.width = static_cast<float>( m_resources->getSpriteWidth(layer.spriteName) );
		layer.height = static_cast<float>( m_resources->getSpriteHeight(layer.spriteName) );
		layer.pivotX = static_cast<float>( m_resources->getSpritePivotX(layer.spriteName) );
		layer.pivotY = static_cast<float>( m_resources->getSpritePivotY(layer.spriteName) );
	}
	if ( background )
	{
		layer.repeat = row.isBoolean( 5 ) ? row.getBoolean( 5 ) : true;
		layer.xOrigin = rowNumber( row, 6, 4.f );
	}
	return layer;
}

void GameLua::setTheme( lang::String name )
{
	// blocks.lua is loaded only while blockTable is not yet a table, so later calls reuse it.
	if ( !isTable("blockTable") )
		loadLuaFile( getString("scriptPath") + "/blocks.lua", "blockTable" );
	const lua::LuaTable theme = getTable( "blockTable" ).getTable( "themes" ).getTable( name );

	readColour( theme.getTable("color"), m_themeColor );
	readColour( theme.getTable("groundColor"), m_groundColor );
	m_fgLayers.resize( 0 );
	m_bgLayers.resize( 0 );

	const lua::LuaTable bgRows = theme.getTable( "bgLayers" );
	// Rows are read from 1 up to the first position that is not a table; rows after a gap are
	// ignored.
	for ( int i = 1; bgRows.isTable(i); ++i )
		m_bgLayers.add( readLayer(bgRows.getTable(i), true) );
	const lua::LuaTable fgRows = theme.getTable( "fgLayers" );
	for ( int i = 1; fgRows.isTable(i); ++i )
		m_fgLayers.add( readLayer(fgRows.getTable(i), false) );
}

GameLua::ThemeLayerData* GameLua::themeLayer( float index )
{
	// Indices outside the theme's layers name nothing.
	const int background = m_bgLayers.size();
	const int all = background + m_fgLayers.size();
	if ( !(index > -1.f && index < static_cast<float>(all)) )
		return nullptr;
	// Truncation picks the layer: with 2 background and 3 foreground layers, 3.7 gives foreground
	// layer 1; -0.5 passes the check and gives layer 0.
	const int n = static_cast<int>( index );
	return n < background ? &m_bgLayers[n] : &m_fgLayers[n - background];
}

void GameLua::createThemeSprite( lang::String name, lang::String spriteName, float x, float y, float scaleX, float scaleY,
	float angle, float velocity, float layer )
{
	ThemeLayerData* target = themeLayer( layer );
	if ( !target )
		return;
	ThemeSpriteData sprite;
	// Without resources the sprite is kept with no image; the update and draw loops skip it.
	sprite.sprite = m_resources ? m_resources->getSprite( spriteName ) : nullptr;
	sprite.x = x;
	sprite.y = y;
	sprite.scaleX = scaleX;
	sprite.scaleY = scaleY;
	sprite.angle = angle;
	sprite.velocity = velocity;
	sprite.name = name;
	// Names may repeat; modify and remove act only on the first sprite of a name.
	target->sprites.add( sprite );
}

void GameLua::modifyThemeSprite( lang::String name, float x, float y, float scaleX, float scaleY, float angle, float layer )
{
	ThemeLayerData* target = themeLayer( layer );
	const int i = target ? findThemeSprite( target->sprites, name ) : -1;
	if ( i < 0 )
		return;
	ThemeSpriteData& sprite = target->sprites[i];
	sprite.x = x;
	sprite.y = y;
	sprite.scaleX = scaleX;
	sprite.scaleY = scaleY;
	sprite.angle = angle;
}

void GameLua::removeThemeSprite( lang::String name, float layer )
{
	ThemeLayerData* target = themeLayer( layer );
	const int i = target ? findThemeSprite( target->sprites, name ) : -1;
	if ( i >= 0 )
		target->sprites.remove( i );
}

void GameLua::updateThemeSprite( float dt )
{
	const float simulationScale = m_physicsSimulationScale;
	const float rightEdge = static_cast<float>( m_context->width() ) / m_minWorldScale;
	for ( ThemeLayerData& layer : m_bgLayers )
	{
		for ( ThemeSpriteData& s : layer.sprites )
		{
			if ( s.velocity == 0.f || !s.sprite )
				continue;
			const float pivotX = static_cast<float>( s.sprite->getPivotX() );
			// The screen x from before this frame's move, so each wrap is decided on the previous
			// position.
			const float e = simulationScale * s.x - pivotX * s.scaleX;
			s.x = s.x + dt * s.velocity;

			// Until the scripts give a minimum world scale the wrap range has no right
			// end: the sprite drifts on rather than being sent to infinity.
			const float rightLimit = rightEdge + layer.xOrigin;
			const float leftLimit = layer.xOrigin - 0.5f * layer.width * layer.scale
				- 1.1f * s.scaleX * static_cast<float>( s.sprite->getWidth() );
			if ( !isfinite(rightLimit) || simulationScale == 0.f )
				continue;
			// Wraps only in the direction of travel, solving e = simulationScale * x - pivotX *
			// scaleX for x so the screen x lands on the opposite limit.
			if ( e < leftLimit && s.velocity < 0.f )
				s.x = (pivotX * s.scaleX + rightLimit) / simulationScale;
			else if ( e > rightLimit && s.velocity > 0.f )
				s.x = (pivotX * s.scaleX + leftLimit) / simulationScale;
		}
	}
}

void GameLua::setBGColorFromTheme()
{
	// Packs three colour bytes as 0xRRGGBB: bytes 255, 128 and 0 give 0xFF8000.
	m_bgColor = static_cast<int>( (colourByte(m_themeColor[0]) << 16) | (colourByte(m_themeColor[1]) << 8) | colourByte(m_themeColor[2]) );
}

bool GameLua::tileLayer( const ThemeLayerData& layer, double phase, bool keepFraction )
{
	const float w = layer.width;
	const float k = layer.scale;
	const float ws = m_sceneWorldScale;
	// The tiles advance by the sprite's width on a screen scaled by k and the world
	// scale: without a positive step on the screen the row would never end.
	const float step = w * k * ws;
	// Callers check m_resources first. A zero or infinite step, a non-positive scale, or a NaN
	// phase such as fmod by a zero width draws nothing and returns false.
	if ( !(step > 0.f) || !isfinite(step) || !(k > 0.f) || !(ws > 0.f) || !isfinite(phase) )
		return false;

	gr::RenderState2D& rs = m_context->getRenderState2D();
	rs.scale.x = ws * k;
	rs.scale.y = ws * k;
	rs.translation.y = -m_cameraTop / k;
	// Width 100, scale 2 and phase 51 give start -125.5, first -125 and, with keepFraction, a
	// translation of -0.5; on an 800-wide screen at world scale 1 with pivot 0, end is 400, so six
	// tiles are drawn.
	const float start = -(w * k + static_cast<float>(phase)) / k;
	const float first = truncf( start );
	rs.translation.x = keepFraction ? start - first : 0.f;
	const float end = static_cast<float>( m_context->width() ) / (k * ws) + layer.pivotX;
	for ( float x = first; x < end; x += w )
		m_resources->drawSprite( layer.spriteName, x, 0.f, pivotAnchor() );
	return true;
}

void GameLua::drawThemeSprites( const ThemeLayerData& layer, float horizontalFactor )
{
	gr::RenderState2D& rs = m_context->getRenderState2D();
	const float ws = m_sceneWorldScale;
	const float simulationScale = m_physicsSimulationScale;
	for ( const ThemeSpriteData& s : layer.sprites )
	{
		// A sprite that is not loaded or is scaled to nothing shows nothing.
		if ( !s.sprite || s.scaleX == 0.f || s.scaleY == 0.f )
			continue;
		rs.scale.x = s.scaleX * ws;
		rs.scale.y = s.scaleY * ws;
		// horizontalFactor is the layer's parallax from drawBackground and 1 from drawLayer; the
		// offset is divided by the sprite scale set just above.
		rs.translation.x = -m_cameraLeft * horizontalFactor / s.scaleX;
		rs.translation.y = -m_cameraTop / s.scaleY;
		rs.pivot.x = static_cast<float>( s.sprite->getPivotX() );
		rs.pivot.y = static_cast<float>( s.sprite->getPivotY() );
		rs.rotationAngle = s.angle;
		rs.r00 = cosf( s.angle );
		rs.r01 = sinf( s.angle );
		rs.r10 = -sinf( s.angle );
		rs.r11 = cosf( s.angle );
		s.sprite->draw( m_context, simulationScale * s.x / s.scaleX, simulationScale * s.y / s.scaleY, pivotAnchor() );
	}
}

void GameLua::drawBackground()
{
	setBGColorFromTheme();
	if ( !m_resources )
		return;
	gr::RenderState2D& rs = m_context->getRenderState2D();
	rs.translation.x = -m_cameraLeft;
	rs.translation.y = -m_cameraTop;
	for ( const ThemeLayerData& layer : m_bgLayers )
	{
		setNoRotation( rs );
		const float k = layer.scale;
		if ( layer.repeat )
		{
			// Only the offset within one scaled tile matters: parallax 0.5, camera 500 and a tile
			// of 200 give a phase of 50.
			tileLayer( layer, fmod(double(m_cameraLeft * layer.parallax), double(layer.width * k)), true );
		}
		else if ( k != 0.f )
		{
			rs.scale.x = m_sceneWorldScale * k;
			rs.scale.y = m_sceneWorldScale * k;
			rs.translation.x = layer.xOrigin - truncf( layer.xOrigin );
			rs.translation.y = -m_cameraTop / k;
			m_resources->drawSprite( layer.spriteName, layer.xOrigin - m_cameraLeft * layer.parallax / k, 0.f, pivotAnchor() );
		}
		drawThemeSprites( layer, layer.parallax );
	}
}

void GameLua::drawGroundFill()
{
	const ThemeLayerData& first = m_fgLayers[0];
	// Needs at least one foreground layer, which both callers ensure. The ground line is the first
	// foreground layer's height below its pivot, in whole units; the fill runs from that screen
	// row past the bottom, with 0 to 255 colours scaled to 0 to 1.
	const int g = static_cast<int>( first.height - first.pivotY );
	const float y0 = truncf( (static_cast<float>(g) * first.scale - m_cameraTop) * m_sceneWorldScale );
	const float toFraction = 1.f / 255.f;
	drawRect( m_groundColor[0] * toFraction, m_groundColor[1] * toFraction, m_groundColor[2] * toFraction, 1.f,
		0.f, y0, static_cast<float>(m_context->width()), static_cast<float>(m_context->height() + 1), false );
}

void GameLua::drawLayer( float index )
{
	const ThemeLayerData* layer = themeLayer( index );
	if ( !layer || !m_resources )
		return;
	const int n = static_cast<int>( index );
	gr::RenderState2D& rs = m_context->getRenderState2D();
	// Background indices tile without parallax in whole-unit steps; foreground indices first fill
	// the ground, then tile with parallax and the fraction kept.
	if ( n < m_bgLayers.size() )
	{
		setBGColorFromTheme();
		setNoRotation( rs );
		tileLayer( *layer, fmod(double(m_cameraLeft), double(layer->width * layer->scale)), false );
	}
	else
	{
		drawGroundFill();
		tileLayer( *layer, fmod(double(m_cameraLeft * layer->parallax), double(layer->width * layer->scale)), true );
	}
	drawThemeSprites( *layer, 1.f );
}

void GameLua::drawForegroundNative()
{
	// Without foreground layers there is no ground line to fill from.
	if ( m_fgLayers.size() == 0 || !m_resources )
		return;
	drawGroundFill();
	for ( const ThemeLayerData& layer : m_fgLayers )
		tileLayer( layer, fmod(double(m_cameraLeft * layer.parallax), double(layer.width * layer.scale)), true );
}
