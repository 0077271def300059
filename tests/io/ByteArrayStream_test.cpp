/*
 * Tests the in-memory streams and the default behaviour of InputStream. ByteArrayInputStream
 * reads, skips and seeks within its buffer, and ByteArrayOutputStream grows its array as bytes are
 * written. CountingStream records how the inherited skip calls read, and FilterInputStream passes
 * each call on to the stream it wraps. Positions are checked through available(), which is the
 * byte count minus the current position.
 */
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/FilterInputStream.h>
#include <lang/OutOfMemoryException.h>
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>


using io::ByteArrayInputStream;
using io::ByteArrayOutputStream;
using io::InputStream;


namespace
{


// Each byte equals its index, so a byte read back shows the position it came from.
const char TEN[] = {0,1,2,3,4,5,6,7,8,9};

// Returns -1 when read yields no byte, so a case can check both the position and the end of the
// stream.
int nextByte( InputStream& in )
{
	char c;
	return in.read( &c, 1 ) == 1 ? c : -1;
}


TEST( ByteArrayInputStream, ReadsUntilTheEndThenReturnsZero )
{
	ByteArrayInputStream in( TEN, 10 );
	char buf[100];

	EXPECT_EQ( 4, in.read(buf, 4) );
	EXPECT_EQ( 6, in.available() );
	EXPECT_EQ( 6, in.read(buf, 100) );
	EXPECT_EQ( 9, buf[5] );
	EXPECT_EQ( 0, in.read(buf, 100) );
	EXPECT_EQ( 0, in.skip(5) );
}

TEST( ByteArrayInputStream, SkipStopsAtTheEndAndRefusesNegativeCounts )
{
	ByteArrayInputStream in( TEN, 10 );
	char buf[4];
	in.read( buf, 4 );

	// A negative count to skip or read does nothing and leaves the position where it was.
	EXPECT_EQ( 0, in.skip(-3) );
	EXPECT_EQ( 0, in.read(buf, -3) );
	EXPECT_EQ( 6, in.available() );
	EXPECT_EQ( 6, in.skip(20) );
	EXPECT_EQ( 0, in.available() );
}

// start is skipped before the seek. position is where the stream must stand afterwards, which
// equals start whenever ok is false.
struct SeekCase
{
	int					start;
	int					offset;
	InputStream::SeekMode	mode;
	bool				ok;
	int					position;	// where the stream stands afterwards
};

TEST( ByteArrayInputStream, SeeksInsideTheDataAndRefusesTargetsOutsideIt )
{
	// Valid targets are 0 to 10, the end included. For example, start 4 with -5 from CURRENT would
	// give -1 and is refused, 0x7fffffff from CURRENT is refused instead of wrapping, and mode 3
	// is no mode.
	const SeekCase CASES[] =
	{
		{0, 0,   InputStream::SEEKMODE_END,     true,  10},
		{0, -4,  InputStream::SEEKMODE_END,     true,  6},
		{3, 2,   InputStream::SEEKMODE_CURRENT, true,  5},
		{3, -3,  InputStream::SEEKMODE_CURRENT, true,  0},
		{0, 10,  InputStream::SEEKMODE_BEGIN,   true,  10},
		{4, -1,  InputStream::SEEKMODE_BEGIN,   false, 4},
		{4, 11,  InputStream::SEEKMODE_BEGIN,   false, 4},
		{4, 1,   InputStream::SEEKMODE_END,     false, 4},
		{4, -11, InputStream::SEEKMODE_END,     false, 4},
		{4, -5,  InputStream::SEEKMODE_CURRENT, false, 4},
		{4, 7,   InputStream::SEEKMODE_CURRENT, false, 4},
		{4, 0x7fffffff, InputStream::SEEKMODE_CURRENT, false, 4},
		{4, 1,   (InputStream::SeekMode)3,      false, 4},
	};
	for ( const SeekCase& c : CASES )
	{
		ByteArrayInputStream in( TEN, 10 );
		in.skip( c.start );
		EXPECT_EQ( c.ok, in.seek(c.offset, c.mode) ) << c.start << " " << c.offset << " " << c.mode;
		EXPECT_EQ( 10 - c.position, in.available() ) << c.start << " " << c.offset << " " << c.mode;
		// At position 10 no byte is left, so nextByte must return -1; anywhere else the byte
		// equals its position.
		EXPECT_EQ( c.position < 10 ? c.position : -1, nextByte(in) );
	}
}

// Sets a name through setName, to show that toString prefers a set name over the class name.
class NamedStream :
	public ByteArrayInputStream
{
public:
	NamedStream()			{setName( "entry.lua" );}
};

TEST( ByteArrayInputStream, NamesItselfByItsNameOrItsClass )
{
	EXPECT_STREQ( "ByteArrayInputStream", ByteArrayInputStream().toString().c_str() );
	EXPECT_STREQ( "entry.lua", NamedStream().toString().c_str() );
}

TEST( ByteArrayInputStream, ResetWithoutSourceResizesAndRewinds )
{
	ByteArrayInputStream empty;
	EXPECT_EQ( nullptr, empty.data() );
	// A reset with a null source allocates the requested size, here filled with zero bytes, and
	// makes it readable.
	empty.reset( 0, 8 );
	EXPECT_EQ( 8, empty.available() );
	EXPECT_EQ( std::string(8, '\0'), std::string(empty.data(), 8) );

	const char SIX[] = {1,2,3,4,5,6};
	ByteArrayInputStream in( SIX, 6 );
	in.skip( 2 );
	// A reset to 4 bytes with no source keeps the first four existing bytes and rewinds to
	// position 0, even though 2 bytes had been skipped.
	in.reset( 0, 4 );
	char buf[8];
	EXPECT_EQ( 4, in.read(buf, 8) );
	EXPECT_EQ( std::string(SIX, 4), std::string(buf, 4) );

	in.reset( 0, 0 );
	EXPECT_EQ( 0, in.available() );
	EXPECT_EQ( 0, in.read(buf, 8) );
}

TEST( ByteArrayInputStream, ResetCopiesTheSourceAndFillsThroughData )
{
	ByteArrayInputStream in;
	in.reset( "abc", 3 );
	// Growing from 3 to 5 bytes without a source keeps abc, and the two new bytes are filled in
	// place through data().
	in.reset( 0, 5 );
	in.data()[3] = 'd';
	in.data()[4] = 'e';

	char buf[8];
	ASSERT_EQ( 5, in.read(buf, 8) );
	EXPECT_EQ( "abcde", std::string(buf, 5) );
}


TEST( ByteArrayOutputStream, GrowsByDoublingWithA32ByteFloor )
{
	// The requested capacity is used as given, except that a nonzero request below 32 becomes 32
	// and 0 allocates nothing. Growth then doubles: 5 bytes give 32, and 45 bytes give 64.
	ByteArrayOutputStream none( 0 );
	EXPECT_EQ( 0, none.array().capacity() );
	EXPECT_EQ( nullptr, none.array().data() );

	std::string five = "12345", forty( 40, 'x' );
	none.write( five.data(), 5 );
	EXPECT_EQ( 32, none.array().capacity() );
	none.write( forty.data(), 40 );
	EXPECT_EQ( 64, none.array().capacity() );
	ASSERT_EQ( 45, none.array().size() );
	EXPECT_EQ( five + forty, std::string(none.array().data(), 45) );

	// A zero-length write adds nothing.
	none.write( "ignored", 0 );
	EXPECT_EQ( 45, none.array().size() );

	EXPECT_EQ( 100, ByteArrayOutputStream(100).array().capacity() );
	EXPECT_EQ( 0, ByteArrayOutputStream(100).array().size() );
	EXPECT_EQ( 32, ByteArrayOutputStream(10).array().capacity() );
	EXPECT_STREQ( "ByteArrayOutputStream", none.toString().c_str() );
}

TEST( ByteArrayOutputStream, RefusesMoreBytesThanItCanCountAndKeepsWhatItHas )
{
	ByteArrayOutputStream out( 0 );
	out.write( "abc", 3 );
	// the count alone overflows, so nothing is read from the (short) source
	EXPECT_THROW( out.write("x", INT_MAX - 2), lang::OutOfMemoryException );
	// 3 + (INT_MAX - 2) is one past INT_MAX; the stream throws before changing anything and keeps
	// its 3 bytes.
	ASSERT_EQ( 3, out.array().size() );
	EXPECT_EQ( "abc", std::string(out.array().data(), 3) );
}


/** Records the size of every read, to show how the default skip reads. */
class CountingStream :
	public InputStream
{
public:
	explicit CountingStream( int size ) :	m_left( size ) {}

	std::vector<int>	reads;

	int read( void*, int size ) override
	{
		// Hands out at most what is left, so once the data is used up each read returns 0.
		int n = size < m_left ? size : m_left;
		m_left -= n;
		reads.push_back( n );
		return n;
	}

	bool			seek( int, SeekMode ) override	{return false;}
	int				available() const override		{return m_left;}
	lang::String	toString() const override		{return "counting";}

private:
	int		m_left;
};

TEST( InputStream, DefaultSkipReadsInChunksOf256 )
{
	CountingStream in( 300 );
	// skip(600) over 300 bytes reads 256, then the remaining 44, then gets one zero read that ends
	// the loop; zero and negative counts never call read.
	EXPECT_EQ( 300, in.skip(600) );
	EXPECT_EQ( (std::vector<int>{256, 44, 0}), in.reads );

	CountingStream none( 300 );
	EXPECT_EQ( 0, none.skip(0) );
	EXPECT_EQ( 0, none.skip(-1) );
	EXPECT_TRUE( none.reads.empty() );
}

TEST( FilterInputStream, AnswersAsItsWrappedStream )
{
	CountingStream inner( 7 );
	// The filter is given a pointer to inner, and toString, available, seek, read and skip are all
	// answered by inner; skip(10) gets the 3 bytes left after 4 were read.
	io::FilterInputStream filter( &inner );

	EXPECT_STREQ( "counting", filter.toString().c_str() );
	EXPECT_EQ( 7, filter.available() );
	EXPECT_FALSE( filter.seek(0, InputStream::SEEKMODE_BEGIN) );
	char buf[4];
	EXPECT_EQ( 4, filter.read(buf, 4) );
	EXPECT_EQ( 3, filter.skip(10) );
}


} // namespace
