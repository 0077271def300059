/*
 * Tests lang::Format, which substitutes numbered arguments into a pattern and can apply a
 * per-placeholder number pattern. Each test builds a table of cases and checks the text against
 * expected strings. The areas covered are escapes and unmatched braces, integer and fixed-point
 * patterns, the exception message for a malformed pattern, and writing into a caller's bounded
 * buffer. It also checks outputs and numbers far longer than a small fixed buffer would hold.
 */
#include <lang/Format.h>
#include <lang/FormatException.h>
#include <ErrorText.h>
#include <StringText.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>


namespace
{


using lang::Format;
using lang::Formattable;

// Runs the unbounded format() and turns its result into std::string with textOf, so cases can be
// compared with plain string equality.
std::string text( const Format& f )
{
	return textOf( f.format() );
}


TEST( Format, Patterns )
{
	struct Case
	{
		Format			format;
		const char*		expected;
	};
	// A backslash makes the next character literal. A lone '{' at the end or a lone '}' is copied
	// as is, and an empty Formattable prints nothing. x and X print hex, with -1 as 32-bit two's
	// complement, and d and i truncate toward zero (-2.7 gives -2). Zeros before the point set a
	// minimum width padded with zeros: 0000.0 turns 7.5 into 07.5, while 000.0 already fits in
	// three. Grouping commas are not applied, and a string argument ignores a number pattern.
	const Case cases[] =
	{
		{Format("Failed to open {0}", "data/a.png"), "Failed to open data/a.png"},
		{Format("\\{0} is literal", 1), "{0} is literal"},
		{Format("a\\\\b\\c"), "a\\bc"},
		{Format("{1} before {0}", "a", "b"), "b before a"},
		{Format("{0} and {0}", "x", "unused"), "x and x"},
		{Format("{0}{1}{2}{3}", 1, 2, 3, 4), "1234"},
		{Format("ends in {", 1), "ends in {"},
		{Format("braces } alone"), "braces } alone"},
		{Format("a{0}b", Formattable()), "ab"},
		{Format("", "unused"), ""},
		{Format("{0,x}", 255), "ff"},
		{Format("{0,X}", 255), "FF"},
		{Format("{0,x}", -1), "ffffffff"},
		{Format("{0,d}", -2.7), "-2"},
		{Format("{0,i}", 3.9), "3"},
		{Format("{0,0.0x}", 17.9), "11"},
		{Format("{0}", 0.5), "0.5"},
		{Format("{0}", 2000000), "2e+06"},
		{Format("{0,}", 0.25), "0.25"},
		{Format("{0,abc}", 0.25), "0.25"},
		{Format("{0,0.00}", 3.14159), "3.14"},
		{Format("{0,000.0}", 7.46), "7.5"},
		{Format("{0,0000.0}", 7.46), "07.5"},
		{Format("{0,#.##}", 3.14159), "3.14"},
		{Format("{0,#}", 2.5), "2"},
		{Format("{0,.00}", 2.5), "2.50"},
		{Format("{0,#,##0.00}", 1234.5), "1234.50"},
		{Format("{0,0.00}", "not a number"), "not a number"},
		{Format("{0,00000}", 42), "00042"},
	};
	for ( const Case& c : cases )
	{
		// The cases carry no name, so the expected text labels a failing case.
		SCOPED_TRACE( c.expected );
		EXPECT_EQ( c.expected, text(c.format) );
	}
}

// Each message quotes the pattern and gives a zero-based character offset: in "x{}" offset 2 is
// the '}' where an index was expected. In "{9} {}" only the first error, the index 9 at offset 1,
// is reported.
TEST( Format, MalformedPatternMessages )
{
	struct Case
	{
		Format			format;
		const char*		message;
	};
	const Case cases[] =
	{
		{Format("abc {0", 1), "Failed to format \"abc {0\", '}' not found after 5"},
		{Format("x{}", 1), "Failed to format \"x{}\", argument index not found at 2"},
		{Format("{a}", 1), "Failed to format \"{a}\", digit expected at 1"},
		{Format("{5}", 1, 2, 3, 4), "Failed to format \"{5}\", invalid argument index at 1"},
		{Format("ok {0} {1}", 1), "Failed to format \"ok {0} {1}\", invalid argument index at 8"},
		{Format("{9} {}"), "Failed to format \"{9} {}\", invalid argument index at 1"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.message );
		EXPECT_EQ( c.message, thrownMessage<lang::FormatException>([&]{ c.format.format(); }) );
		char buf[64];
		// The bounded overload must reject the same patterns; 64 bytes is more than any of these
		// outputs needs, so the throw cannot come from a short buffer.
		EXPECT_THROW( c.format.format(buf, sizeof(buf)), lang::FormatException );
	}
}

// When the text fits, the result counts the terminator ("abcde" into 6 gives 6, "" into 1 gives
// 1). When it does not fit, size-1 characters plus a terminator are written and the result is
// greater than size.
TEST( Format, BufferSizeAndResult )
{
	struct Case
	{
		Format			format;
		int				size;
		const char*		written;
		bool			fits;
		int				result;
	};
	const Case cases[] =
	{
		{Format("0123456789"), 6, "01234", false, 0},
		{Format("{0}", "0123456789"), 6, "01234", false, 0},
		{Format("abcde"), 6, "abcde", true, 6},
		{Format("abcde"), 5, "abcd", false, 0},
		{Format(""), 1, "", true, 1},
		{Format("x"), 1, "", false, 0},
		{Format("{0,0.0000000000}", 1e22), 8, "1000000", false, 0},
		// The malformed placeholder lies beyond the point where the buffer filled up.
		{Format("0123456789{x"), 6, "01234", false, 0},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.written );
		char buf[64];
		// The '#' fill lets the check on buf[c.size] show that nothing was written past the given
		// size.
		memset( buf, '#', sizeof(buf) );
		int result = c.format.format( buf, c.size );
		EXPECT_STREQ( c.written, buf );
		if ( c.fits )
		{
			EXPECT_EQ( c.result, result );
		}
		else
		{
			EXPECT_GT( result, c.size );
		}
		EXPECT_EQ( '#', buf[c.size] );
	}
}

