#include "GameLua.h"
#include "ContentFile.h"
#include "LevelServiceReply.h"
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <io/std/AppDataOutputStream.h>
#include <io/std/FileInputStream.h>
#include <lang/MutexLock.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Func3.h>
#include <lang/Functor.h>
#include <lang/throwError.h>
#include <lua/LuaSandbox.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <net/HttpFileInputStream.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <lang/Thread.h>
#include <net/CancelFlag.h>
#include <stdio.h>
#include <string.h>


// Online level download and its load status.
//
// The worker thread owns nothing of the game object: it reads the address, the copy's
// name and the content key, and writes the shared members only under the download
// lock and only while it has not been cancelled. The game object cancels and joins it
// before starting another download and when it is destroyed.


namespace
{


typedef lang::Func3<void, void (GameLua::*)(lang::String, lang::String), GameLua*, lang::String, lang::String> DownloadClosure;

/** Bytes read from a connection per call; the cancel flag and the deadline are looked at between calls. */
const int READ_CHUNK = 4096;

bool startsWith( const lang::String& text, const char* prefix )
{
	return strncmp( text.c_str(), prefix, strlen(prefix) ) == 0;
}

bool isHttps( const lang::String& url )
{
	return startsWith( url, "https://" );
}

bool isHttpOrHttps( const lang::String& url )
{
	return startsWith( url, "http://" ) || isHttps( url );
}

/** The copy's name comes from the date: letters, digits, "_" and "-" only, so it names one file of the folder. */
bool isValidLevelDate( const lang::String& date )
{
	if ( date.length() < 1 || date.length() > GameLua::MAX_LEVEL_DATE_LENGTH )
		return false;
	for ( int i = 0; i < date.length(); ++i )
	{
		const char c = date[i];
		const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
		if ( !ok )
			return false;
	}
	return true;
}

/** Percent-encodes every byte but the unreserved ones, so a value cannot add keys to the query. */
lang::String percentEncoded( const lang::String& value )
{
	static const char HEX[] = "0123456789ABCDEF";
	lang::String encoded;
	for ( int i = 0; i < value.length(); ++i )
	{
		const unsigned char c = static_cast<unsigned char>( value[i] );
		const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
			c == '-' || c == '_' || c == '.' || c == '~';
		if ( unreserved )
		{
			encoded += static_cast<char>( c );
		}
		else
		{
			encoded += '%';
			encoded += HEX[c >> 4];
			encoded += HEX[c & 15];
		}
	}
	return encoded;
}

/** A uid number as a whole number ("12345678", not "1.23457e+07"). */
lang::String uidNumberText( double value )
{
	if ( !std::isfinite(value) || std::fabs(value) >= 9.0e18 )
		lang::throwError( lang::Exception(lang::Format("The settings' uid is not a usable number")) );
	char text[32];
	snprintf( text, sizeof(text), "%lld", static_cast<long long>(value) );
	return text;
}

/** What the download's stop request asks, for the hook of the level check on the worker's interpreter. */
thread_local const std::function<bool()>* tCheckStopRequested = nullptr;

/** Every this many instructions the level check looks at the stop request. */
const int CHECK_HOOK_STEP = 1000;

void stopCheckOnRequest( lua_State* lua, lua_Debug* )
{
	if ( tCheckStopRequested && (*tCheckStopRequested)() )
	{
		lua_pushstring( lua, "stopped on request" );
		lua_error( lua );
	}
}

/** The text of the value on top of the stack, as the game's tostring gives a text or a number. */
lang::String textOnTop( lua_State* lua )
{
	const int type = lua_type( lua, -1 );
	if ( type == LUA_TSTRING || type == LUA_TNUMBER )
	{
		lua_pushvalue( lua, -1 );
		lang::String text( lua_tostring(lua, -1) );
		lua_pop( lua, 1 );
		return text;
	}
	return lua_typename( lua, type );
}

/** A failure of the download with a message for the debug trace. */
[[noreturn]] void fail( const lang::Format& message )
{
	lang::throwError( lang::Exception(message) );
}


} // namespace


