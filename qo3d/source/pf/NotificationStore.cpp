/*
 * Keeps the scheduled notifications as a text file in the application-data folder. load reads the
 * file, up to MAX_FILE_SIZE bytes, and hands it to parse. parse checks the header line and builds
 * one notification per later line through parseLine. save writes what format builds. The two text
 * fields pass through appendEscaped and unescape, so tabs and line breaks inside them cannot split
 * a line.
 */
#include <pf/NotificationStore.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>


namespace pf
{


const char* const NotificationStore::FILE_NAME = "localnotifications.txt";
const char* const NotificationStore::HEADER = "qo-local-notifications 1";

static const int FIELD_COUNT = 5;


// Only the four characters that would break a line's structure are escaped; every other byte,
// including non-ASCII ones, is copied as it is.
static void appendEscaped( std::string& out, const lang::String& text )
{
	for ( int i = 0 ; i < text.length() ; ++i )
	{
		char c = text.charAt( i );
		switch ( c )
		{
		case '%':	out += "%25"; break;
		case '\t':	out += "%09"; break;
		case '\n':	out += "%0A"; break;
		case '\r':	out += "%0D"; break;
		default:	out += c; break;
		}
	}
}

static int hexDigit( char c )
{
	if ( c >= '0' && c <= '9' )
		return c - '0';
	if ( c >= 'A' && c <= 'F' )
		return c - 'A' + 10;
	if ( c >= 'a' && c <= 'f' )
		return c - 'a' + 10;
	return -1;
}

static bool unescape( const std::string& field, lang::String* text )
{
	std::string out;
	for ( size_t i = 0 ; i < field.size() ; ++i )
	{
		if ( field[i] != '%' )
		{
			out += field[i];
			continue;
		}
		if ( i + 2 >= field.size() )
			return false;
		int hi = hexDigit( field[i+1] );
		int lo = hexDigit( field[i+2] );
		if ( hi < 0 || lo < 0 )
			return false;
		// Two hex digits make one byte, e.g. "%0A" gives 0 << 4 | 10, the newline.
		out += char( hi << 4 | lo );
		i += 2;
	}
	text->assign( out.data(), int(out.size()) );
	return true;
}

/** A whole decimal field of the line as a number; false for anything else. */
static bool parseNumber( const std::string& field, double* value )
{
	if ( field.empty() )
		return false;
	char* end = nullptr;
	*value = strtod( field.c_str(), &end );
	// The field must be used up entirely and be finite: "12x" and "1e999" (infinite) both fail.
	return end == field.c_str() + field.size() && isfinite( *value );
}

static bool parseLine( const std::string& line, ScheduledNotification* n )
{
	std::string fields[FIELD_COUNT];
	size_t begin = 0;
	for ( int i = 0 ; i < FIELD_COUNT ; ++i )
	{
		size_t end = line.find( '\t', begin );
		// Fields 0 to 3 must each end in a tab and the last must not, so a line with too few or
		// too many tabs is rejected.
		if ( (end == std::string::npos) != (i == FIELD_COUNT - 1) )
			return false;
		fields[i] = line.substr( begin, end == std::string::npos ? std::string::npos : end - begin );
		begin = end + 1;
	}

	double sound = 0;
	double badge = 0;
	if ( !parseNumber(fields[0], &n->fireTime) || !parseNumber(fields[1], &sound) || !parseNumber(fields[2], &badge) )
		return false;
	// Sound is accepted only as 0 or 1; badge must be a whole number from 0 to a million, so "2.5"
	// or "-1" rejects the line.
	if ( (sound != 0 && sound != 1) || badge < 0 || badge > 1e6 || badge != floor(badge) )
		return false;
	n->sound = sound != 0;
	n->badge = int( badge );
	return unescape( fields[3], &n->eventName ) && unescape( fields[4], &n->text );
}

lang::Array<ScheduledNotification> NotificationStore::parse( const char* data, int size )
{
	lang::Array<ScheduledNotification> list;
	std::string text( data, size > 0 ? size : 0 );
	size_t pos = 0;
	bool header = true;
	while ( pos < text.size() )
	{
		size_t end = text.find( '\n', pos );
		if ( end == std::string::npos )
			end = text.size();
		std::string line = text.substr( pos, end - pos );
		pos = end + 1;

		if ( header )
		{
			// Only the first line is compared to HEADER; a wrong one discards the whole file, not
			// just that line.
			if ( line != HEADER )
			{
				lang::Debug::printf( "LocalNotifications: %s is not a notification file\n", FILE_NAME );
				return list;
			}
			header = false;
			continue;
		}
		ScheduledNotification n;
		// Blank lines are skipped quietly; only non-empty lines that fail to parse are reported.
		if ( parseLine(line, &n) )
			list.add( n );
		else if ( !line.empty() )
			lang::Debug::printf( "LocalNotifications: skipped a damaged line of %s\n", FILE_NAME );
	}
	return list;
}

lang::String NotificationStore::format( const lang::Array<ScheduledNotification>& notifications )
{
	std::string out = HEADER;
	out += '\n';
	for ( const ScheduledNotification& n : notifications )
	{
		// 17 significant digits read back as the very same double
		char numbers[96];
		snprintf( numbers, sizeof(numbers), "%.17g\t%d\t%d\t", n.fireTime, n.sound ? 1 : 0, n.badge );
		out += numbers;
		appendEscaped( out, n.eventName );
		out += '\t';
		appendEscaped( out, n.text );
		out += '\n';
	}
	lang::String text;
	text.assign( out.data(), int(out.size()) );
	return text;
}

lang::Array<ScheduledNotification> NotificationStore::load()
{
	std::string bytes;
	try
	{
		io::AppDataInputStream in( FILE_NAME );
		char buf[4096];
		int got;
		while ( (got = in.read(buf, sizeof(buf))) > 0 )
		{
			bytes.append( buf, got );
			// The check runs after each chunk of up to 4096 bytes, so a file just over 1 MiB is
			// dropped as soon as the limit is passed, without reading the rest.
			if ( bytes.size() > size_t(MAX_FILE_SIZE) )
			{
				lang::Debug::printf( "LocalNotifications: %s is too large\n", FILE_NAME );
				return lang::Array<ScheduledNotification>();
			}
		}
	}
	catch ( const lang::Exception& )
	{
		// no file yet: nothing is scheduled
		return lang::Array<ScheduledNotification>();
	}
	return parse( bytes.data(), int(bytes.size()) );
}

void NotificationStore::save( const lang::Array<ScheduledNotification>& notifications )
{
	lang::String text = format( notifications );
	io::AppDataOutputStream out( FILE_NAME );
	out.write( text.c_str(), text.length() );
	out.close();
}


} // pf
