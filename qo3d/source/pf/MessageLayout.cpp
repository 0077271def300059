#include <pf/MessageLayout.h>
#include <vector>


namespace pf
{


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
	// a line may start with a space (the message's own, or the second of two at a break),
	// so an empty line is no sign that no word is on it yet
	bool lineStarted = false;
	for ( const std::string& word : split(paragraph, ' ') )
	{
		if ( lineStarted && measure(line + ' ' + word) <= width )
		{
			line += ' ' + word;
			continue;
		}
		if ( lineStarted )
			fitted += line + '\n';
		// a word too wide for a line of its own starts one and ends with its last piece,
		// which the next words may join
		const std::string shown = measure( word ) <= width ? word : cutIntoLines( word, width, measure );
		const size_t lastBreak = shown.rfind( '\n' );
		if ( lastBreak != std::string::npos )
			fitted += shown.substr( 0, lastBreak + 1 );
		line = lastBreak == std::string::npos ? shown : shown.substr( lastBreak + 1 );
		lineStarted = true;
	}
	return fitted + line;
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
