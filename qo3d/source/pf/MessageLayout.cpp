#include <pf/MessageLayout.h>
#include <ctype.h>
#include <vector>


namespace pf
{


static const char ELIDED_FOLDERS[] = "/...";

static std::vector<std::string> split( const std::string& text, char separator )
{
	std::vector<std::string> parts;
	size_t start = 0;
	for ( size_t end = text.find(separator) ; end != std::string::npos ; end = text.find(separator, start) )
	{
		parts.push_back( text.substr(start, end - start) );
		start = end + 1;
	}
	parts.push_back( text.substr(start) );
	return parts;
}

// A UTF-8 character's first byte: continuation bytes are 10xxxxxx.
static bool startsCharacter( char byte )
{
	return ( static_cast<unsigned char>(byte) & 0xC0 ) != 0x80;
}

static bool namesSomething( const std::string& name )
{
	for ( char c : name )
	{
		if ( isalnum(static_cast<unsigned char>(c)) )
			return true;
	}
	return false;
}

std::string MessageLayout::fitToWidth( const std::string& message, int width, const Measure& measure )
{
	std::string fitted;
	const std::vector<std::string> paragraphs = split( message, '\n' );
	for ( size_t i = 0 ; i < paragraphs.size() ; ++i )
	{
		if ( i > 0 )
			fitted += '\n';
		fitted += fitParagraph( paragraphs[i], width, measure );
	}
	return fitted;
}

std::string MessageLayout::fitParagraph( const std::string& paragraph, int width, const Measure& measure )
{
	if ( measure(paragraph) <= width )
		return paragraph;
	std::string fitted;
	std::string line;
	for ( const std::string& word : split(paragraph, ' ') )
	{
		const std::string shown = fitWord( word, width, measure );
		// a word cut into lines of its own ends with its last piece, which the next words may join
		const size_t lastBreak = shown.rfind( '\n' );
		if ( line.empty() || measure(line + ' ' + shown) > width || lastBreak != std::string::npos )
		{
			if ( !line.empty() )
				fitted += line + '\n';
			fitted += lastBreak == std::string::npos ? std::string() : shown.substr( 0, lastBreak + 1 );
			line = lastBreak == std::string::npos ? shown : shown.substr( lastBreak + 1 );
		}
		else
		{
			line += ' ' + shown;
		}
	}
	return fitted + line;
}

std::string MessageLayout::fitWord( const std::string& word, int width, const Measure& measure )
{
	if ( measure(word) <= width )
		return word;
	std::string shown = word.find( '/' ) != std::string::npos ? shortenPath( word, width, measure ) : word;
	return measure( shown ) <= width ? shown : cutIntoLines( shown, width, measure );
}

// The first folder says where the file is (a home, a game folder), the last names which
// file it is: the folders between go first.
std::string MessageLayout::shortenPath( const std::string& path, int width, const Measure& measure )
{
	const std::vector<std::string> names = split( path, '/' );
	// a path from the root, or in quotes, starts with names that are no folder: the first
	// folder is the first name with a letter or digit
	size_t headNames = 1;
	while ( headNames < names.size() && !namesSomething(names[headNames - 1]) )
		++headNames;
	if ( names.size() <= headNames + 1 )
		return path;
	std::string head;
	for ( size_t i = 0 ; i < headNames ; ++i )
		head += ( i > 0 ? "/" : "" ) + names[i];
	std::string shortest = path;
	for ( size_t kept = 1 ; headNames + kept < names.size() ; ++kept )
	{
		std::string tail;
		for ( size_t i = names.size() - kept ; i < names.size() ; ++i )
			tail += "/" + names[i];
		const std::string shortened = head + ELIDED_FOLDERS + tail;
		if ( measure(shortened) > width )
			break;
		shortest = shortened;
	}
	if ( shortest == path )
		shortest = head + ELIDED_FOLDERS + "/" + names.back();
	return shortest;
}

std::string MessageLayout::cutIntoLines( const std::string& word, int width, const Measure& measure )
{
	std::string lines;
	size_t start = 0;
	while ( start < word.size() )
	{
		// the longest run of whole characters that fits, and at least one character
		size_t end = start + 1;
		while ( end < word.size() && !startsCharacter(word[end]) )
			++end;
		size_t next = end;
		while ( next < word.size() )
		{
			size_t after = next + 1;
			while ( after < word.size() && !startsCharacter(word[after]) )
				++after;
			if ( measure(word.substr(start, after - start)) > width )
				break;
			next = after;
			end = after;
		}
		lines += ( start > 0 ? "\n" : "" ) + word.substr( start, end - start );
		start = end;
	}
	return lines;
}


} // pf
