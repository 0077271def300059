#include <pf/MessageLayout.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>


namespace
{


// one pixel a byte: a line's width is its length
int bytesWide( const std::string& line )
{
	return int( line.size() );
}

bool startsCharacter( char byte )
{
	return ( static_cast<unsigned char>(byte) & 0xC0 ) != 0x80;
}

// as a proportional font draws: wide capitals and m/w, narrow i/l and spaces, any
// character beyond ASCII as wide as two
int proportional( const std::string& line )
{
	int width = 0;
	for ( size_t i = 0 ; i < line.size() ; ++i )
	{
		const char c = line[i];
		if ( !startsCharacter(c) )
			continue;
		if ( static_cast<unsigned char>(c) >= 0x80 )
			width += 8;
		else if ( c == 'M' || c == 'W' || c == 'm' || c == 'w' )
			width += 6;
		else if ( c == 'i' || c == 'l' || c == ' ' || c == '.' || c == '/' )
			width += 2;
		else
			width += 4;
	}
	return width;
}

std::vector<std::string> linesOf( const std::string& text )
{
	std::vector<std::string> lines;
	size_t start = 0;
	for ( size_t end = text.find('\n') ; end != std::string::npos ; end = text.find('\n', start) )
	{
		lines.push_back( text.substr(start, end - start) );
		start = end + 1;
	}
	lines.push_back( text.substr(start) );
	return lines;
}

/**
 * Whether the fitted text is the message with line feeds put in, each in place of a space
 * or between two characters: nothing left out, nothing added, nothing moved.
 */
::testing::AssertionResult showsEveryCharacter( const std::string& message, const std::string& fitted )
{
	size_t m = 0;
	for ( size_t f = 0 ; f < fitted.size() ; ++f )
	{
		if ( m < message.size() && fitted[f] == message[m] )
			++m;
		else if ( fitted[f] == '\n' && m < message.size() && message[m] == ' ' )
			++m;
		else if ( fitted[f] != '\n' || m == 0 || m == message.size() || !startsCharacter(message[m]) )
			return ::testing::AssertionFailure() << "byte " << m << " of the message is not shown at byte " << f;
	}
	if ( m != message.size() )
		return ::testing::AssertionFailure() << "shows only " << m << " of " << message.size() << " bytes";
	return ::testing::AssertionSuccess();
}


} // namespace


TEST( MessageLayout, LinesAreNoWiderThanTheBox )
{
	struct Case
	{
		const char*	label;
		const char*	message;
		int			width;
		const char*	fitted;
	};
	const Case cases[] =
	{
		{"lines that fit stay as they are", "short\nlines  stay", 20, "short\nlines  stay"},
		{"words wrap at spaces", "the quick brown fox jumps", 10, "the quick\nbrown fox\njumps"},
		{"a long path is broken across lines, the next word joining its last piece",
			"cannot open /home/player/games/qo/data_ipad/bundle0.bin now", 30,
			"cannot open\n/home/player/games/qo/data_ipa\nd/bundle0.bin now"},
		{"a quoted path with what follows it", "file \"/srv/games/qo/data/b.bin\": gone", 20,
			"file\n\"/srv/games/qo/data/\nb.bin\": gone"},
		{"another long word is broken alike", "abcdefghijkl mn", 5, "abcde\nfghij\nkl mn"},
		{"characters are never cut", "\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\n\xC3\xA9\n\xC3\xA9"},
		{"a box too narrow for one character still shows every one", "abc", 0, "a\nb\nc"},
		{"a leading space stays", " abc def", 4, " abc\ndef"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.label );
		EXPECT_EQ( c.fitted, pf::MessageLayout::fitToWidth(c.message, c.width, bytesWide) );
	}
}

// An alert shows its message as given, only in lines: a level's address, a path or a word
// in any script keeps every character however narrow the box.
TEST( MessageLayout, EveryCharacterIsShownInOrder )
{
	const std::string address = "https://levels.example.org/authors/wren-hollow/castles/"
		"the-castle-on-the-long-windy-ridge/level.lua?build=2026-12-15&size=large&checked=yes&from=main-menu";
	ASSERT_EQ( 154u, address.size() );
	const std::string messages[] =
	{
		"The level at " + address + " could not be loaded.",
		"Failed to start: bundle file \"/home/player/games/demo-game-installed-by-the-player/data_ipad/bundle0.bin\""
			" is truncated: holds 1000 of 1843296 bytes",
		"Supercalifragilisticexpialidocious-and-then-some-more-without-a-single-break",
		// Greek, Japanese and an emoji: two, three and four bytes a character
		"\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1"
			"\xE3\x81\xAF\xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8F\xB0\xF0\x9F\x8F\xB0\xF0\x9F\x8F\xB0",
		" a leading space, two  spaces, and a trailing one \nthen a second paragraph",
	};
	struct Measure { const char* name; pf::MessageLayout::Measure measure; };
	const Measure measures[] = { {"a pixel a byte", bytesWide}, {"proportional", proportional} };
	const int widths[] = { 0, 1, 7, 24, 60, 400 };
	for ( const Measure& m : measures )
	{
		for ( const std::string& message : messages )
		{
			for ( int width : widths )
			{
				SCOPED_TRACE( testing::Message() << m.name << ", width " << width << ": " << message );
				const std::string fitted = pf::MessageLayout::fitToWidth( message, width, m.measure );
				EXPECT_TRUE( showsEveryCharacter(message, fitted) ) << fitted;
				for ( const std::string& line : linesOf(fitted) )
				{
					// only a single character wider than the box may stand out of it
					const bool oneCharacter = !line.empty() &&
						std::count_if( line.begin() + 1, line.end(), startsCharacter ) == 0;
					EXPECT_TRUE( m.measure(line) <= width || oneCharacter ) << "line \"" << line << "\"";
				}
			}
		}
	}
	// the address's host is on the box, and the lines read together give the whole address
	std::string fitted = pf::MessageLayout::fitToWidth( "The level at " + address, 60, bytesWide );
	EXPECT_NE( std::string::npos, fitted.find("https://levels.example.org/") ) << fitted;
	fitted.erase( std::remove(fitted.begin(), fitted.end(), '\n'), fitted.end() );
	EXPECT_NE( std::string::npos, fitted.find(address) ) << fitted;
}
