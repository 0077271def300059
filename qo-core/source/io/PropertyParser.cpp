/*
 * Reads key = value property text into a sorted array of pairs and answers typed lookups on it.
 * reset first strips "--" comments into m_valueBuffer and keeps the result as m_text. It then
 * walks that text with skipComments and parsePair, which write each pair into m_valueBuffer as the
 * key, a zero, the value and a zero before it becomes a Pair. sortPairs orders the pairs with
 * compareKeys, and get finds a key by binary search with the same comparison. The typed getters
 * all go through get into the shared m_valueBuffer, so a returned text holds only until the next
 * lookup.
 */
#include <io/PropertyParser.h>
#include <io/IOException.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string.h>


namespace io
{


// The C locale's white space; bytes 0x80 and above never count.
static bool isBlank( char c )
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static char toLowerAscii( char c )
{
	return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// Bytes compared unsigned over the shorter length; on a tie the shorter key sorts first.
static int compareKeys( const char* a, int alen, const char* b, int blen )
{
	// Example: "ab" against "abc" ties on two bytes and returns -1, so "ab" sorts first.
	int common = alen < blen ? alen : blen;
	int diff = memcmp( a, b, common );
	if ( diff != 0 )
		return diff;
	return alen - blen;
}


PropertyParser::PropertyParser( const lang::String& text, const lang::String& name ) :
	m_textLength( 0 )
{
	reset( text, name );
}

void PropertyParser::reset( const lang::String& text, const lang::String& name )
{
	// This must run before the buffer is cleared below: it builds the comment-free text in
	// m_valueBuffer, and m_text takes it from there.
	removeComments( text );
	m_name = name;
	m_valueBuffer.resize( 0 );
	m_pairs.resize( 0 );

	int pos = 0;
	int line = 1;
	// line starts at 1 and grows as line feeds are skipped, so an error names the line the parse
	// had reached.
	while ( skipComments(pos, line) )
	{
		parsePair( pos, line, m_valueBuffer );
		const char* key = m_valueBuffer.data();
		Pair pair;
		pair.m_key = key;
		// The value starts right after the key's terminating zero, which parseKey wrote.
		pair.m_value = key + strlen(key) + 1;
		m_pairs.add( pair );
	}
	// Pairs with the same key are all kept, and get returns the one that sorting places first
	// among them.
	sortPairs();
}

void PropertyParser::removeComments( const lang::String& text )
{
	const char* src = text.c_str();
	const int len = text.length();

	m_valueBuffer.resize( 0 );
	for ( int i = 0 ; i < len ; ++i )
	{
		// Example: "w = 5 -- width" keeps "w = 5 " and the line feed, while a single '-' is kept,
		// so negative values survive.
		if ( src[i] == '-' && i+1 < len && src[i+1] == '-' )
		{
			// The line feed stays: it separates the next line's pair from the value before the comment.
			while ( i+1 < len && src[i+1] != '\n' )
				++i;
			continue;
		}
		m_valueBuffer.add( src[i] );
	}
	m_valueBuffer.add( 0 );

	m_text = m_valueBuffer.data();
	m_textLength = m_text.length();
}

void PropertyParser::sortPairs()
{
	std::sort( m_pairs.begin(), m_pairs.end(),
		[]( const Pair& a, const Pair& b )
		{
			return compareKeys( a.m_key.c_str(), a.m_key.length(), b.m_key.c_str(), b.m_key.length() ) < 0;
		} );
}

bool PropertyParser::skipComments( int& pos, int& line ) const
{
	// A ';' left behind by the previous value separates it from the next pair.
	const char* text = m_text.c_str();
	while ( pos < m_textLength && (isBlank(text[pos]) || text[pos] == ';') )
	{
		if ( text[pos] == '\n' )
			++line;
		++pos;
	}
	// A zero byte ends the pairs as well.
	return pos < m_textLength && text[pos] != 0;
}

void PropertyParser::skipBlanks( int& pos, int& line ) const
{
	const char* text = m_text.c_str();
	while ( pos < m_textLength && isBlank(text[pos]) )
	{
		if ( text[pos] == '\n' )
			++line;
		++pos;
	}
}

void PropertyParser::parsePair( int& pos, int& line, lang::Array<char>& buffer ) const
{
	buffer.resize( 0 );
	skipBlanks( pos, line );
	parseKey( pos, line, buffer );

	skipBlanks( pos, line );
	// Example: "a b=1" reads the key "a", finds 'b' instead of '=' and throws.
	if ( pos >= m_textLength || m_text[pos] != '=' )
	{
		lang::throwError( IOException( lang::Format("Missing \"{0}=<value>\" on line {1} of property set \"{2}\":\n{3}",
			buffer.data(), (double)line, m_name, m_text) ) );
	}

	++pos;
	skipBlanks( pos, line );
	parseValue( pos, line, buffer );
}

void PropertyParser::parseKey( int& pos, int&, lang::Array<char>& buffer ) const
{
	const char* text = m_text.c_str();
	// A key stops at a blank, '=' or zero and is lower-cased byte by byte, so "Width=3" is stored
	// under "width". A line that starts with '=' gives an empty key.
	while ( pos < m_textLength && !isBlank(text[pos]) && text[pos] != '=' && text[pos] != 0 )
		buffer.add( toLowerAscii(text[pos++]) );
	buffer.add( 0 );
}

void PropertyParser::parseValue( int& pos, int&, lang::Array<char>& buffer ) const
{
	const char* text = m_text.c_str();
	const int start = buffer.size();
	// The value runs up to a line feed or ';' without taking it; skipComments passes over that
	// separator before the next pair. Trailing blanks, a '\r' included, are cut below.
	while ( pos < m_textLength && text[pos] != '\n' && text[pos] != ';' && text[pos] != 0 )
		buffer.add( text[pos++] );

	int end = buffer.size();
	while ( end > start && isBlank(buffer[end-1]) )
		--end;
	buffer.resize( end );
	buffer.add( 0 );
}

bool PropertyParser::get( const char* key, lang::Array<char>& value ) const
{
	const int keyLen = (int)strlen( key );
	int low = 0;
	int high = m_pairs.size();
	while ( low < high )
	{
		// This is a lower-bound search: low ends at the first key not below the lookup key. The
		// exact test then rejects a prefix such as "wid" against "width". The lookup key is not
		// lower-cased, so "Width" finds nothing.
		const int mid = low + (high - low) / 2;
		const lang::String& midKey = m_pairs[mid].m_key;
		if ( compareKeys(midKey.c_str(), midKey.length(), key, keyLen) < 0 )
			low = mid + 1;
		else
			high = mid;
	}

	if ( low >= m_pairs.size() )
		return false;
	const Pair& pair = m_pairs[low];
	if ( pair.m_key.length() != keyLen || 0 != memcmp(pair.m_key.c_str(), key, keyLen) )
		return false;

	const int valueLen = pair.m_value.length();
	// valueLen + 1 copies the value's terminating zero as well.
	value.resize( valueLen + 1 );
	memcpy( value.data(), pair.m_value.c_str(), valueLen + 1 );
	return true;
}

bool PropertyParser::hasKey( const char* key ) const
{
	return get( key, m_valueBuffer );
}

const char* PropertyParser::getString( const char* key ) const
{
	return get( key, m_valueBuffer ) ? m_valueBuffer.data() : 0;
}

bool PropertyParser::getBoolean( const char* key ) const
{
	if ( !get(key, m_valueBuffer) )
		lang::throwError( IOException( lang::Format("Failed to parse boolean, no key {0} in \"{1}\"", key, m_name) ) );

	char* value = m_valueBuffer.data();
	// The value is lower-cased inside the shared buffer, so "Yes" matches "yes"; the pair itself
	// keeps its original text.
	for ( char* c = value ; *c ; ++c )
		*c = toLowerAscii( *c );

	static const char* const TRUE_WORDS[] = {"enabled", "true", "1", "yes"};
	static const char* const FALSE_WORDS[] = {"disabled", "false", "0", "no"};
	for ( const char* word : TRUE_WORDS )
	{
		if ( 0 == strcmp(value, word) )
			return true;
	}
	for ( const char* word : FALSE_WORDS )
	{
		if ( 0 == strcmp(value, word) )
			return false;
	}
	lang::throwError( IOException( lang::Format("Failed to parse boolean {0} from \"{1}\"", key, m_name) ) );
}

double PropertyParser::parseNumber( const char* key, const char* notNumberMessage ) const
{
	if ( !get(key, m_valueBuffer) )
		lang::throwError( IOException( lang::Format("Failed to parse number, no key {0} in \"{1}\"", key, m_name) ) );

	int err = 0;
	const double value = lang::String::scanDouble( m_valueBuffer.data(), 0, &err );
	if ( err != 0 )
		lang::throwError( IOException( lang::Format(notNumberMessage, key, m_name) ) );
	return value;
}

int PropertyParser::getInt( const char* key ) const
{
	const double value = parseNumber( key, "Failed to parse integer {0} from \"{1}\"" );
	// Example: "3.5" fails the floor test and "3000000000" is above INT_MAX, so both throw; "-7"
	// passes and converts exactly.
	if ( value != std::floor(value) || value < (double)INT_MIN || value > (double)INT_MAX )
		lang::throwError( IOException( lang::Format("Failed to parse integer {0} from \"{1}\" (number is not integer)", key, m_name) ) );
	return (int)value;
}

float PropertyParser::getFloat( const char* key ) const
{
	return (float)parseNumber( key, "Failed to parse number {0} from \"{1}\"" );
}


} // io
