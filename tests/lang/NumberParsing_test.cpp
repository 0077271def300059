#include <lang/String.h>
#include <lang/Float.h>
#include <lang/Integer.h>
#include <lang/FormatException.h>
#include <ErrorText.h>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>


namespace
{


const double INF = std::numeric_limits<double>::infinity();


TEST( ScanDouble, Cases )
{
	struct Case
	{
		std::string	text;
		double		value;
		int			endOffset;
		int			err;
	};
	const Case cases[] =
	{
		{"12.5", 12.5, 3, 0},
		{"  -3e2x", -300.0, 6, 0},
		{"1e5", 100000.0, 2, 0},
		{"+7 rest", 7.0, 2, 0},
		{".5", 0.5, 1, 0},
		{"5.", 5.0, 1, 0},
		{"5.e2", 500.0, 3, 0},
		{"5.x", 5.0, 2, 0},
		{".", 0.0, 0, 0},
		{".x", 0.0, 1, 623},
		{" -.y", 0.0, 3, 623},
		{"2e", 0.0, 1, 0},
		{"2e+", 0.0, 2, 0},
		{"2ex", 0.0, 2, 648},
		{"1e+q", 0.0, 3, 648},
		{"1.5D3", 1500.0, 4, 0},
		{"2.5E-1;", 0.25, 6, 0},
		{"abc", 0.0, 0, 0},
		{"-", 0.0, 0, 0},
		{"", 0.0, 0, 0},
		{" \t\r\n", 0.0, 4, 0},
		{"1e999999999", INF, 10, 0},
		{"1e-999999", 0.0, 8, 0},
		{std::string(400, '9'), INF, -1, 0},
		{"-" + std::string(400, '9'), -INF, -1, 0},
		{"1" + std::string(400, '0') + "e-400", INF, -1, 0},
		{"1e" + std::string(400, '9'), INF, -1, 0},
		{"1e-" + std::string(400, '9'), 0.0, -1, 0},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.text.substr(0, 40) );
		const char* end = 0;
		int err = -1;
		double value = lang::String::scanDouble( c.text.c_str(), &end, &err );
		EXPECT_EQ( c.value, value );
		EXPECT_EQ( c.err, err );
		if ( c.endOffset >= 0 )
		{
			EXPECT_EQ( c.endOffset, end - c.text.c_str() );
		}
	}
}

TEST( ScanDouble, LongFractionUsesTableThenRepeatedTenth )
{
	const char* text = "0.1234567890123456789012345";
	double expected = 0.0;
	double weight = 1.0;
	for ( int k = 1 ; k <= 25 ; ++k )
	{
		weight = k <= 18 ? lang::FRAC_TABLE[k-1] : weight * 0.1;
		expected += (text[k+1] - '0') * weight;
	}
	EXPECT_EQ( expected, lang::String::scanDouble(text, 0, 0) );
	EXPECT_DOUBLE_EQ( 0.1234567890123456789, expected );
	EXPECT_EQ( 1e-18, lang::FRAC_TABLE[17] );
	EXPECT_EQ( 0.1, lang::FRAC_TABLE[0] );
}

TEST( FloatParse, ErrorPointerDecidesWhetherToThrow )
{
	EXPECT_EQ( 0.0f, lang::Float::parse("oops") );
	EXPECT_EQ( "Double::parse(1e+q) failed", thrownMessage<lang::FormatException>([]{ lang::Float::parse("1e+q"); }) );

	int err = -1;
	const char* end = 0;
	const char* text = "1e+q";
	EXPECT_EQ( 0.0f, lang::Float::parse(text, &end, &err) );
	EXPECT_EQ( 648, err );
	EXPECT_EQ( text + 3, end );
}

TEST( FloatParse, RoundsToNearestFloatUpToTheOverflowPoint )
{
	const float FLT_INF = std::numeric_limits<float>::infinity();
	const float BIGGEST = std::numeric_limits<float>::max();
	const struct
	{
		const char*	text;
		float		value;
	} cases[] =
	{
		{" 12.5", 12.5f},
		{"0.1", 0.1f},
		// the largest float printed to nine digits lies just above it and must come back as it
		{"3.40282347e+38", BIGGEST},
		{"-3.4028235e38", -BIGGEST},
		// the halfway point to the next power of two is 3.40282356779...e38
		{"3.40282356e38", BIGGEST},
		{"3.40282357e38", FLT_INF},
		{"1e39", FLT_INF},
		{"-1e300", -FLT_INF},
		{"1e-50", 0.0f},
	};
	for ( const auto& c : cases )
		EXPECT_EQ( c.value, lang::Float::parse(c.text) ) << c.text;
}

TEST( IntegerParse, Cases )
{
	struct Case
	{
		const char*	text;
		int			value;
		int			endOffset;
	};
	const Case cases[] =
	{
		{"42abc", 42, 2},
		{"abc", 0, 0},
		{"  -17 ", -17, 5},
		{"+8", 8, 2},
		{"-", 0, 0},
		{"  ", 0, 0},
		{"2147483647", 2147483647, 10},
		{"-2147483648", -2147483647 - 1, 11},
		{"99999999999999999999", 2147483647, 20},
		{"-99999999999999999999", -2147483647 - 1, 21},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.text );
		const char* end = 0;
		int err = 1234;
		EXPECT_EQ( c.value, lang::Integer::parse(c.text, &end, &err) );
		EXPECT_EQ( c.endOffset, end - c.text );
		EXPECT_EQ( 1234, err );
	}
}


} // namespace