// 200 copies of "{0}" with a five-character argument must give exactly 1000 characters, and the
// 400-character arguments must arrive uncut.
TEST( Format, LongMessagesComeBackWhole )
{
	std::string a( 400, 'a' );
	std::string b( 400, 'b' );
	EXPECT_EQ( a + "|" + b, text(Format("{0}|{1}", a.c_str(), b.c_str())) );

	std::string literal( 700, 'z' );
	EXPECT_EQ( literal, text(Format(literal.c_str())) );

	std::string many;
	for ( int i = 0 ; i < 200 ; ++i )
		many += "{0}";
	EXPECT_EQ( std::string(200*5, 'q'), text(Format(many.c_str(), "qqqqq")) );
}

// 1.5 with 30 decimals is "1.5" plus 29 zeros. 1e22 and 2^100 are exactly representable doubles,
// so every integer digit can be checked.
TEST( Format, NumbersLongerThanScratchPrintWhole )
{
	struct Case
	{
		Format			format;
		std::string		expected;
	};
	const Case cases[] =
	{
		{Format("{0,0.000000000000000000000000000000}", 1.5), "1.5" + std::string(29, '0')},
		{Format("{0,0.0000000000}", 1e22), "10000000000000000000000.0000000000"},
		{Format("{0,0.00}", 1267650600228229401496703205376.0), "1267650600228229401496703205376.00"},
		{Format(("{0," + std::string(40, '0') + ".0}").c_str(), 7.46), std::string(37, '0') + "7.5"},
		{Format("[{0,0.000000000000000000000000000000}]", -2.0), "[-2." + std::string(30, '0') + "]"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.expected );
		EXPECT_EQ( c.expected, text(c.format) );
	}

	// 1e300 has 301 integer digits, so with ".00" the text is 304 characters. Only the lead digit
	// and the digit-only shape are checked, because the double is not exactly ten to the 300th.
	std::string huge = text( Format("{0,0.00}", 1e300) );
	ASSERT_EQ( 304u, huge.size() );
	EXPECT_EQ( '1', huge[0] );
	EXPECT_EQ( ".00", huge.substr(301) );
	EXPECT_EQ( std::string::npos, huge.substr(0, 301).find_first_not_of("0123456789") );
}

// The d conversion clamps out-of-range doubles to the int limits and maps NaN to 0.
TEST( Format, OutOfRangeIntegerConversionsSaturate )
{
	EXPECT_EQ( "2147483647", text(Format("{0,d}", 1e20)) );
	EXPECT_EQ( "-2147483648", text(Format("{0,d}", -1e20)) );
	EXPECT_EQ( "0", text(Format("{0,d}", std::nan(""))) );
}


} // namespace
