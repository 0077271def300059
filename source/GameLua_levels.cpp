#include "GameLua.h"
#include "ContentFile.h"
#include "Particles.h"
#include "RollingSound.h"
#include <io/ByteArrayOutputStream.h>
#include <io/PathName.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/FileInputStream.h>
#include <io/std/FileOutputStream.h>
#include <lang/MutexLock.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lua/LuaSandbox.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <memory>
#include <stdio.h>


// Levels: loading, level-editor files and saving.


namespace
{


/** Rolling-sound slots that a level load silences; the snowball's (the last) keeps its clip. */
const int LEVEL_ROLLING_SOUNDS = ROLLING_SOUND_COUNT - 1;

/** A level starts with the particle limits of start-up. */
const float PARTICLE_SOFT_LIMIT = 40.f;
const float PARTICLE_SOFT_FACTOR = 0.5f;
const float PARTICLE_HARD_LIMIT = 125.f;

/** The level-editor file's entries taken from objects, in the order they are taken. */
enum EntryKind {STRING_OR_NUMBER, TABLE, NUMBER, BOOLEAN};

struct LevelEntry
{
	const char*	from;
	const char*	to;
	EntryKind	kind;
};

const LevelEntry LEVEL_ENTRIES[] =
{
	{"theme", "theme", STRING_OR_NUMBER},
	{"projectileCameraData", "projectileCameraData", TABLE},
	{"levelWeather", "weather", TABLE},
	{"castleCameraData", "castleCameraData", TABLE},
	{"physicsToWorld", "physicsToWorld", NUMBER},
	{"joints", "joints", TABLE},
	{"counts", "counts", TABLE},
	{"doNotWaitForMovingObjects", "doNotWaitForMovingObjects", BOOLEAN},
	{"themeSprites", "themeSprites", TABLE},
	{"worldGravity", "worldGravity", NUMBER},
};

const char* const OBJECT_NUMBERS[] = {"angle", "x", "y"};
const char* const OBJECT_STRINGS[] = {"name", "definition"};
const char* const OBJECT_OPTIONAL_NUMBERS[] = {"strength", "owner", "startNumber"};

/** Reads t[key] and leaves the stack as it was. */
class Member
{
public:
	Member( const lua::LuaTable& table, const char* key ) :
		m_lua( table.luaState()->handle() ),
		m_restore( m_lua )
	{
		table.pushMember( key );
	}

	int		type() const			{return lua_type( m_lua, -1 );}
	bool	isNumeric() const		{return lua_isnumber( m_lua, -1 ) != 0;}
	float	number() const			{return static_cast<float>( lua_tonumber(m_lua, -1) );}
	bool	boolean() const			{return lua_toboolean( m_lua, -1 ) != 0;}

	/** A string's bytes or a number's text; the value on the stack is not changed. */
	lang::String text() const
	{
		lua_pushvalue( m_lua, -1 );
		lang::String result( lua_tostring(m_lua, -1) );
		lua_pop( m_lua, 1 );
		return result;
	}

private:
	lua_State*				m_lua;
	lua::LuaStackRestore	m_restore;
};

lang::Array<char> charsOf( const lang::Array<unsigned char>& bytes )
{
	lang::Array<char> chars;
	chars.resize( bytes.size() );
	for ( int i = 0; i < bytes.size(); ++i )
		chars[i] = static_cast<char>( bytes[i] );
	return chars;
}

lua::LuaTable editorObject( const lua::LuaTable& object )
{
	lua::LuaTable saved( object.luaState() );
	for ( const char* key : OBJECT_NUMBERS )
	{
		Member value( object, key );
		saved.setNumber( key, value.isNumeric() ? value.number() : 0.f );
	}
	for ( const char* key : OBJECT_STRINGS )
	{
		Member value( object, key );
		bool isText = value.type() == LUA_TSTRING || value.type() == LUA_TNUMBER;
		saved.setString( key, isText ? value.text() : lang::String() );
	}
	for ( const char* key : OBJECT_OPTIONAL_NUMBERS )
	{
		Member value( object, key );
		if ( value.isNumeric() )
			saved.setNumber( key, value.number() );
	}
	return saved;
}


} // namespace


