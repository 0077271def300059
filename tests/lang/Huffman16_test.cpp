/*
 * Tests Huffman16, which decodes 16-bit values from a byte stream holding a code description, a
 * bit count and packed bits. Tests cover decoding good streams, reusing one decoder, code
 * assignment and level counts, and the exact messages for malformed streams. The decode helper
 * hands decompress an output array of a chosen size and trims it to the returned count.
 */
#include <lang/Huffman16.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <ErrorText.h>


using lang::Huffman16;


namespace
{


struct DecodeCase
{
	const char*					name;
	std::string					stream;
	std::vector<unsigned short>	want;
};

std::vector<unsigned short> decode( Huffman16& decoder, const std::string& stream, int count = 64 )
{
	// The 0xBEEF fill shows if the returned count covers slots that decompress never wrote.
	std::vector<unsigned short> out( count, 0xBEEF );
	const int written = decoder.decompress( reinterpret_cast<const unsigned char*>(stream.data()), (int)stream.size(),
		out.data(), count );
	out.resize( written );
	return out;
}

TEST( Huffman16, DecodesCanonicalCodes )
{
	const DecodeCase CASES[] =
	{
		// 7 and 9 of length 1 are codes 0 and 1; bits 0, 1, 1
		{"two symbols", std::string("\x01\x01\x02\x00\x07\x00\x09\x00\x03\x00\x00\x00\x06", 13), {7, 9, 9}},
		// 5: 0, 3: 10, 4: 11, sent most significant bit first: 3, 5, 4 is 1 0 | 0 | 1 1
		{"lengths 1, 2, 2", std::string("\x02\x01\x01\x00\x02\x02\x00\x05\x00\x03\x00\x04\x00\x05\x00\x00\x00\x19", 18), {3, 5, 4}},
		// one symbol of length 0: every 0 bit is a value
		{"length 0", std::string("\x01\x00\x01\x00\x2a\x00\x05\x00\x00\x00\x00", 11), {42, 42, 42, 42, 42}},
		// length 3 listed before length 1: 10: 0, 20: 10, 30: 110, 31: 111; 31, 10, 20
		{"lengths out of order", std::string("\x03\x03\x02\x00\x01\x01\x00\x02\x01\x00\x0a\x00\x14\x00\x1e\x00\x1f\x00\x06\x00\x00\x00\x17", 23), {31, 10, 20}},
		// the bit count ends inside the second code: it gives nothing
		{"cut code", std::string("\x02\x01\x01\x00\x02\x02\x00\x05\x00\x03\x00\x04\x00\x02\x00\x00\x00\x01", 18), {3}},
		{"bit count 0", std::string("\x01\x01\x02\x00\x07\x00\x09\x00\x00\x00\x00\x00\xff", 13), {}},
		{"negative bit count", std::string("\x01\x01\x02\x00\x07\x00\x09\x00\xfb\xff\xff\xff", 12), {}},
		// sorted by value 0x8000 is code 0: bits 1, 0
		{"full 16-bit values", std::string("\x01\x01\x02\x00\xff\xff\x00\x80\x02\x00\x00\x00\x01", 13), {0xFFFF, 0x8000}},
	};
	for ( const DecodeCase& c : CASES )
	{
		SCOPED_TRACE( c.name );
		Huffman16 decoder;
		EXPECT_EQ( c.want, decode(decoder, c.stream) );
	}
}

// The second stream must decode with its own code alone; nothing from the first stream's code may
// remain.
TEST( Huffman16, ReadingASecondCodeForgetsTheFirst )
{
	Huffman16 decoder;
	decode( decoder, std::string("\x01\x00\x01\x00\x2a\x00\x02\x00\x00\x00\x00", 11) );
	EXPECT_EQ( (std::vector<unsigned short>{9, 7, 9}),
		decode(decoder, std::string("\x01\x01\x02\x00\x07\x00\x09\x00\x03\x00\x00\x00\x05", 13)) );
}

TEST( Huffman16, AssignsCodesWithTheFirstSentBitLowest )
{
	Huffman16 decoder;
	Huffman16::HuffmanNode16 nodes[3];
	const int values[3][2] = {{3, 2}, {5, 1}, {4, 2}};
	lang::Array<Huffman16::HuffmanNode16*> leaves;
	for ( int i = 0 ; i < 3 ; ++i )
	{
		nodes[i].value = values[i][0];
		nodes[i].level = values[i][1];
		leaves.add( &nodes[i] );
	}
	// assignCodes sorts the leaves so the length-1 leaf comes first. Codes are stored with the
	// first sent bit lowest, so code 10 is stored as 1.
	decoder.assignCodes( leaves );

	EXPECT_EQ( 5, leaves[0]->value );
	EXPECT_EQ( 0, nodes[1].code );
	EXPECT_EQ( 1, nodes[0].code );		// 10 reversed
	EXPECT_EQ( 3, nodes[2].code );		// 11
	lang::Array<int> counts;
	// This returns 2 and fills counts by code length, three entries for lengths 0 to 2, two of
	// them of length 2.
	EXPECT_EQ( 2, Huffman16::getLevelCounts(leaves, counts) );
	EXPECT_EQ( 3, counts.size() );
	EXPECT_EQ( 2, counts[2] );
}

struct BadStream
{
	std::string	stream;
	int			count;
	const char*	message;
};

// The last case is a valid stream whose three values exceed an output room of 2, which throws
// rather than cutting the output.
TEST( Huffman16, RefusesMalformedStreams )
{
	const BadStream CASES[] =
	{
		{"", 8, "Huffman16 stream of 0 bytes ends inside its code description"},
		{std::string("\x02\x01\x01\x00", 4), 8, "Huffman16 stream of 4 bytes ends inside its code description"},
		{std::string("\x01\x01\x03\x00\x07\x00", 6), 8, "Huffman16 stream of 6 bytes ends inside its code description"},
		{std::string("\x01\x20\x01\x00\x07\x00\x01\x00\x00\x00\x00", 11), 8, "Huffman16 code length 32 exceeds the longest supported (31)"},
		{std::string("\x02\x01\xff\xff\x02\x02\x00", 7), 8, "Huffman16 code description lists 65537 symbols, more than 65536"},
		{std::string("\x01\x01\x03\x00\x01\x00\x02\x00\x03\x00\x01\x00\x00\x00\x00", 15), 8, "Huffman16 code is not a prefix code"},
		{std::string("\x01\x01\x02\x00\x07\x00\x09\x00", 8), 8, "Huffman16 stream of 8 bytes ends before its bit count"},
		{std::string("\x01\x01\x02\x00\x07\x00\x09\x00\x10\x00\x00\x00\x06", 13), 8, "Huffman16 stream of 13 bytes ends inside its 16 packed bits"},
		// one symbol of length 1 leaves the 1 branch empty
		{std::string("\x01\x01\x01\x00\x07\x00\x02\x00\x00\x00\x02", 11), 8, "Huffman16 bits at position 1 lead to no code"},
		{std::string("\x01\x01\x02\x00\x07\x00\x09\x00\x03\x00\x00\x00\x06", 13), 2, "Huffman16 stream holds more than 2 values"},
	};
	for ( const BadStream& c : CASES )
	{
		SCOPED_TRACE( c.message );
		Huffman16 decoder;
		EXPECT_EQ( c.message, thrownMessage<lang::Exception>([&] { decode(decoder, c.stream, c.count); }) );
	}
}

TEST( Huffman16, RefusesCodesNeedingMoreNodesThanItsSymbols )
{
	// two symbols with codes 0 and 1111111: the long path needs six inner nodes, the pool holds two more
	const std::string stream( "\x02\x01\x01\x00\x07\x01\x00\x05\x00\x06\x00\x00\x00\x00\x00", 15 );
	Huffman16 decoder;
	EXPECT_EQ( "Huffman16 code description needs more tree nodes than its 2 symbols allow",
		thrownMessage<lang::Exception>([&] { decode(decoder, stream); }) );
}


} // namespace
