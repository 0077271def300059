#include "GameAnalytics.h"
#include <io/IOException.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <string>


const char* const	GameAnalytics::LOG_FILE = "analytics.jsonl";


namespace
{


const int KEY_LENGTH = 20;

bool	sessionActive = false;

bool wellFormedKey( const char* key )
{
	if ( !key || strlen(key) != size_t(KEY_LENGTH) )
		return false;
	for ( int i = 0; i < KEY_LENGTH; ++i )
	{
		char c = key[i];
		if ( !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) )
			return false;
	}
	return true;
}

// Names and values go to the record up to their first NUL byte, as C strings.
void appendJsonString( std::string& out, const lang::String& text )
{
	lang::ByteTempBuffer buffer( text.length() + 1 );
	memcpy( buffer.data(), text.c_str(), text.length() + 1 );
	out += '"';
	for ( const unsigned char* p = buffer.data(); *p; ++p )
	{
		unsigned char c = *p;
		if ( c == '"' || c == '\\' )
		{
			out += '\\';
			out += char( c );
		}
		else if ( c < 0x20 )
		{
			char escaped[8];
			snprintf( escaped, sizeof(escaped), "\\u%04x", c );
			out += escaped;
		}
		else
		{
			out += char( c );
		}
	}
	out += '"';
}

std::string readLog()
{
	std::string text;
	try
	{
		io::AppDataInputStream in( GameAnalytics::LOG_FILE );
		int size = in.available();
		text.resize( size > 0 ? size_t(size) : 0 );
		if ( size > 0 )
			text.resize( size_t(in.read(&text[0], size)) );
	}
	catch ( const io::IOException& )
	{
		// no events yet
	}
	return text;
}

// Each record is added by writing the file anew, so a failed write leaves the
// earlier records as they were.
void appendRecord( const std::string& record )
{
	try
	{
		std::string text = readLog() + record + "\n";
		io::AppDataOutputStream out( GameAnalytics::LOG_FILE );
		out.write( text.data(), int(text.size()) );
		out.close();
	}
	catch ( const lang::Throwable& e )
	{
		lang::Debug::printf( "Analytics event not recorded: %s\n", e.getMessage().format().c_str() );
	}
}

std::string recordStart()
{
	return "{\"time\":" + std::to_string( (long long)time(nullptr) );
}


} // namespace


void GameAnalytics::startSession( const char* key )
{
	sessionActive = false;
	if ( !key || !*key )
		return;
	if ( !wellFormedKey(key) )
	{
		// The key is a secret: say what is wrong with it, never what it is.
		fprintf( stderr, "Analytics stay off: the analytics key is not %d capital letters and digits\n", KEY_LENGTH );
		return;
	}
	sessionActive = true;
	appendRecord( recordStart() + ",\"session\":\"start\"}" );
}

void GameAnalytics::endSession()
{
}

bool GameAnalytics::sessionStarted()
{
	return sessionActive;
}

void GameAnalytics::logEvent( const lang::String& name )
{
	logEvent( name, Parameters() );
}

void GameAnalytics::logEvent( const lang::String& name, const lang::String& key, const lang::String& value )
{
	Parameters parameters;
	parameters.put( key, value );
	logEvent( name, parameters );
}

void GameAnalytics::logEvent( const lang::String& name, const Parameters& parameters )
{
	if ( !sessionActive )
		return;
	std::string record = recordStart() + ",\"event\":";
	appendJsonString( record, name );
	record += ",\"params\":{";
	bool first = true;
	for ( const auto& pair : parameters )
	{
		if ( !first )
			record += ',';
		first = false;
		appendJsonString( record, pair.key );
		record += ':';
		appendJsonString( record, pair.value );
	}
	record += "}}";
	appendRecord( record );
}