int GameLua::getLoadStatus( lua::LuaState* lua )
{
	lang::MutexLock lock( m_downloadLock );
	lua_State* state = lua->handle();
	lua_newtable( state );
	const struct {const char* key; int value;} numbers[] =
	{
		{"status", m_loadStatus}, {"timeToNext", m_levelTimeToNext}, {"error", m_levelError},
	};
	for ( const auto& number : numbers )
	{
		lua_pushnumber( state, static_cast<lua_Number>(number.value) );
		lua_setfield( state, -2, number.key );
	}
	const struct {const char* key; const lang::String* value;} texts[] =
	{
		{"url", &m_levelUrl}, {"today", &m_levelToday}, {"errorMsg", &m_levelErrorMsg}, {"uid", &m_levelUid},
	};
	for ( const auto& text : texts )
	{
		lua_pushlstring( state, text.value->c_str(), text.value->length() );
		lua_setfield( state, -2, text.key );
	}
	return 1;
}

void GameLua::startLevelDownload( const lang::String& date )
{
	if ( !isValidLevelDate(date) )
		fail( lang::Format("Invalid level date: {0}", date) );

	const lang::String base = getString( "levelURLbase" );
	if ( !isHttpOrHttps(base) )
		fail( lang::Format("The level service address must be http or https: {0}", base) );

	const lang::String address = base + "date=" + percentEncoded(date) + "&version=1.1.1" + uidQueryPart();
	const lang::String copyName = levelCopyName( date );

	stopLevelDownload();
	readLevelCheckTexts();
	m_downloadCancel = new net::CancelFlag;
	DownloadClosure closure( &GameLua::loadLevelFileOnline, this, address, copyName );
	m_downloadThread = new lang::Thread( lang::Functor(closure), true );
}

lang::String GameLua::levelCopyName( const lang::String& date )
{
	return lang::String( LEVEL_COPY_FOLDER ) + "/" + date + ".lua";
}

lang::String GameLua::uidQueryPart()
{
	if ( !isTable("settings") )
		fail( lang::Format("settings is not a table") );
	lua::LuaTable settings = getTable( "settings" );
	lua_State* lua = luaState()->handle();
	lua::LuaStackRestore restore( lua );
	settings.pushMember( "uid" );

	lang::String uid;
	if ( lua_type(lua, -1) == LUA_TNUMBER )
		uid = uidNumberText( lua_tonumber(lua, -1) );
	else if ( lua_type(lua, -1) == LUA_TSTRING )
		uid.assign( lua_tostring(lua, -1), static_cast<int>(lua_objlen(lua, -1)) );
	return uid.length() > 0 ? "&uid=" + percentEncoded(uid) : lang::String();
}

void GameLua::stopLevelDownload()
{
	if ( m_downloadCancel )
		m_downloadCancel->cancel();
	// The thread object joins when it goes.
	m_downloadThread = nullptr;
	m_downloadCancel = nullptr;
}

bool GameLua::levelDownloadRunning() const
{
	return m_downloadThread != nullptr;
}

void GameLua::loadLevelFileOnline( lang::String address, lang::String copyName )
{
	lang::Debug::printf( "Trying to load level: %s\n", address.c_str() );
	const Deadline deadline = std::chrono::steady_clock::now() + m_downloadTimeLimit;
	try
	{
		lang::String replyText = textOf( fetch(address, MAX_REPLY_BYTES, deadline) );
		lang::Debug::printf( "Got response: %s\n", replyText.c_str() );
		LevelServiceReply reply( replyText );
		const lang::String levelUrl = takeReply( reply );
		if ( reply.error != 0 )
			fail( lang::Format("Loading level failed") );

		// A level is code that the game runs: what came over https must not come over http.
		if ( !isHttpOrHttps(levelUrl) )
			fail( lang::Format("The level address must be http or https: {0}", levelUrl) );
		if ( isHttps(address) && !isHttps(levelUrl) )
			fail( lang::Format("Refused to fetch the level over http after https: {0}", levelUrl) );

		lang::Array<unsigned char> file = fetch( levelUrl, MAX_LEVEL_BYTES, deadline );
		io::ByteArrayInputStream in( file.begin(), file.size() );
		// The archive is C code that would otherwise run to its end past a stop or the deadline.
		net::CancelFlag* cancel = m_downloadCancel;
		ContentFile content( in, m_contentKey, lua::LuaSandbox::MAX_TEXT_BYTES,
			[cancel, deadline]() {return cancel->cancelled() || std::chrono::steady_clock::now() > deadline;} );
		const lang::Array<char> text = content.text();
		const lang::String problem = downloadedLevelProblem( text, m_downloadCancel, deadline );
		{
			lang::MutexLock lock( m_downloadLock );
			if ( m_downloadCancel->cancelled() )
				return;
			m_levelText = text;
			m_checkedLevelKept = false;
		}

		// Every later start of the date plays the copy instead of asking the service: a
		// level the game refuses is given to the scripts, which tell the player why, and
		// is not kept, so that a mended one is downloaded next time.
		if ( problem.length() == 0 )
			keepLevelCopy( copyName, file );
		else
			lang::Debug::printf( "The level is not kept: %s\n", problem.c_str() );
		setDownloadOutcome( 3 );
	}
	catch ( const lang::Throwable& e )
	{
		lang::Debug::printf( "Level download failed: %s\n", e.getMessage().format().c_str() );
		setDownloadOutcome( -1 );
	}
	catch ( ... )
	{
		setDownloadOutcome( -1 );
	}
}

