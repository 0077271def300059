/*
 * Tests LineBreaker::breakLines with a width callback that makes every code unit 10 pixels wide,
 * so each case's box width reads as a count of units, and a line exactly as wide as the box does
 * not fit. The layout helper turns the returned index ranges back into text joined by |, prints a
 * zero-width space as <zw>, and can pass out the widest width that breakLines returns.
 */
#include <LineBreaker.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>


namespace
{
	/** Every code unit is 10 pixels wide. */
	int fixedWidth( int, int count )
	{
		return 10 * count;
	}

	std::vector<short> units( const std::u16string& text )
	{
		return std::vector<short>( text.begin(), text.end() );
	}

	/** The lines as text, joined by "|", and the widest width. */
	std::string layout( const std::u16string& text, float width, int* widest = nullptr )
	{
		const std::vector<short> u = units( text );
		lang::Array<LineBreaker::Line> lines;
		// lines receives start and end indexes into u, and the returned value is the widest line's
		// width: 60 for the six units of abc de in the second test.
		const int w = LineBreaker::breakLines( u.data(), static_cast<int>(u.size()), width, fixedWidth, lines );
		if ( widest )
			*widest = w;
		std::string out;
		for ( int i = 0; i < lines.size(); ++i )
		{
			out += i ? "|" : "";
			for ( int k = lines[i].start; k < lines[i].end; ++k )
				out += u[k] == 0x200B ? std::string( "<zw>" ) : std::string( 1, static_cast<char>(u[k]) );
		}
		return out;
	}
}


TEST( LineBreakerTest, BreaksAtSpacesHyphensAndLineFeeds )
{
	struct Case
	{
		const char*		what;
		std::u16string	text;
		float			width;
		const char*		lines;
	};
	// At width 0 or below no unit fits, yet each line still takes one unit, so the text always
	// advances; at width 35 three units (30 pixels) fit.
	const Case cases[] = {
		{"empty text", u"", 100, ""},
		{"two line feeds make an empty line", u"a\n\nb", 100, "a||b"},
		{"a closing line feed adds no line", u"a\n", 100, "a"},
		{"a fitting text stays whole", u"ab cd", 100, "ab cd"},
		{"exactly as wide as the box does not fit", u"ab cd", 50, "ab|cd"},
		{"a hyphen stays on the first line", u"abc-defgh", 60, "abc-|defgh"},
		{"spaces before a line feed stay", u"ab  \ncd", 100, "ab  |cd"},
		{"spaces after a wrap go", u"ab   cd", 40, "ab|cd"},
		{"leading spaces stay, the word goes to the next line", u"  abcd", 50, "|abcd"},
		{"zero-width space breaks and belongs to no line", u"ab\u200Bcd", 40, "ab|cd"},
		{"a word wider than the box is cut", u"abcdefg", 35, "abc|def|g"},
		{"width 0: one unit a line", u"abc", 0, "a|b|c"},
		{"width 0 keeps empty lines of line feeds", u"a\n\nb", 0, "a||b"},
		{"negative width", u"ab", -5, "a|b"},
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.lines, layout(c.text, c.width) ) << c.what;
}

TEST( LineBreakerTest, WidestLineIsMeasured )
{
	int widest = -1;
	layout( u"abc de\nfghi", 100, &widest );
	EXPECT_EQ( 60, widest );
	layout( u"", 100, &widest );
	EXPECT_EQ( 0, widest );
}
