#ifndef _TESTS_SUPPORT_LEVELBUILDBED_H
#define _TESTS_SUPPORT_LEVELBUILDBED_H


#include "LevelCheckBed.h"
#include "PhysicsTestBed.h"
#include "StringText.h"
#include <box2d/box2d.h>
#include <lang/Throwable.h>
#include <lua/LuaSandbox.h>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>


/**
 * A level text as the game takes it: run in the sandbox, judged by the game's level check
 * (LevelCheckBed) and, when the check lets it through, built into a game object's physics
 * world as the demo's main script builds it (ground, blocks in name order, turned where the
 * level says, then the joints), so that its frames can be stepped and watched.
 */
class LevelBuildBed :
	public PhysicsTestBed
{
public:
	/** A step with more contacts than this many per body has pairs of blocks that do not touch. */
	static constexpr int FAR_MORE_CONTACTS_PER_BODY = 1000;

	LevelCheckBed	check;

	LevelBuildBed()
	{
		run( "_G.setmetatable(this, {__index = _G})" );
		bool opened = false;
		const std::string blocks = readFileBytes( std::string(QO_GAME_CONTENT) + "/scripts/blocks.lua", &opened );
		if ( !opened )
			throw std::runtime_error( "cannot read the game's script blocks.lua" );
		lua::LuaTable table( lua );
		lua->compile( blocks.data(), int(blocks.size()), "blocks.lua", &table );
		g->setTable( "blockTable", table );
	}

	/** The check's reason for refusing the text; empty when it accepts it. A text that does not run is refused. */
	std::string problem( const std::string& text, int instructionLimit = lua::LuaSandbox::DEFAULT_INSTRUCTION_LIMIT,
		size_t memoryLimit = lua::LuaSandbox::DEFAULT_MEMORY_LIMIT, int milliseconds = 120000 )
	{
		try
		{
			return check.problem( check.level(text, instructionLimit, memoryLimit, milliseconds) );
		}
		catch ( const lang::Throwable& e )
		{
			return "the text does not run: " + textOf( e.getMessage().format() );
		}
	}

	/**
	 * Builds the level of a text the check accepted; the error the game would report when
	 * the game object refuses part of it, "(no exception)" once it is built.
	 */
	std::string build( const std::string& text )
	{
		lua::LuaTable level( lua );
		lua::LuaSandbox( lua ).run( text.data(), int(text.size()), "level", &level );
		g->setTable( "loadedLevel", level );
		return error(
			"local data, blocks = loadedLevel, blockTable\n"
			"local function sortedKeys(t) local k = {} for n in pairs(t or {}) do k[#k + 1] = n end table.sort(k) return k end\n"
			"local g = blocks.ground\n"
			"for i = 0, g.pieces - 1 do\n"
			"  createBox('ground' .. i, '', g.left + (i + 0.5) * g.width, g.height / 2, g.width, g.height, 0,\n"
			"    g.friction, g.restitution, true, false, 0)\n"
			"end\n"
			"for _, name in ipairs(sortedKeys(data.world)) do\n"
			"  local o = data.world[name]\n"
			"  local def = blocks.definitions[o.definition]\n"
			"  local m = blocks.materials[def.material]\n"
			"  createBox(name, '', o.x, o.y, def.width, def.height, def.static and 0 or m.density, m.friction,\n"
			"    m.restitution, true, false, 1)\n"
			"  if o.angle and o.angle ~= 0 then setRotation(name, o.angle) end\n"
			"end\n"
			"for _, name in ipairs(sortedKeys(data.joints)) do\n"
			"  local j = data.joints[name]\n"
			"  j.name = j.name or name\n"
			"  createJoint(j)\n"
			"end\n"
			"setLevelLimits(-10, 0, 80, 0)\n"
			"setPhysicsEnabled(true)\n" );
	}

	/**
	 * Runs frames of the built level; what went wrong in the first frame that went wrong
	 * (far more contacts than bodies, or a body whose place or speed is no longer a finite
	 * number), else empty.
	 */
	std::string stepProblem( int frames )
	{
		b2World* world = g->world();
		for ( int frame = 1 ; frame <= frames ; ++frame )
		{
			g->update( 1.f / 60.f );
			std::ostringstream out;
			if ( world->GetContactCount() > FAR_MORE_CONTACTS_PER_BODY * world->GetBodyCount() )
				out << "frame " << frame << ": " << world->GetContactCount() << " contacts between " << world->GetBodyCount() << " bodies";
			for ( b2Body* body = world->GetBodyList() ; body && out.str().empty() ; body = body->GetNext() )
				if ( !finite(body->GetPosition()) || !std::isfinite(body->GetAngle()) || !finite(body->GetLinearVelocity())
						|| !std::isfinite(body->GetAngularVelocity()) )
					out << "frame " << frame << ": a body's place or speed is not a finite number";
			if ( !out.str().empty() )
				return out.str();
		}
		return "";
	}

private:
	static bool finite( const b2Vec2& v )	{return std::isfinite( v.x ) && std::isfinite( v.y );}
};


#endif // _TESTS_SUPPORT_LEVELBUILDBED_H
