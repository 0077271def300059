#include <pf/MessageLayout.h>
#include <gtest/gtest.h>
#include <string>


namespace
{


// one pixel a byte: a line's width is its length
int bytesWide( const std::string& line )
{
	return int( line.size() );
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
		{"a long path keeps its first folder and its file",
			"cannot open /home/player/games/qo/data_ipad/bundle0.bin now", 30, "cannot open\n/home/.../bundle0.bin now"},
		{"as many last names as fit", "/home/player/games/qo/data_ipad/bundle0.bin", 31, "/home/.../data_ipad/bundle0.bin"},
		{"a quoted path with what follows it", "file \"/srv/games/qo/data/b.bin\": gone", 20, "file\n\"/srv/.../b.bin\":\ngone"},
		{"a path with no folder to leave out is cut", "data/bundle0.bin", 8, "data/bun\ndle0.bin"},
		{"another long word is cut, and the next word joins its last piece", "abcdefghijkl mn", 5, "abcde\nfghij\nkl mn"},
		{"characters are never cut", "\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\n\xC3\xA9\n\xC3\xA9"},
		{"a box too narrow for one character still shows every one", "abc", 0, "a\nb\nc"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.label );
		EXPECT_EQ( c.fitted, pf::MessageLayout::fitToWidth(c.message, c.width, bytesWide) );
	}
}
