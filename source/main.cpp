// Smoke program that stands in for the game until it exists: it runs a small script
// through the engine's float-configured interpreter and drops a box onto the ground in a
// physics world for one second, printing what happens. No window, no sound.
#include <lua.h>
#include <lauxlib.h>
#include <lualib.h>
#include <box2d/box2d.h>
#include <cstdio>
#include <stdexcept>
#include <string>


namespace
{


const char* const SCRIPT =
	"local parts = {}\n"
	"for i, n in ipairs({ 1/3, 2^24 + 1, 10 % 3 }) do parts[i] = tostring(n) end\n"
	"return 'script numbers: ' .. table.concat(parts, ', ')\n";

int throwScriptError( lua_State* L )
{
	const char* message = lua_tostring( L, -1 );
	throw std::runtime_error( message ? message : "script error" );
}

std::string runScript( const char* source )
{
	lua_State* L = luaL_newstate();
	if ( !L )
		throw std::runtime_error( "out of memory creating the script interpreter" );
	lua_atpanic( L, throwScriptError );
	luaL_openlibs( L );
	std::string result;
	try
	{
		if ( luaL_loadstring( L, source ) != 0 )
			throwScriptError( L );
		lua_call( L, 0, 1 );
		result = lua_tostring( L, -1 );
	}
	catch ( ... )
	{
		lua_close( L );
		throw;
	}
	lua_close( L );
	return result;
}

b2Body* addBox( b2World& world, b2BodyType type, b2Vec2 position, b2Vec2 halfSize )
{
	b2BodyDef def;
	def.type = type;
	def.position = position;
	b2Body* body = world.CreateBody( &def );
	b2PolygonShape box;
	box.SetAsBox( halfSize.x, halfSize.y );
	body->CreateFixture( &box, 1.0f );
	return body;
}

// The game's world: y grows downwards, gravity 20, fixed steps of 1/30 s.
void dropBox()
{
	b2World world( b2Vec2( 0.0f, 20.0f ) );
	addBox( world, b2_staticBody, b2Vec2( 0.0f, 10.0f ), b2Vec2( 20.0f, 0.5f ) );
	b2Body* box = addBox( world, b2_dynamicBody, b2Vec2( 0.0f, 5.0f ), b2Vec2( 0.5f, 0.5f ) );
	const float step = 1.0f / 30.0f;
	for ( int frame = 1; frame <= 30; ++frame )
	{
		world.Step( step, 10, 10 );
		if ( frame % 10 == 0 )
			std::printf( "physics: t=%.2f s box at y=%.3f, %s\n", frame * step,
				box->GetPosition().y, box->IsAwake() ? "moving" : "asleep" );
	}
}


} // namespace


int main()
{
	try
	{
		std::printf( "qo smoke program: the game is not there yet\n" );
		std::printf( "%s\n", runScript( SCRIPT ).c_str() );
		dropBox();
		return 0;
	}
	catch ( const std::exception& e )
	{
		std::fprintf( stderr, "qo-game: %s\n", e.what() );
		return 1;
	}
}
