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
	// Expected values worked out once in Python's doubles: the k-th fraction digit
	// weighs float('1e-k') up to k = 18, then the previous weight * 0.1. The first
	// two tell the table from the repeated tenth; the last three tell the mix from
	// either alone, and two of them are not the correctly rounded value either.
	const struct
	{
		const char*	text;
		double		value;
	} cases[] =
	{
		{"0.0000003", 0x1.421f5f40d8376p-22},
		{"0.00000000000000003", 0x1.14b37f4b51f71p-55},
		{"0.1234567890123456789012345", 0x1.f9add3746f65fp-4},
		{"0.0000000000000000009999999", 0x1.2725db2df72b6p-60},
		{"0.0000000000000000001234567", 0x1.2380ff0189926p-63},
		{"0.000000000000000000000007", 0x1.0ecca46737cd4p-77},
	};
	for ( const auto& c : cases )
		EXPECT_EQ( c.value, lang::String::scanDouble(c.text, 0, 0) ) << c.text;

	EXPECT_EQ( 0.1, lang::FRAC_TABLE[0] );
	EXPECT_EQ( 1e-18, lang::FRAC_TABLE[17] );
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
