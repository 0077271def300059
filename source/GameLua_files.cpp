#include "GameLua.h"
#include "ContentFile.h"
#include "GameAnalytics.h"
#include "UnreadableFile.h"
#include "encrypt.h"
#include <framework/App.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <io/std/AppDataPath.h>
#include <io/std/FileInputStream.h>
#include <io/std/FileOutputStream.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <lua/LuaException.h>
#include <lua/LuaSandbox.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <stdio.h>
#include <string.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>


// Script, table and save files.


namespace
{


/** Only this failure means that there is no save; any other leaves a file that a save must not replace. */
bool isMissing( const lang::String& path )
{
	struct stat st;
	return lstat( path.c_str(), &st ) != 0 && errno == ENOENT;
}

/**
 * True when the folded name climbs above the folder it is given for. A leading
 * slash is no way out: the data path drops it when it joins the name.
 */
bool leavesItsFolder( const lang::String& name )
{
	io::PathName folded( name );
	return io::PathName::hasParentStep( folded.toString() );
}


} // namespace


lang::String GameLua::dataFilePath( const lang::String& name ) const
{
	// The name is joined to the folder and folded again, and folding can take steps of
	// the folder with it ("x../" folds as a parent step): only the final path tells
	// where the file lies, so it is judged as application-data paths are.
	if ( !leavesItsFolder(name) )
	{
		try
		{
			return io::appDataPath( m_app->path(lang::String()), name );
		}
		catch ( const io::IOException& )
		{
		}
	}
	lang::throwError( io::IOException(lang::Format("Invalid data file name: {0}", name)) );
}

void GameLua::print( lang::String text )
{
	lang::Debug::printf( "%s", text.c_str() );
}

int GameLua::loadLuaFileToObject( lua::LuaState* lua )
{
	// Argument errors go to the script before any file is touched.
	lang::String fileName = lua->toString( 1 );
	lua->checkType( 2, lua::LuaState::TABLE );
	lua::LuaTable target = lua->toTable( 2 );
	lang::String key = lua->toString( 3 );

	try
	{
		io::FileInputStream in( dataFilePath(fileName) );
		ContentFile content( in, m_contentKey );

		lua::LuaTable object( lua );
		object.setTable( "this", object );
		object.setTable( "_G", lua->globals() );
		object.setTable( "gamelua", *this );
		object.read( &content.entry() );
		target.setTable( key, object );
	}
	catch ( const lua::LuaException& e )
	{
		lang::Debug::printf( "Unable to load lua file %s\n", fileName.c_str() );
		e.showExceptionDialog();
		fprintf( stderr, "The game's script %s failed to load: %s\n", fileName.c_str(), e.getMessage().format().c_str() );
	}
	catch ( const lang::Exception& e )
	{
		lang::Debug::printf( "Unable to load lua file %s\n", fileName.c_str() );
		e.showExceptionDialog();
	}
	return 0;
}

void GameLua::saveLuaFile( lang::String fileName, lang::String tableName, bool enciphered )
{
	if ( !isTable(tableName) )
		return;
	lua::LuaTable table = getTable( tableName );

	if ( enciphered )
	{
		io::ByteArrayOutputStream text;
		table.write( &text, 0, false );
		const lang::Array<char>& written = text.array();
		lang::Array<unsigned char> plain;
		for ( int i = 0; i < written.size(); ++i )
			plain.add( static_cast<unsigned char>(written[i]) );

		// A save that cannot be enciphered must not replace the player's file with anything.
		lang::Array<unsigned char> ciphered;
		if ( !encrypt(m_saveKey, plain, ciphered) )
			lang::throwError( io::IOException(lang::Format("Failed to encipher {0}", fileName)) );

		io::AppDataOutputStream out( fileName );
		out.write( ciphered.begin(), ciphered.size() );
		out.close();
	}
	else
	{
		// The text is complete before the file is opened, so a table that cannot be
		// written leaves the previous file as it was.
		io::ByteArrayOutputStream text;
		table.write( &text, 0, false );
		io::FileOutputStream out( dataFilePath(fileName) );
		out.write( text.array().data(), text.array().size() );
		out.close();
	}
}

void GameLua::createDirectory( lang::String )
{
}

bool GameLua::checkDirectory( lang::String )
{
	return false;
}

bool GameLua::checkForLuaFile( lang::String fileName )
{
	try
	{
		io::FileInputStream in( dataFilePath(fileName) );
		return true;
	}
	catch ( const lang::Exception& )
	{
		return false;
	}
}

void GameLua::printGlobals()
{
	lua::LuaState* state = luaState();
	lua_State* lua = state->handle();
	lua::LuaStackRestore restore( lua );
	lua::LuaState::pushTable( lua, this );
	lua_pushnil( lua );
	while ( lua_next(lua, -2) )
	{
		if ( lua_type(lua, -1) != LUA_TFUNCTION )
		{
			// The key's own type decides; lua_tostring would change a number key in place.
			if ( lua_type(lua, -2) == LUA_TSTRING )
				lang::Debug::printf( "Name: %s\n", lua_tostring(lua, -2) );
			else if ( lua_type(lua, -2) == LUA_TNUMBER )
				lang::Debug::printf( "Number: %f\n", static_cast<double>(lua_tonumber(lua, -2)) );
		}
		lua_pop( lua, 1 );
	}
}

