#ifndef _TESTS_SUPPORT_PHYSICSTESTBED_H
#define _TESTS_SUPPORT_PHYSICSTESTBED_H


#include "ErrorText.h"
#include "GameTestBed.h"
#include <GameLuaRecords.h>
#include <lua/LuaException.h>
#include <string>


/**
 * A game object whose scripts have the tables and functions the physics needs:
 * objects.world and objects.joints, "removeBlocks" and "update" that count their
 * calls, collision handlers that log their arguments, and the damage tables.
 */
class PhysicsTestBed :
	public GameTestBed
{
public:
	GameLua*	g;

	PhysicsTestBed()
	{
		g = make();
		run( "objects.world = {}; objects.joints = {}\n"
			"removeBlocksCalls = 0; updateCalls = 0; collisions = {}\n"
			"function removeBlocks() removeBlocksCalls = removeBlocksCalls + 1 end\n"
			"function update(dt1, dt2) updateCalls = updateCalls + 1; lastDt = dt1 end\n"
			"function projectileCollision(p, o, impact, damage)\n"
			"  collisions[#collisions + 1] = {kind = 'projectile', a = p, b = o, impact = impact, damage = damage} end\n"
			"function blockCollision(a, b, impact, hit)\n"
			"  collisions[#collisions + 1] = {kind = 'block', a = a, b = b, impact = impact, hit = hit} end\n"
			"blockTable = {damageFactors = {}}; scoreTable = {blocks = {score = 100}}\n" );
	}

	/** The script error a text raises, or "(no exception)". */
	std::string	error( const std::string& text )
	{
		return thrownMessage<lua::LuaException>( [&]() {run( text.c_str() );} );
	}

	lua::LuaTable	object( const char* name )
	{
		return g->getTable( "objects" ).getTable( "world" ).getTable( name );
	}

	lua::LuaTable	joint( const char* name )
	{
		return g->getTable( "objects" ).getTable( "joints" ).getTable( name );
	}

	GameLua::RenderObjectData*	record( const char* name )
	{
		GameLua::RenderObjectData** found = g->objectRegistry().get( name );
		return found ? *found : nullptr;
	}

	float	number( const char* name )		{return g->getNumber( name );}
};


#endif // _TESTS_SUPPORT_PHYSICSTESTBED_H
