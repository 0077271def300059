// The game's own level check, run by the content build on every level it packs, so that a
// level the game would refuse stops the build instead of failing in the player's game.
//
//   qo-levelcheck CONTENT_FOLDER LEVEL...
//
// LEVEL is a level's file in CONTENT_FOLDER, e.g. levels/level1.lua. Each level is read as
// the game reads it: its text runs in the engine's sandbox, with the game's limits, and a
// table of its own as the environment; that table goes with the block definitions of
// scripts/blocks.lua and the particle effects of scripts/particles.lua to levelProblem of
// scripts/levelcheck.lua, loaded as the game loads it. A level the game would not build is
// told on one line of standard error, "LEVEL cannot be built: REASON" (or "cannot be read",
// when the sandbox refuses its text), and makes the exit status 1.
// When the check also has levelAdvice( level, blocks ), each text it gives for a level
// that passes is told as "LEVEL: warning: TEXT"; advice stops no build.
#include <io/std/FileInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lua/LuaSandbox.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <stdio.h>
#include <memory>
#include <string>
#include <vector>


namespace
{


/** The first line of an error: the call stack after it tells the level's author nothing. */
std::string firstLine( const lang::Throwable& e )
{
	const std::string text = e.getMessage().format().c_str();
	return text.substr( 0, text.find('\n') );
}

/**
 * A reading error as the author needs it: the interpreter names the level's text as a
 * chunk, [string "levels/level1.lua"]:3:, where the line already names the file.
 */
std::string readingProblem( const lang::Throwable& e, const std::string& name )
{
	std::string text = firstLine( e );
	const std::string chunk = "[string \"" + name + "\"]:";
	for ( size_t at = text.find(chunk) ; at != std::string::npos ; at = text.find(chunk, at) )
		text.replace( at, chunk.size(), "line " );
	return text;
}

/** Describes the value on top of the stack as the game's tostring would, for a text or a number. */
std::string textOnTop( lua_State* lua )
{
	const int type = lua_type( lua, -1 );
	if ( type == LUA_TSTRING || type == LUA_TNUMBER )
	{
		lua_pushvalue( lua, -1 );
		std::string text = lua_tostring( lua, -1 );
		lua_pop( lua, 1 );
		return text;
	}
	return lua_typename( lua, type );
}

/** The scripts the game checks a level with, loaded into tables as the game loads them. */
class LevelCheck
{
public:
	explicit LevelCheck( const std::string& content ) :
		m_blocks( &m_lua ),
		m_particles( &m_lua ),
		m_check( &m_lua )
	{
		io::FileInputStream blocks( (content + "/scripts/blocks.lua").c_str() );
		m_blocks.read( &blocks );
		readParticles( content + "/scripts/particles.lua" );
		// the game's level check sees the interpreter's globals under "_G", and itself as "this"
		m_check.setTable( "this", m_check );
		m_check.setTable( "_G", m_lua.globals() );
		io::FileInputStream check( (content + "/scripts/levelcheck.lua").c_str() );
		m_check.read( &check );
	}

	/**
	 * The level's table, filled by its text as the game's sandbox fills it, with the game's
	 * limits: the time they give is the thread's processor time, which a busy machine does
	 * not spend, and a text that compiles or runs for longer is one the game refuses too.
	 */
	lua::LuaTable level( const std::string& path, const std::string& name )
	{
		io::FileInputStream in( path.c_str() );
		lua::LuaTable table( &m_lua );
		lua::LuaSandbox( &m_lua ).run( &in, in.available(), name.c_str(), &table );
		return table;
	}

	/** Why the game would not build the level, or an empty text. */
	std::string problem( const lua::LuaTable& level )
	{
		lua_State* lua = m_lua.handle();
		lua::LuaStackRestore restore( lua );
		if ( !pushFunction("levelProblem") )
			return "the game's level check has no levelProblem";
		pushArguments( level );
		m_lua.call( 3, 1 );
		return lua_isnil( lua, -1 ) ? std::string() : textOnTop( lua );
	}