void GameLua::loadLuaFile( const lang::String& fileName, const lang::String& tableName )
{
	try
	{
		io::FileInputStream in( dataFilePath(fileName) );
		ContentFile content( in, m_contentKey );
		if ( tableName.length() == 0 )
		{
			read( &content.entry() );
		}
		else
		{
			lua::LuaTable table( luaState() );
			table.read( &content.entry() );
			setTable( tableName, table );
		}
	}
	catch ( const lua::LuaException& e )
	{
		reportLoadFailed( fileName, e.getMessage().format() );
		lang::Debug::printf( "Unable to compile lua file %s\n", fileName.c_str() );
		// the author of the data must see it without a debug build
		fprintf( stderr, "The game's script %s failed to load: %s\n", fileName.c_str(), e.getMessage().format().c_str() );
	}
	catch ( const lang::Exception& e )
	{
		lang::Debug::printf( "Unable to load lua file %s\n", fileName.c_str() );
		e.showExceptionDialog();
	}
}

lang::String GameLua::dataRelativeName( const lang::String& path ) const
{
	const lang::String folder = m_app->path( lang::String() );
	const int length = folder.length();
	if ( length > 0 && path.length() > length && strncmp(path.c_str(), folder.c_str(), length) == 0 )
		return lang::String( path.c_str() + length );
	return path;
}

void GameLua::compile( const lang::String& path )
{
	// Lua cuts chunk names at 60 characters, from the front of a long path; the name
	// in the data folder is short and says which file it is.
	const lang::String name = dataRelativeName( path );
	m_mainScriptFailure = "";
	try
	{
		io::FileInputStream in( path );
		ContentFile content( in, m_contentKey );
		io::ZipEntryInputStream& text = content.entry();
		luaState()->compile( &text, text.available(), name, this );
		call( "updateValues" );
		m_scriptsLoaded = true;
	}
	catch ( const lang::Exception& e )
	{
		e.showExceptionDialog();
		lang::String reason = e.getMessage().format();
		reportMainScriptFailed( reason );
		// a content file that does not decipher fails without a message
		if ( reason.length() == 0 )
			reason = "it does not decipher with the game's content key";
		// the application object tells it once: as the reason the start failed, or on its
		// own when the start gets past it
		m_mainScriptFailure = lang::Format( "The game's main script {0} failed to load: {1}", name, reason ).format();
	}
}

lua::LuaTable GameLua::loadPersistentFile( const lang::String& fileName )
{
	lua::LuaSandbox sandbox( luaState() );
	return loadPersistentFile( fileName, &sandbox );
}

lua::LuaTable GameLua::loadPersistentFile( const lang::String& fileName, lua::LuaSandbox* sandbox )
{
	lua::LuaTable table( luaState() );
	lang::String fullPath;
	lang::Array<unsigned char> ciphered;
	try
	{
		fullPath = io::AppDataInputStream::pathOf( fileName );
		io::AppDataInputStream in( fileName );
		// No save longer than the sandbox reads is read at all: its text would be refused anyway.
		ciphered = ContentFile::readAll( in, ContentFile::cipheredSize(lua::LuaSandbox::MAX_TEXT_BYTES) );
	}
	catch ( const lang::Exception& e )
	{
		// A save that is there but fails to open or read (too many open files, an I/O
		// error, a file too large) is kept aside, or the next save would replace it.
		if ( fullPath.length() > 0 && !isMissing(fullPath) )
			keepUnreadableSaveFile( fileName, fullPath, e.getMessage().format() );
		return table;
	}
	// The game never writes an empty save: one was cut short (a full disk, a crash while
	// writing) and is reported and kept aside like any other that does not read.
	if ( ciphered.size() == 0 )
	{
		keepUnreadableSaveFile( fileName, fullPath, "it is empty" );
		return table;
	}

	lang::Array<unsigned char> plain;
	if ( !decrypt(m_saveKey, ciphered, plain) )
	{
		keepUnreadableSaveFile( fileName, fullPath, "it does not decipher with the save key" );
		return table;
	}

	io::ByteArrayInputStream text( plain.begin(), plain.size() );
	try
	{
		sandbox->read( &table, &text );
	}
	catch ( const lua::LuaException& e )
	{
		reportLoadFailed( fileName, e.getMessage().format() );
		keepUnreadableSaveFile( fileName, fullPath, e.getMessage().format() );
	}
	return table;
}

void GameLua::keepUnreadableSaveFile( const lang::String& fileName, const lang::String& fullPath, const lang::String& reason )
{
	UnreadableFile::keepAside( "Save file", fileName, fullPath, reason );
}

void GameLua::reportLoadFailed( const lang::String& fileName, const lang::String& reason )
{
	GameAnalytics::Parameters parameters;
	parameters.put( "Filename", fileName );
	parameters.put( "Reason", reason );
	GameAnalytics::logEvent( "Load failed", parameters );
}

void GameLua::reportMainScriptFailed( const lang::String& reason )
{
	GameAnalytics::logEvent( "Loading gamelogic failed", "Reason", reason );
}