lang::Array<unsigned char> GameLua::fetch( const lang::String& url, int maxBytes, Deadline deadline )
{
	// every wait on the connection, the reply header included, ends at the deadline
	net::HttpFileInputStream in( url, "", m_downloadCancel, &deadline );
	if ( in.status() != 200 )
		fail( lang::Format("HTTP request failed with status {0}", in.status()) );

	// Without a Content-Length the body runs to the end of the connection, within the cap.
	const int declared = in.available();
	if ( declared > maxBytes )
		fail( lang::Format("Reply of {0} bytes is larger than {1}", declared, maxBytes) );
	const int wanted = declared >= 0 ? declared : maxBytes + 1;

	// The buffer grows as the bytes arrive: a reply without a length is given neither the
	// cap's size up front nor a write of it.
	lang::Array<unsigned char> bytes;
	int got = 0;
	while ( got < wanted )
	{
		if ( std::chrono::steady_clock::now() > deadline )
			fail( lang::Format("Download took longer than {0} ms", static_cast<int>(m_downloadTimeLimit.count())) );
		const int chunk = std::min( READ_CHUNK, wanted - got );
		bytes.resizeForOverwrite( got + chunk );
		const int count = in.read( bytes.begin() + got, chunk );
		if ( count <= 0 )
			break;
		got += count;
	}
	if ( declared >= 0 && got < declared )
		fail( lang::Format("Reply ended after {0} of {1} bytes", got, declared) );
	if ( declared < 0 && got > maxBytes )
		fail( lang::Format("Reply is larger than {0} bytes", maxBytes) );
	bytes.resizeForOverwrite( got );
	return bytes;
}

lang::String GameLua::textOf( const lang::Array<unsigned char>& bytes )
{
	// The reply is text: it ends at its first zero byte, if it has one. An empty body has
	// no buffer at all, which memchr may not be given.
	if ( bytes.size() == 0 )
		return lang::String();
	const void* zero = memchr( bytes.begin(), 0, bytes.size() );
	const int length = zero ? static_cast<int>( static_cast<const unsigned char*>(zero) - bytes.begin() ) : bytes.size();
	lang::String text;
	text.assign( reinterpret_cast<const char*>(bytes.begin()), length );
	return text;
}

lang::String GameLua::takeReply( const LevelServiceReply& reply )
{
	lang::MutexLock lock( m_downloadLock );
	if ( m_downloadCancel->cancelled() )
		fail( lang::Format("Connection cancelled") );
	m_levelText.resize( 0 );
	m_checkedLevelKept = false;
	m_loadStatus = 0;
	m_levelError = reply.error;
	m_levelTimeToNext = reply.secondsToNext;
	if ( reply.url.present )
		m_levelUrl = reply.url.value;
	if ( reply.today.present )
		m_levelToday = reply.today.value;
	if ( reply.errorMessage.present )
		m_levelErrorMsg = reply.errorMessage.value;
	if ( reply.uid.present )
		m_levelUid = reply.uid.value;
	return m_levelUrl;
}