int GameLua::loadStatus()
{
	lang::MutexLock lock( m_downloadLock );
	return m_loadStatus;
}

lang::Array<char> GameLua::levelText()
{
	lang::MutexLock lock( m_downloadLock );
	return m_levelText;
}

void GameLua::loadLevel( lang::String )
{
	try
	{
		for ( int i = 0; i < LEVEL_ROLLING_SOUNDS; ++i )
			m_rollingClips[i] = -1;
		setLevelLoading( true );

		lang::Debug::printf( "Loading blocks...\n" );
		loadLuaFile( getString("scriptPath") + "/blocks.lua", "blockTable" );

		lang::Debug::printf( "Removing physics objects...\n" );
		clearPhysics();

		m_particles->clearAll();
		m_particles->setSoftLimit( PARTICLE_SOFT_LIMIT, PARTICLE_SOFT_FACTOR );
		m_particles->setHardLimit( PARTICLE_HARD_LIMIT );
		clearTrajectories();

		lang::Debug::printf( "Loading level from file...\n" );
		{
			lang::MutexLock lock( m_downloadLock );
			try
			{
				setTable( "loadedObjects", levelTableOfText() );
			}
			catch ( const lang::Throwable& )
			{
				lang::Debug::printf( "Unable to load level.\n" );
			}
			m_levelText.resize( 0 );
			dropCheckedLevel();
		}
		setLevelLoading( false );
	}
	catch ( ... )
	{
		// Contacts must not stay muted, nor sounds stay bound to clips of a level half gone.
		setLevelLoading( false );
		for ( int i = 0; i < ROLLING_SOUND_COUNT; ++i )
			m_rollingClips[i] = -1;
		throw;
	}
}

lua::LuaTable GameLua::levelTableOfText()
{
	// The check's table is the level: running the text a second time in the same frame
	// could take the sandbox's whole clock again.
	if ( m_checkedLevelKept )
		return m_checkedLevel;
	lua::LuaTable level( luaState() );
	lua::LuaSandbox( luaState() ).run( m_levelText.begin(), m_levelText.size(), "level", &level );
	return level;
}

void GameLua::dropCheckedLevel()
{
	m_checkedLevelKept = false;
	m_checkedLevel = lua::LuaTable();
}

void GameLua::loadLevelFile( lang::String name, lang::String date )
{
	// A download still running would overwrite what this call finds.
	stopLevelDownload();
	{
		lang::MutexLock lock( m_downloadLock );
		m_loadStatus = 0;
		dropCheckedLevel();
	}
	// The level and its copy share one sandbox's time: a level that spends it all leaves
	// its copy none, rather than holding the frame for twice as long.
	lua::LuaSandbox sandbox( luaState() );
	lang::String dataFolderProblem;
	if ( loadLevelFromDataFolder(name, &sandbox, &dataFolderProblem) )
		return;
	lang::Debug::printf( "Unable to read level locally, trying online...\n" );
	if ( loadLevelFromAppData(date, &sandbox) )
		return;
	lang::Debug::printf( "Unable to read level locally, trying online...\n" );
	try
	{
		startLevelDownload( date );
	}
	catch ( const lang::Throwable& e )
	{
		lang::Debug::printf( "Unable to read level online, failing...\n" );
		{
			lang::MutexLock lock( m_downloadLock );
			m_loadStatus = -1;
		}
		// The level's author needs the reason, which the status alone does not give;
		// without a date no download was asked for, so its failure says nothing.
		if ( date.length() == 0 )
			fprintf( stderr, "Level %s could not be loaded: %s\n", name.c_str(), dataFolderProblem.c_str() );
		else
			fprintf( stderr, "Level %s could not be loaded from the data folder (%s) nor downloaded (%s)\n",
				name.c_str(), dataFolderProblem.c_str(), e.getMessage().format().c_str() );
	}
}

bool GameLua::loadLevelFromDataFolder( const lang::String& name, lua::LuaSandbox* sandbox, lang::String* problem )
{
	try
	{
		io::PathName path( dataFilePath(name + ".lua") );
		io::FileInputStream in( path.toString() );
		ContentFile content( in, m_contentKey, lua::LuaSandbox::MAX_TEXT_BYTES );
		takeCheckedLevelText( content.text(), 1, name, sandbox );
		return true;
	}
	catch ( const lang::Throwable& e )
	{
		*problem = e.getMessage().format();
		return false;
	}
}

