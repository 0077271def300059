/*
 * Tests lang::String: 15-byte inside storage, how capacity grows and that it never shrinks,
 * assigning or appending from itself, ranges and embedded zero bytes. Further tests cover
 * searching, splitting, trimming, upper-casing, copying into buffers and scanning a word. bytes
 * builds a String of n copies of one character.
 */
#include <lang/String.h>
#include <lang/Array.h>
#include <StringText.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>


namespace
{


using lang::String;

String bytes( int n, char c = 'x' )
{
	return String( std::string(n, c).c_str() );
}


// A default String, a null pointer, and assigning a null pointer all give an empty string with the
// inside capacity of 15.
TEST( String, DefaultAndNullTextAreEmptyInside )
{
	const char* none = 0;
	String assigned( "x" );
	assigned = none;
	for ( const String& s : {String(), String(none), assigned} )
	{
		EXPECT_EQ( 0, s.length() );
		EXPECT_EQ( 15, s.capacity() );
		EXPECT_STREQ( "", s.c_str() );
	}
}

TEST( String, CapacityGrowth )
{
	struct Case
	{
		int		start;
		int		appended;
		int		length;
		int		capacity;
	};
	// Each case matches growth to the larger of the needed length and 1.5 times the old capacity:
	// 15 to 22, 22 to 33, but 20+30 needs 50 so it gets 50. 40 from 15 likewise gets exactly 40.
	const Case cases[] =
	{
		{15, 0, 15, 15},
		{16, 0, 16, 22},
		{40, 0, 40, 40},
		{0, 16, 16, 22},
		{20, 10, 30, 33},
		{20, 30, 50, 50},
		{20, 2, 22, 22},
		{20, 3, 23, 33},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( testing::Message() << c.start << " + " << c.appended );
		String s = bytes( c.start );
		if ( c.start == 20 )
		{
			// Cases starting at 20 rely on a known capacity of 22 before the append.
			ASSERT_EQ( 22, s.capacity() );
		}
		s.append( bytes(c.appended, 'y') );
		EXPECT_EQ( c.length, s.length() );
		EXPECT_EQ( c.capacity, s.capacity() );
		EXPECT_EQ( std::string(c.start, 'x') + std::string(c.appended, 'y'), textOf(s) );
		// The terminator must follow the new length after every append.
		EXPECT_EQ( 0, s.c_str()[s.length()] );
	}
}

TEST( String, CapacityNeverShrinks )
{
	String s = bytes( 40 );
	s = "short";
	EXPECT_EQ( 40, s.capacity() );
	EXPECT_EQ( "short", textOf(s) );
	// Assigning from position 5 of the five-character "short" gives empty text, with capacity
	// still 40.
	s.assign( s, 5 );
	EXPECT_EQ( 40, s.capacity() );
	EXPECT_EQ( 0, s.length() );
}

TEST( String, AssignSubstringOfItselfInPlace )
{
	struct Case
	{
		const char*		text;
		int				pos;
		unsigned int	n;
		const char*		expected;
	};
	const Case cases[] =
	{
		{"0123456789abcdefghij", 3, String::NPOS, "3456789abcdefghij"},
		{"0123456789abcdefghij", 3, 4, "3456"},
		{"0123456789", 0, String::NPOS, "0123456789"},
		{"0123456789", 10, String::NPOS, ""},
		{"0123456789", 8, 100, "89"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.text );
		String s( c.text );
		int cap = s.capacity();
		// Assigning a substring of itself works in place with no new block; an n past the end is
		// cut at the end, so 8 with 100 gives "89".
		s.assign( s, c.pos, c.n );
		EXPECT_EQ( c.expected, textOf(s) );
		EXPECT_EQ( cap, s.capacity() );

		String t( c.text );
		// The same through a raw pointer into its own buffer, with the length bounded by hand.
		t.assign( t.c_str() + c.pos, (int)std::min<unsigned>(c.n, t.length() - c.pos) );
		EXPECT_EQ( c.expected, textOf(t) );
		EXPECT_EQ( cap, t.capacity() );
	}
}

TEST( String, SelfAssignAndSelfAppend )
{
	String s( "abcdefghijklmnopqrst" );
	const String& itself = s;
	s = itself;
	EXPECT_EQ( "abcdefghijklmnopqrst", textOf(s) );

	// Growth moves the text; the appended bytes must be read from the new block.
	String inside( "0123456789" );
	inside.append( inside );
	EXPECT_EQ( "01234567890123456789", textOf(inside) );
	// Appending from position 15 adds "56789", read after the previous append has grown the block.
	inside.append( inside, 15 );
	EXPECT_EQ( "0123456789012345678956789", textOf(inside) );
	inside += inside;
	EXPECT_EQ( "01234567890123456789567890123456789012345678956789", textOf(inside) );
}

// A copy's capacity follows the copied length, not the source's 40: 16 characters grow from 15 to
// 22, while 15 fit inside.
TEST( String, CopyCapacityFollowsGrowthFrom15 )
{
	String big = bytes( 40 );
	big.assign( big, 0, 16 );
	String copy( big );
	EXPECT_EQ( 22, copy.capacity() );
	String small = bytes( 40 );
	small.assign( small, 0, 15 );
	EXPECT_EQ( 15, String(small).capacity() );
}

TEST( String, AppendAndAssignRanges )
{
	String s( "ab" );
	// With one int the number is a start position: 7 appends "789". Later, 3 on "xyz" appends
	// nothing.
	s.append( "0123456789", 7 );
	EXPECT_EQ( "ab789", textOf(s) );
	s.append( "0123456789", 2, 3 );
	EXPECT_EQ( "ab789234", textOf(s) );
	s.append( "xyz", 3 );
	EXPECT_EQ( "ab789234", textOf(s) );
	s.assign( String("0123456789"), 4, 2 );
	EXPECT_EQ( "45", textOf(s) );
	s += 'c';
	s += "de";
	EXPECT_EQ( "45cde", textOf(s) );
	EXPECT_EQ( "45cde!", textOf(s + "!") );
	EXPECT_EQ( "?45cde", textOf("?" + s) );
	EXPECT_EQ( "45cde45cde", textOf(s + s) );
}

// Comparison runs over the full length, not up to the first zero byte; a shorter prefix sorts
// first, and \xC3 sorts above 'z', so bytes compare as unsigned.
TEST( String, EmbeddedZeroBytesCompareAsBytes )
{
	String a;
	a.assign( "a\0b", 3 );
	String b;
	b.assign( "a\0c", 3 );
	EXPECT_EQ( 3, a.length() );
	EXPECT_FALSE( a == b );
	EXPECT_TRUE( a < b );
	EXPECT_FALSE( a == String("a") );
	EXPECT_TRUE( String("a") < a );
	EXPECT_TRUE( String("abc") == String("abc") );
	EXPECT_TRUE( String("\xC3") > String("z") );
}

struct SearchCase
{
	const char*	text;
	const char*	needle;
	int			from;
	int			expected;
};

// A pointer to either search member lets indexOf and lastIndexOf share one case loop.
typedef int (String::*Search)( const String&, int ) const;

template <size_t N> void expectSearches( Search search, const SearchCase (&cases)[N] )
{
	for ( const SearchCase& c : cases )
	{
		SCOPED_TRACE( testing::Message() << c.text << " / " << c.needle << " from " << c.from );
		EXPECT_EQ( c.expected, (String(c.text).*search)(c.needle, c.from) );
	}
}

TEST( String, IndexOf )
{
	// An empty needle gives -1 here, even in empty text.
	const SearchCase cases[] =
	{
		{"abcabc", "bc", 0, 1},
		{"abcabc", "bc", 2, 4},
		{"abcabc", "bc", 5, -1},
		{"abcabc", "abc", 3, 3},
		{"abcabc", "abcd", 0, -1},
		{"abcabc", "", 0, -1},
		{"", "a", 0, -1},
		{"", "", 0, -1},
	};
	expectSearches( &String::indexOf, cases );
}

TEST( String, LastIndexOf )
{
	// from is the last start position tried, cut to the length. An empty needle returns that
	// position (20 gives 10), and a negative from gives -1.
	const SearchCase cases[] =
	{
		{"abcabc", "bc", 10, 4},
		{"abcabc", "bc", 4, 4},
		{"abcabc", "bc", 3, 1},
		{"abcabc", "bc", 0, -1},
		{"abcabc", "abc", 5, 3},
		{"abcabc", "abcabcx", 6, -1},
		{"0123456789", "", 4, 4},
		{"0123456789", "", 20, 10},
		{"0123456789", "", -1, -1},
		{"0123456789", "0", -1, -1},
	};
	expectSearches( &String::lastIndexOf, cases );
	EXPECT_EQ( 4, String("abcabc").lastIndexOf("bc") );
}

TEST( String, Split )
{
	struct Case
	{
		const char*					text;
		const char*					sep;
		std::vector<std::string>	pieces;
	};
	// Empty pieces are kept, empty text gives one empty piece, and an empty separator gives the
	// whole text. Matches do not overlap, so "aaa" at "aa" gives "" and "a".
	const Case cases[] =
	{
		{"a,,b", ",", {"a", "", "b"}},
		{"a,", ",", {"a", ""}},
		{",a", ",", {"", "a"}},
		{"", ",", {""}},
		{"abc", ";", {"abc"}},
		{"abc", "", {"abc"}},
		{"a::b::::c", "::", {"a", "b", "", "c"}},
		{"aaa", "aa", {"", "a"}},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( testing::Message() << '"' << c.text << "\" at \"" << c.sep << '"' );
		lang::Array<String> pieces = String(c.text).split( c.sep );
		std::vector<std::string> got;
		for ( const String& piece : pieces )
			got.push_back( textOf(piece) );
		EXPECT_EQ( c.pieces, got );
	}
}

TEST( String, TrimAndUpperCase )
{
	struct Case
	{
		const char*	text;
		const char*	trimmed;
		const char*	upper;
	};
	// trim strips only ASCII whitespace, including \v and \f, and keeps \xA0 and UTF-8 bytes.
	// toUpperCase changes only ASCII letters.
	const Case cases[] =
	{
		{" \t abc \r\n", "abc", " \t ABC \r\n"},
		{"\xC3\xA4x\r\n", "\xC3\xA4x", "\xC3\xA4X\r\n"},
		{"\v\f \t\r\n", "", "\v\f \t\r\n"},
		{"", "", ""},
		{"a b", "a b", "A B"},
		{"\xA0z\xA0", "\xA0z\xA0", "\xA0Z\xA0"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.text );
		EXPECT_EQ( c.trimmed, textOf(String(c.text).trim()) );
		EXPECT_EQ( c.upper, textOf(String(c.text).toUpperCase()) );
	}
}

TEST( String, GetAndGetChars )
{
	String s( "hello world" );
	char buf[6];
	// get writes at most size-1 characters plus a terminator, so a size of 1 gives empty text.
	s.get( buf, sizeof(buf) );
	EXPECT_STREQ( "hello", buf );
	s.get( buf, 1 );
	EXPECT_STREQ( "", buf );

	char chars[8] = "-------";
	// getChars copies [6, 9) with no terminator, and an empty range leaves the buffer as it was.
	s.getChars( 6, 9, chars );
	EXPECT_STREQ( "wor----", chars );
	s.getChars( 3, 3, chars );
	EXPECT_STREQ( "wor----", chars );
}

TEST( String, ScanString )
{
	struct Case
	{
		const char*	text;
		int			size;
		const char*	word;
		int			endOffset;
	};
	// Leading whitespace is skipped and at most size-1 characters are kept. end still lands after
	// the whole word, so "longword" with size 5 keeps "long" but ends at 9, and "x" with size 1
	// keeps nothing but ends at 1.
	const Case cases[] =
	{
		{"  word rest", 16, "word", 6},
		{"\tlongword\n", 5, "long", 9},
		{"", 4, "", 0},
		{"   ", 4, "", 3},
		{"x", 1, "", 1},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.text );
		char dst[16];
		const char* end = 0;
		int n = String::scanString( c.text, dst, c.size, &end );
		EXPECT_STREQ( c.word, dst );
		EXPECT_EQ( (int)strlen(c.word), n );
		EXPECT_EQ( c.endOffset, end - c.text );
	}
}


} // namespace
