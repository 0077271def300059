/*
 * Tests PropertyParser, which turns "key = value" text into pairs looked up by key, along with its
 * typed getters and their error messages. Keys are lowered in case; values lose surrounding blanks
 * and any "--" comment, and end at a line break or a semicolon. The second constructor argument
 * names the set in messages. getString returns a pointer into one buffer that the parser reuses.
 */
#include <io/PropertyParser.h>
#include <io/IOException.h>
#include <lang/Format.h>
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <utility>
#include <vector>
#include <ErrorText.h>


using io::PropertyParser;


namespace
{


typedef std::vector< std::pair<std::string,std::string> > Pairs;

// Pairs as a lookup sees them, in key order, for the keys the test names.
Pairs lookUp( const PropertyParser& parser, const std::vector<std::string>& keys )
{
	Pairs found;
	for ( const std::string& key : keys )
	{
		const char* value = parser.getString( key.c_str() );
		// Null means the key is absent; a key that is present with nothing after "=" gives "".
		if ( value )
			found.push_back( std::make_pair(key, std::string(value)) );
	}
	return found;
}


struct TextCase
{
	const char*					text;
	std::vector<std::string>	probe;
	Pairs						want;
};

TEST( PropertyParser, TextToPairs )
{
	// An "=" inside a value is kept, and ";" ends a pair like a line break does. A key with
	// nothing after "=" on its line takes the next line as its value: "a =\nb = 2" gives a = "b =
	// 2". The key may be empty. Bytes outside ASCII in a key are kept as they are, and a trailing
	// tab and CR are trimmed.
	const TextCase cases[] =
	{
		{"-- header\nSpeed = 5\nname = fire  ",		{"name","speed","Speed"},	{{"name","fire"},{"speed","5"}}},
		{"title = a = b",							{"title"},					{{"title","a = b"}}},
		{"a = 1 ;b = 2",							{"a","b",";b"},				{{"a","1"},{"b","2"}}},
		{"a=1;b=2",									{"a","b",";b"},				{{"a","1"},{"b","2"}}},
		{"a = 1 -- note\nb = 2",					{"a","b"},					{{"a","1"},{"b","2"}}},
		{"a = 1--note\r\n  -- whole line\nb = 2",	{"a","b"},					{{"a","1"},{"b","2"}}},
		{"a =\nb = 2",								{"a","b"},					{{"a","b = 2"}}},
		{"a =",										{"a"},						{{"a",""}}},
		{"= 5",										{""},						{{"","5"}}},
		{"K\xC3\x89Y = \xC3\xA9t\xC3\xA9\t\r\n",	{"k\xC3\x89y"},				{{"k\xC3\x89y","\xC3\xA9t\xC3\xA9"}}},
		{"",										{"a"},						{}},
		{" \n\t-- only a comment\n  ",				{"a"},						{}},
	};
	for ( const TextCase& c : cases )
	{
		SCOPED_TRACE( c.text );
		PropertyParser parser( c.text, "set" );
		EXPECT_EQ( c.want, lookUp(parser, c.probe) );
	}
}

TEST( PropertyParser, MissingEqualsReportsKeyLineAndText )
{
	// The message gives the first word lowered, the line number counted from 1, and the text read
	// so far with comments cut out. That is why the last row shows blank lines and "bad ".
	const struct { const char* text; const char* message; } cases[] =
	{
		{"a b = 1",				"Missing \"a=<value>\" on line 1 of property set \"fx.prop\":\na b = 1"},
		{"x\ny = 1",			"Missing \"x=<value>\" on line 2 of property set \"fx.prop\":\nx\ny = 1"},
		{"ok = 1\nLONE",		"Missing \"lone=<value>\" on line 2 of property set \"fx.prop\":\nok = 1\nLONE"},
		// Comments end at their line break, so line numbers stay those of the file.
		{"-- c\n-- c\nbad -- c",	"Missing \"bad=<value>\" on line 3 of property set \"fx.prop\":\n\n\nbad "},
	};
	for ( auto& c : cases )
	{
		SCOPED_TRACE( c.text );
		EXPECT_EQ( c.message, thrownMessage<io::IOException>([&] { PropertyParser p( c.text, "fx.prop" ); }) );
	}
}

TEST( PropertyParser, ResetReplacesPairs )
{
	PropertyParser parser( "a = 1", "one" );
	// reset drops the earlier pairs and renames the set used in later messages.
	parser.reset( "b = 2", "two" );
	EXPECT_FALSE( parser.hasKey("a") );
	EXPECT_EQ( 2, parser.getInt("b") );
	EXPECT_EQ( "Failed to parse number, no key a in \"two\"", thrownMessage<io::IOException>([&] { parser.getInt("a"); }) );
}

TEST( PropertyParser, Booleans )
{
	// Words are compared without case: yes, true, enabled and 1 are true; no, false, disabled and
	// 0 are false. Other words such as on, off and "yess" are refused.
	PropertyParser parser( "a=Yes\nb=TRUE\nc=Enabled\nd=1\ne=No\nf=DISABLED\ng=false\nh=0\ni=on\nj=off\nk=yess", "b.prop" );
	for ( const char* key : {"a","b","c","d"} )
		EXPECT_TRUE( parser.getBoolean(key) ) << key;
	for ( const char* key : {"e","f","g","h"} )
		EXPECT_FALSE( parser.getBoolean(key) ) << key;
	for ( const char* key : {"i","j","k"} )
		EXPECT_EQ( std::string("Failed to parse boolean ") + key + " from \"b.prop\"", thrownMessage<io::IOException>([&] { parser.getBoolean(key); }) );
	EXPECT_EQ( "Failed to parse boolean, no key z in \"b.prop\"", thrownMessage<io::IOException>([&] { parser.getBoolean("z"); }) );
}

TEST( PropertyParser, Integers )
{
	// getInt accepts a number only when it is whole and within int: "3.0" gives 3, and both limits
	// of int pass. "3.5" and 2147483648 are refused as not integer, and "1e+q" is refused with no
	// reason.
	PropertyParser parser( "whole=3.0\nneg=-2147483648\nmax=2147483647\nhalf=3.5\nover=2147483648\nbad=1e+q\nword=abc", "n.prop" );
	EXPECT_EQ( 3, parser.getInt("whole") );
	EXPECT_EQ( INT_MIN, parser.getInt("neg") );
	EXPECT_EQ( INT_MAX, parser.getInt("max") );
	EXPECT_EQ( 0, parser.getInt("word") );
	for ( const char* key : {"half","over"} )
		EXPECT_EQ( std::string("Failed to parse integer ") + key + " from \"n.prop\" (number is not integer)", thrownMessage<io::IOException>([&] { parser.getInt(key); }) );
	EXPECT_EQ( "Failed to parse integer bad from \"n.prop\"", thrownMessage<io::IOException>([&] { parser.getInt("bad"); }) );
	// A missing key gives "Failed to parse number" from both getInt and getFloat.
	EXPECT_EQ( "Failed to parse number, no key none in \"n.prop\"", thrownMessage<io::IOException>([&] { parser.getInt("none"); }) );
}

TEST( PropertyParser, Floats )
{
	PropertyParser parser( "g = -9.81\nbad = .x", "f.prop" );
	EXPECT_FLOAT_EQ( -9.81f, parser.getFloat("g") );
	EXPECT_EQ( "Failed to parse number bad from \"f.prop\"", thrownMessage<io::IOException>([&] { parser.getFloat("bad"); }) );
	EXPECT_EQ( "Failed to parse number, no key none in \"f.prop\"", thrownMessage<io::IOException>([&] { parser.getFloat("none"); }) );
}

TEST( PropertyParser, LookupsShareOneValueBuffer )
{
	PropertyParser parser( "first = one\nsecond = two", "s" );
	const char* a = parser.getString( "first" );
	EXPECT_STREQ( "one", a );
	parser.getString( "second" );
	// The pointer from the first lookup now shows the second value, because both point into the
	// parser's one buffer.
	EXPECT_STREQ( "two", a );

	lang::Array<char> own;
	own.add( 'x' );
	// get copies into the caller's array. When the key is absent, the array keeps its one element.
	EXPECT_FALSE( parser.get("third", own) );
	EXPECT_EQ( 1, own.size() );
	EXPECT_TRUE( parser.get("second", own) );
	EXPECT_STREQ( "two", own.data() );
}

TEST( PropertyParser, ManyKeysFoundBySearch )
{
	std::string text;
	for ( int i = 0 ; i < 200 ; ++i )
		text += "key" + std::to_string(199 - i) + " = " + std::to_string(i) + "\n";
	PropertyParser parser( text.c_str(), "many" );
	for ( int i = 0 ; i < 200 ; ++i )
		EXPECT_EQ( 199 - i, parser.getInt(("key" + std::to_string(i)).c_str()) );
	EXPECT_FALSE( parser.hasKey("key") );
	EXPECT_FALSE( parser.hasKey("key2000") );
}


} // namespace