bool GameLua::loadLevelFromAppData( const lang::String& date, lua::LuaSandbox* sandbox )
{
	try
	{
		io::AppDataInputStream in( levelCopyName(io::PathName(date).filename()) );
		ContentFile content( in, m_contentKey, lua::LuaSandbox::MAX_TEXT_BYTES );
		takeCheckedLevelText( content.text(), 2, date, sandbox );
		return true;
	}
	catch ( const lang::Throwable& )
	{
		return false;
	}
}

void GameLua::takeCheckedLevelText( const lang::Array<char>& text, int status, const lang::String& chunkName, lua::LuaSandbox* sandbox )
{
	lang::MutexLock lock( m_downloadLock );
	m_levelText = text;
	dropCheckedLevel();
	lua::LuaTable check( luaState() );
	sandbox->run( m_levelText.begin(), m_levelText.size(), chunkName, &check );
	m_checkedLevel = check;
	m_checkedLevelKept = true;
	m_loadStatus = status;
}

void GameLua::loadLevelEditor( lang::String name )
{
	std::unique_ptr<io::FileInputStream> in;
	try
	{
		io::PathName path( dataFilePath(name + ".lua") );
		in.reset( new io::FileInputStream(path.toString()) );
	}
	catch ( const lang::Throwable& )
	{
		// No file: the level text stays as it was.
		lang::Debug::printf( "Unable to load level.\n" );
		return;
	}

	// A file that opened replaces the level text even when it cannot be taken (larger
	// than a level text may be): the level checked before it must not load in its place.
	lang::Array<char> text;
	try
	{
		text = charsOf( ContentFile::readAll(*in, lua::LuaSandbox::MAX_TEXT_BYTES) );
	}
	catch ( const lang::Throwable& )
	{
		lang::Debug::printf( "Unable to load level.\n" );
	}
	lang::MutexLock lock( m_downloadLock );
	m_levelText = text;
	dropCheckedLevel();
}

void GameLua::saveLevel( lang::String name )
{
	lua::LuaTable level = levelTableFromObjects();

	// The text is complete before the file is opened, so a table that cannot be
	// written leaves the previous file as it was.
	io::ByteArrayOutputStream text;
	level.write( &text, 0, false );
	io::FileOutputStream out( dataFilePath(name + ".lua") );
	out.write( text.array().data(), text.array().size() );
	out.close();
}

lua::LuaTable GameLua::levelTableFromObjects()
{
	lua::LuaState* state = luaState();
	lua::LuaTable level( state );
	for ( const LevelEntry& entry : LEVEL_ENTRIES )
	{
		Member value( m_objects, entry.from );
		switch ( entry.kind )
		{
		case STRING_OR_NUMBER:
			if ( value.type() == LUA_TSTRING || value.type() == LUA_TNUMBER )
				level.setString( entry.to, value.text() );
			break;
		case TABLE:
			if ( value.type() == LUA_TTABLE )
				level.setTable( entry.to, m_objects.getTable(entry.from) );
			break;
		case NUMBER:
			if ( value.isNumeric() )
				level.setNumber( entry.to, value.number() );
			break;
		case BOOLEAN:
			if ( value.type() == LUA_TBOOLEAN )
				level.setBoolean( entry.to, value.boolean() );
			break;
		}
	}

	lua::LuaTable world( state );
	if ( m_objects.isTable("world") )
	{
		lua::LuaTable objects = m_objects.getTable( "world" );
		lua_State* lua = state->handle();
		lua::LuaStackRestore restore( lua );
		lua::LuaState::pushTable( lua, &objects );
		lua_pushnil( lua );
		while ( lua_next(lua, -2) )
		{
			if ( lua_type(lua, -1) == LUA_TTABLE )
			{
				state->checkType( -2, lua::LuaState::STRING );
				lang::String objectName = lua_tostring( lua, -2 );
				lua::LuaTable object = state->toTable( -1 );
				world.setTable( objectName, editorObject(object) );
			}
			lua_pop( lua, 1 );
		}
	}
	level.setTable( "world", world );
	return level;
}