void GameLua::readLevelCheckTexts()
{
	m_downloadCheckBlocks.resize( 0 );
	m_downloadCheckScript.resize( 0 );
	m_downloadCheckParticles.resize( 0 );
	if ( !isString("scriptPath") )
		return;
	const lang::String folder = getString( "scriptPath" );
	try
	{
		io::FileInputStream blocks( dataFilePath(folder + "/blocks.lua") );
		m_downloadCheckBlocks = ContentFile( blocks, m_contentKey ).text();
		io::FileInputStream check( dataFilePath(folder + "/levelcheck.lua") );
		m_downloadCheckScript = ContentFile( check, m_contentKey ).text();
		io::FileInputStream particles( dataFilePath(folder + "/particles.lua") );
		m_downloadCheckParticles = ContentFile( particles, m_contentKey ).text();
	}
	catch ( const lang::Throwable& e )
	{
		lang::Debug::printf( "The level check did not load: %s\n", e.getMessage().format().c_str() );
		m_downloadCheckBlocks.resize( 0 );
		m_downloadCheckScript.resize( 0 );
		m_downloadCheckParticles.resize( 0 );
	}
}

lang::String GameLua::downloadedLevelProblem( const lang::Array<char>& text, net::CancelFlag* cancel, Deadline deadline ) const
{
	// The same checks as a level from the data folder gets, on an interpreter of this
	// thread's own: the game's interpreter belongs to the frame thread. A stop of the
	// download ends them too, so the frame thread never waits on a compile or a run, and
	// so does the download's deadline. A text that does not run fails the download.
	lang::Ptr<lua::LuaState> lua = new lua::LuaState;
	lua::LuaTable level( lua );
	lang::Ptr<net::CancelFlag> flag = cancel;
	const std::function<bool()> stopRequested = [flag, deadline]() {return flag->cancelled() || std::chrono::steady_clock::now() > deadline;};
	lua::LuaSandbox sandbox( lua );
	sandbox.stopWhen( stopRequested );
	sandbox.run( text.begin(), text.size(), "dummy", &level );

	// Then the game's own level check, loaded as the game loads it: its block
	// definitions and particle effects as tables, its script as an object that sees the
	// globals as "_G".
	if ( m_downloadCheckScript.size() == 0 )
		return "the game's level check is not there";
	lua_State* state = lua->handle();
	lua::LuaStackRestore restore( state );
	lua::LuaTable blocks( lua );
	lua::LuaTable particles( lua );
	lua::LuaTable check( lua );
	try
	{
		lua->compile( m_downloadCheckBlocks.begin(), m_downloadCheckBlocks.size(), "blocks.lua", &blocks );
		lua->compile( m_downloadCheckParticles.begin(), m_downloadCheckParticles.size(), "particles.lua", &particles );
		check.setTable( "this", check );
		check.setTable( "_G", lua->globals() );
		lua->compile( m_downloadCheckScript.begin(), m_downloadCheckScript.size(), "levelcheck.lua", &check );
	}
	catch ( const lang::Throwable& e )
	{
		return lang::Format( "the game's level check did not load: {0}", e.getMessage().format() ).format();
	}
	check.pushMember( "levelProblem" );
	if ( !lua_isfunction(state, -1) )
		return "the game's level check has no levelProblem";
	lua::LuaState::pushTable( state, &level );
	lua::LuaState::pushTable( state, &blocks );
	lua::LuaState::pushTable( state, &particles );
	lua_getfield( state, -1, "particles" );
	lua_remove( state, -2 );
	tCheckStopRequested = &stopRequested;
	lua_sethook( state, stopCheckOnRequest, LUA_MASKCOUNT, CHECK_HOOK_STEP );
	const int status = lua_pcall( state, 3, 1, 0 );
	lua_sethook( state, nullptr, 0, 0 );
	tCheckStopRequested = nullptr;
	if ( status != 0 )
		return lang::Format( "the level check failed: {0}", textOnTop(state) ).format();
	return lua_isnil( state, -1 ) ? lang::String() : textOnTop( state );
}

void GameLua::keepLevelCopy( const lang::String& copyName, const lang::Array<unsigned char>& file )
{
	try
	{
		io::AppDataOutputStream::createFolder( LEVEL_COPY_FOLDER );
		io::AppDataOutputStream out( copyName );
		out.write( file.begin(), file.size() );
		out.close();
	}
	catch ( const io::IOException& )
	{
		lang::Debug::printf( "Saving level locally failed\n" );
	}
}

void GameLua::setDownloadOutcome( int status )
{
	lang::MutexLock lock( m_downloadLock );
	if ( !m_downloadCancel->cancelled() )
		m_loadStatus = status;
}
