/*
 * Keeps the best score of each leaderboard and the progress of each achievement in two arrays
 * searched linearly by name, and turns them to and from text. offerScore and offerProgress add a
 * record for a new name or raise an existing one, and never lower it. parse clears both arrays and
 * sends each record line through parseLine into those same offer methods, so duplicate lines
 * collapse to their highest value. format writes scores first, then achievements, with names
 * escaped so that a tab or line break inside a name cannot split a record.
 */
#include "GameServiceStore.h"
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>


namespace
{


const char HEADER[] = "gameservice 1";

// These are the four escapes that readName reverses; every other byte is copied as it is.
void appendEscaped( lang::String& out, const lang::String& name )
{
	for ( int i = 0; i < name.length(); ++i )
	{
		char c = name.charAt( i );
		switch ( c )
		{
		case '\\':	out += "\\\\"; break;
		case '\t':	out += "\\t"; break;
		case '\n':	out += "\\n"; break;
		case '\r':	out += "\\r"; break;
		default:	out += c; break;
		}
	}
}

/** Reads an escaped name up to the next tab; false for a bad escape, an empty or an overlong name. */
bool readName( const char*& p, const char* end, lang::String* name )
{
	// The name is read without a terminator, because assign takes the length.
	char buffer[GameServiceStore::MAX_NAME_BYTES];
	int length = 0;
	while ( p < end && *p != '\t' )
	{
		char c = *p++;
		if ( c == '\\' )
		{
			if ( p == end )
				return false;
			char e = *p++;
			// Only the four escapes that format writes are accepted; any other, such as \x, fails
			// the whole line.
			c = e == '\\' ? '\\' : e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : 0;
			if ( !c )
				return false;
		}
		// A bad escape has already returned, so c is 0 here only for a raw NUL byte. The length
		// test fails a name at its 1025th byte.
		if ( c == 0 || length == GameServiceStore::MAX_NAME_BYTES )
			return false;
		buffer[length++] = c;
	}
	if ( length == 0 )
		return false;
	name->assign( buffer, length );
	return true;
}

/** The rest of the line as a small number text; false when it does not fit. */
bool readField( const char* p, const char* end, char* text, int size )
{
	// The field needs at least one byte and room for the terminator: with size 32, the number may
	// be at most 31 characters.
	int length = static_cast<int>( end - p );
	if ( length <= 0 || length >= size )
		return false;
	memcpy( text, p, length );
	text[length] = 0;
	return true;
}


} // namespace


int GameServiceStore::findScore( const lang::String& category ) const
{
	for ( int i = 0; i < m_scores.size(); ++i )
		if ( m_scores[i].category == category )
			return i;
	return -1;
}

int GameServiceStore::findAchievement( const lang::String& identifier ) const
{
	for ( int i = 0; i < m_achievements.size(); ++i )
		if ( m_achievements[i].identifier == identifier )
			return i;
	return -1;
}

bool GameServiceStore::bestScore( const lang::String& category, int64_t* value ) const
{
	int i = findScore( category );
	if ( i < 0 )
		return false;
	*value = m_scores[i].value;
	return true;
}

bool GameServiceStore::offerScore( const lang::String& category, int64_t value )
{
	int i = findScore( category );
	if ( i < 0 )
	{
		m_scores.add( ScoreRecord{category, value} );
		return true;
	}
	// A tie keeps the stored value and returns false.
	if ( value <= m_scores[i].value )
		return false;
	m_scores[i].value = value;
	return true;
}

double GameServiceStore::percentComplete( const lang::String& identifier ) const
{
	int i = findAchievement( identifier );
	return i < 0 ? 0.0 : m_achievements[i].percent;
}

bool GameServiceStore::offerProgress( const lang::String& identifier, double percent )
{
	// Zero, negative values and NaN are rejected, since NaN fails the comparison. A value of 150
	// is clamped to 100.
	if ( !(percent > 0.0) )
		return false;
	if ( percent > 100.0 )
		percent = 100.0;
	int i = findAchievement( identifier );
	if ( i < 0 )
	{
		m_achievements.add( AchievementRecord{identifier, percent} );
		return true;
	}
	if ( percent <= m_achievements[i].percent )
		return false;
	m_achievements[i].percent = percent;
	return true;
}

