#include "GameAnalytics.h"
#include <io/IOException.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <io/std/AppDataPath.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>
#include <lang/throwError.h>
#include <algorithm>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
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

lang::String logPath()
{
	return io::appDataPath( io::AppDataOutputStream::rootPath(), GameAnalytics::LOG_FILE );
}

/** Keeps the newer half of the records, whole lines only; the file is replaced whole, so a failure keeps it as it was. */
void trimLog()
{
	std::string text;
	{
		io::AppDataInputStream in( GameAnalytics::LOG_FILE );
		const int size = in.available();
		const int keep = GameAnalytics::MAX_LOG_BYTES / 2;
		if ( size > keep )
			in.skip( size - keep );
		text.resize( size_t(std::min(size, keep)) );
		text.resize( size_t(in.read(&text[0], int(text.size()))) );
	}
	const size_t lineStart = text.find( '\n' );
	text.erase( 0, lineStart == std::string::npos ? text.size() : lineStart + 1 );

	io::AppDataOutputStream out( GameAnalytics::LOG_FILE );
	out.write( text.data(), int(text.size()) );
	out.close();
}

// Each record is one write at the end of the file, which leaves the earlier
// records untouched; a write that fails half way is cut off again.
void appendRecord( const std::string& record )
{
	try
	{
		const lang::String path = logPath();
		const std::string line = record + "\n";
		// Someone else may have put a pipe in the log's place (opening it would wait for
		// a reader) or a link (the records would go elsewhere): only a file is written.
		const int fd = open( path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600 );
		if ( fd < 0 )
			lang::throwError( io::IOException(lang::Format("Failed to open {0} for writing", path)) );
		struct stat before = {};
		const bool sized = fstat( fd, &before ) == 0;
		if ( !sized || !S_ISREG(before.st_mode) )
		{
			close( fd );
			lang::throwError( io::IOException(lang::Format("Failed to open {0} for writing: it is not a regular file", path)) );
		}
		const ssize_t written = write( fd, line.data(), line.size() );
		if ( written != ssize_t(line.size()) && sized && written > 0 )
			(void)!ftruncate( fd, before.st_size );
		close( fd );
		if ( written != ssize_t(line.size()) )
			lang::throwError( io::IOException(lang::Format("Failed to write {1} bytes to {0}", path, int(line.size()))) );
		if ( sized && before.st_size + written > GameAnalytics::MAX_LOG_BYTES )
			trimLog();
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