	/** The texts of the check's advice on the level; none when it gives no advice. */
	std::vector<std::string> advice( const lua::LuaTable& level )
	{
		lua_State* lua = m_lua.handle();
		lua::LuaStackRestore restore( lua );
		std::vector<std::string> texts;
		if ( !pushFunction("levelAdvice") )
			return texts;
		pushArguments( level );
		m_lua.call( 3, 1 );
		if ( lua_type(lua, -1) != LUA_TTABLE )
			return texts;
		for ( int i = 1 ; ; ++i )
		{
			lua_rawgeti( lua, -1, i );
			if ( lua_isnil(lua, -1) )
				break;
			texts.push_back( textOnTop(lua) );
			lua_pop( lua, 1 );
		}
		return texts;
	}

private:
	lua::LuaState	m_lua;
	lua::LuaTable	m_blocks;
	lua::LuaTable	m_particles;
	lua::LuaTable	m_check;

	/** The game starts without its particle effects when their file is missing: then it has none. */
	void readParticles( const std::string& path )
	{
		std::unique_ptr<io::FileInputStream> in;
		try
		{
			in.reset( new io::FileInputStream(path.c_str()) );
		}
		catch ( const io::IOException& )
		{
			return;
		}
		m_particles.read( in.get() );
	}

	/** Pushes the check's function of the name; false, with nothing pushed, when it has none. */
	bool pushFunction( const char* name )
	{
		m_check.pushMember( name );
		if ( lua_isfunction(m_lua.handle(), -1) )
			return true;
		lua_pop( m_lua.handle(), 1 );
		return false;
	}

	void pushArguments( const lua::LuaTable& level )
	{
		lua_State* lua = m_lua.handle();
		lua::LuaState::pushTable( lua, &level );
		lua::LuaState::pushTable( lua, &m_blocks );
		lua::LuaState::pushTable( lua, &m_particles );
		lua_getfield( lua, -1, "particles" );
		lua_remove( lua, -2 );
	}
};

/** Checks one level and tells what is wrong with it; false when the game would not build it. */
bool checkLevel( LevelCheck* check, const std::string& content, const std::string& name )
{
	lua::LuaTable level;
	try
	{
		level = check->level( content + "/" + name, name );
	}
	catch ( const lang::Throwable& e )
	{
		fprintf( stderr, "%s cannot be read: %s\n", name.c_str(), readingProblem(e, name).c_str() );
		return false;
	}
	std::string problem;
	try
	{
		problem = check->problem( level );
	}
	catch ( const lang::Throwable& e )
	{
		problem = firstLine( e );
	}
	if ( !problem.empty() )
	{
		fprintf( stderr, "%s cannot be built: %s\n", name.c_str(), problem.c_str() );
		return false;
	}
	try
	{
		for ( const std::string& text : check->advice(level) )
			fprintf( stderr, "%s: warning: %s\n", name.c_str(), text.c_str() );
	}
	catch ( const lang::Throwable& e )
	{
		fprintf( stderr, "%s: warning: the level check's advice failed: %s\n", name.c_str(), firstLine(e).c_str() );
	}
	return true;
}


} // namespace


int main( int argc, char* argv[] )
{
	if ( argc < 2 )
	{
		fprintf( stderr, "usage: qo-levelcheck CONTENT_FOLDER LEVEL...\n" );
		return 2;
	}
	const std::string content = argv[1];
	try
	{
		LevelCheck check( content );
		bool passed = true;
		for ( int i = 2 ; i < argc ; ++i )
			passed = checkLevel( &check, content, argv[i] ) && passed;
		return passed ? 0 : 1;
	}
	catch ( const lang::Throwable& e )
	{
		fprintf( stderr, "the game's level check in %s/scripts did not load: %s\n", content.c_str(), firstLine(e).c_str() );
		return 1;
	}
}
