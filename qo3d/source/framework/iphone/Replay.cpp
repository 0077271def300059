/*
 * Turns replay text into an ordered list of timed events and hands them out by time. parse works
 * line by line: it splits each line into words, reads the time, checks that times never go
 * backwards, then reads the event. It throws on the first bad line, naming its line number. load
 * reads the whole file into memory before parsing. nextDue moves a cursor forward, so each event
 * is returned once.
 */
#include <framework/iphone/Replay.h>
#include <framework/App.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>


namespace framework
{


namespace
{


/** The words of one line, split at blanks. */
std::vector<std::string> wordsOf( const std::string& line )
{
	std::vector<std::string> words;
	size_t i = 0;
	while ( i < line.size() )
	{
		// A carriage return counts as a blank, so a CRLF line such as "1.0 quit\r" still gives
		// exactly two words.
		while ( i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') )
			++i;
		size_t start = i;
		while ( i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' )
			++i;
		// Blanks at the end of a line leave start equal to i, so no empty word is ever added.
		if ( i > start )
			words.push_back( line.substr(start, i - start) );
	}
	return words;
}

/** A finite number, or false. */
bool readNumber( const std::string& word, float* value )
{
	char* end = nullptr;
	double d = strtod( word.c_str(), &end );
	// Rejects a word with no number, one with trailing characters such as "1.5s", NaN, and
	// anything at or beyond ±1e9, which also rules out infinities.
	if ( end == word.c_str() || *end != 0 || !(d > -1e9 && d < 1e9) )
		return false;
	*value = float( d );
	return true;
}

int keyCode( const std::string& name )
{
	for ( int code = 0 ; code < App::KEY_COUNT ; ++code )
	{
		if ( name == App::toString(App::KeyType(code)) )
			return code;
	}
	// -1 marks an unknown name; readEvent turns it into an error.
	return -1;
}

/** The event of a line's words after the time, or the reason it is none. */
const char* readEvent( const std::vector<std::string>& words, Replay::Event* event )
{
	// Needs at least two words, which parse checks before calling.
	const std::string& what = words[1];
	if ( what == "down" || what == "move" || what == "up" )
	{
		if ( words.size() != 4 || !readNumber(words[2], &event->x) || !readNumber(words[3], &event->y) )
			return "a touch needs its x and y";
		event->type = what == "down" ? Replay::EVENT_TOUCH_DOWN :
			what == "move" ? Replay::EVENT_TOUCH_MOVE : Replay::EVENT_TOUCH_UP;
		return nullptr;
	}
	if ( what == "key" )
	{
		if ( words.size() != 4 || (words[3] != "down" && words[3] != "up") )
			return "a key event is: key NAME down|up";
		event->key = keyCode( words[2] );
		if ( event->key < 0 )
			return "unknown key name";
		event->type = words[3] == "down" ? Replay::EVENT_KEY_DOWN : Replay::EVENT_KEY_UP;
		return nullptr;
	}
	if ( what == "quit" )
	{
		if ( words.size() != 2 )
			return "quit takes nothing more";
		event->type = Replay::EVENT_QUIT;
		return nullptr;
	}
	return "unknown event (down, move, up, key or quit)";
}


} // namespace


Replay::Replay() :
	m_next( 0 )
{
}

Replay Replay::parse( const lang::String& name, const char* text, int length )
{
	Replay replay;
	float lastTime = 0.0f;
	int lineNumber = 0;
	int pos = 0;
	while ( pos < length )
	{
		int end = pos;
		// A last line with no newline ends at length; pos then passes length and the loop stops.
		// Blank and comment lines are still counted, so error messages name the file's real lines.
		while ( end < length && text[end] != '\n' )
			++end;
		std::string line( text + pos, size_t(end - pos) );
		pos = end + 1;
		++lineNumber;

		std::vector<std::string> words = wordsOf( line );
		// words[0] is never empty, so indexing its first character is in range.
		if ( words.empty() || words[0][0] == '#' )
			continue;
		Event event = {};
		const char* problem = nullptr;
		if ( words.size() < 2 || !readNumber(words[0], &event.time) || event.time < 0.0f )
			problem = "a line starts with the time in seconds, then the event";
		else if ( event.time < lastTime )
			problem = "times must not go backwards";
		else
			problem = readEvent( words, &event );
		if ( problem )
			lang::throwError( lang::Exception( lang::Format("Replay {0} line {1}: {2}", name, lineNumber, problem) ) );
		lastTime = event.time;
		replay.m_events.add( event );
	}
	return replay;
}

Replay Replay::load( const lang::String& fileName )
{
	FILE* file = fopen( fileName.c_str(), "rb" );
	if ( !file )
		lang::throwError( io::IOException( lang::Format("Failed to open replay {0}: {1}", fileName, strerror(errno)) ) );
	std::string text;
	char buffer[4096];
	size_t got;
	while ( (got = fread(buffer, 1, sizeof(buffer), file)) > 0 )
		text.append( buffer, got );
	bool failed = ferror( file ) != 0;
	fclose( file );
	if ( failed )
		lang::throwError( io::IOException( lang::Format("Failed to read replay {0}", fileName) ) );
	return parse( fileName, text.data(), int(text.size()) );
}

const Replay::Event* Replay::nextDue( float time )
{
	// An event is due once its time is at or before the given time. Each call returns at most one
	// event, so callers loop until null.
	if ( m_next >= m_events.size() || m_events[m_next].time > time )
		return nullptr;
	return &m_events[m_next++];
}


} // framework