bool GameServiceStore::parse( const char* text, int size )
{
	// The store is emptied first, so a wrong first line leaves it empty as well as returning
	// false.
	m_scores.resize( 0 );
	m_achievements.resize( 0 );
	bool whole = true;
	// A cut at MAX_BYTES can split the last line; whatever that line gives, the result is already
	// false.
	if ( size > MAX_BYTES )
	{
		size = MAX_BYTES;
		whole = false;
	}
	const char* end = text + size;
	const char* line = text;
	bool first = true;
	while ( line < end )
	{
		const char* next = static_cast<const char*>( memchr(line, '\n', end - line) );
		const char* lineEnd = next ? next : end;
		if ( first )
		{
			// A file of another kind is not read at all.
			if ( lineEnd - line != static_cast<int>(sizeof(HEADER) - 1) || memcmp(line, HEADER, sizeof(HEADER) - 1) != 0 )
				return false;
			first = false;
		}
		else if ( lineEnd == line )
		{
			// an empty line holds nothing
		}
		else if ( m_scores.size() + m_achievements.size() < MAX_RECORDS )
		{
			// parseLine is called before the && so that one bad line does not stop later lines
			// from being read.
			whole = parseLine( line, lineEnd ) && whole;
		}
		else
		{
			whole = false;
		}
		// A last line without a newline ends the loop at end.
		line = next ? next + 1 : end;
	}
	// An empty text never reaches the header check: it returns true with an empty store.
	return whole;
}

bool GameServiceStore::parseLine( const char* p, const char* end )
{
	const char* tab = static_cast<const char*>( memchr(p, '\t', end - p) );
	if ( !tab )
		return false;
	// The kind word must match exactly by length and bytes, so "scores" is no record.
	bool score = tab - p == 5 && memcmp( p, "score", 5 ) == 0;
	bool achievement = tab - p == 11 && memcmp( p, "achievement", 11 ) == 0;
	if ( !score && !achievement )
		return false;
	p = tab + 1;
	lang::String name;
	// readName stops at the second tab; p == end means the line has no value field.
	if ( !readName(p, end, &name) || p == end )
		return false;
	char number[32];
	if ( !readField(p + 1, end, number, sizeof(number)) )
		return false;
	char* stop = nullptr;
	// errno is reset so that an overflow from strtoll shows as ERANGE.
	errno = 0;
	if ( score )
	{
		long long value = strtoll( number, &stop, 10 );
		// This rejects trailing characters such as "12x", an empty number, and values outside long
		// long.
		if ( *stop != 0 || stop == number || errno != 0 )
			return false;
		// The result is ignored: a lower duplicate still counts as a line that read.
		offerScore( name, value );
	}
	else
	{
		double percent = strtod( number, &stop );
		// Text such as "inf" or "nan", and numbers too large for a double, come out non-finite and
		// are rejected.
		if ( *stop != 0 || stop == number || !isfinite(percent) )
			return false;
		offerProgress( name, percent );
	}
	return true;
}

lang::String GameServiceStore::format() const
{
	lang::String out = HEADER;
	out += "\n";
	char number[64];
	for ( int i = 0; i < m_scores.size(); ++i )
	{
		out += "score\t";
		appendEscaped( out, m_scores[i].category );
		snprintf( number, sizeof(number), "\t%lld\n", static_cast<long long>(m_scores[i].value) );
		out += number;
	}
	for ( int i = 0; i < m_achievements.size(); ++i )
	{
		out += "achievement\t";
		appendEscaped( out, m_achievements[i].identifier );
		// With %.17g, every double is written with enough digits for strtod to read back the same
		// value.
		snprintf( number, sizeof(number), "\t%.17g\n", m_achievements[i].percent );
		out += number;
	}
	return out;
}
