/*
 * Tests DataInputStream, which wraps another InputStream and decodes big-endian integers, floats
 * and doubles, single bytes, booleans and strings. Strings come with their byte count in the first
 * two bytes. ValueCase pairs a byte string with one reader, and each reader widens its result to
 * double so that a single table covers every type. Each failure is an IOException whose message
 * ends with the toString of the wrapped stream: the class name for a byte array, the full path for
 * a FileInputStream.
 */
#include <io/DataInputStream.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <io/std/FileInputStream.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <ErrorText.h>
#include <TempFolder.h>


using io::ByteArrayInputStream;
using io::DataInputStream;


namespace
{


struct ValueCase
{
	std::string	bytes;
	double		(*read)( DataInputStream& );
	double		want;
};

// Adapters with one common signature, so each case can point at the reader it tests.
double readShort( DataInputStream& in )		{return in.readShort();}
double readInt( DataInputStream& in )		{return in.readInt();}
double readFloat( DataInputStream& in )		{return in.readFloat();}
double readDouble( DataInputStream& in )	{return in.readDouble();}
double readByte( DataInputStream& in )		{return in.readByte();}
double readChar( DataInputStream& in )		{return in.readChar();}
double readBoolean( DataInputStream& in )	{return in.readBoolean();}

TEST( DataInputStream, ReadsBigEndianValues )
{
	// std::string(..., n) is needed wherever a case holds a zero byte, since a plain literal would
	// end there. The byte 0xFF gives 255 from readByte but -1 from readChar, and any nonzero byte
	// such as 2 reads as true.
	const ValueCase CASES[] =
	{
		{std::string("\x00\x01", 2), readShort, 1},
		{"\xFF\xFE", readShort, -2},
		{std::string("\x80\x00", 2), readShort, -32768},
		{std::string("\x00\x00\x01\x00", 4), readInt, 256},
		{std::string("\x80\x00\x00\x00", 4), readInt, -2147483648.0},
		{"\xFF\xFF\xFF\xFF", readInt, -1},
		{std::string("\x12\x34\x56\x78", 4), readInt, 0x12345678},
		{std::string("\x3F\x80\x00\x00", 4), readFloat, 1.0},
		{std::string("\xC0\x00\x00\x00", 4), readFloat, -2.0},
		{std::string("\x3F\xF0\x00\x00\x00\x00\x00\x00", 8), readDouble, 1.0},
		{std::string("\xC0\x09\x21\xFB\x54\x44\x2D\x18", 8), readDouble, -3.141592653589793},
		{"\xFF", readByte, 255},
		{"\xFF", readChar, -1},
		{"\x7F", readChar, 127},
		{"\x02", readBoolean, 1},
		{std::string("\x00", 1), readBoolean, 0},
	};
	for ( const ValueCase& c : CASES )
	{
		ByteArrayInputStream bytes( c.bytes.data(), (int)c.bytes.size() );
		DataInputStream in( &bytes );
		EXPECT_EQ( c.want, c.read(in) ) << "bytes of size " << c.bytes.size();
		// Each reader must consume exactly its own bytes and no more.
		EXPECT_EQ( 0, in.available() );
	}
}

TEST( DataInputStream, ReadsCountedStrings )
{
	// Holds three strings: count 3 with abc, count 0, and count 4 whose last byte begins a cut
	// sequence. After the first two are read, 6 bytes remain: two count bytes and four data bytes.
	const std::string data( "\x00\x03" "abc" "\x00\x00" "\x00\x04" "\xC3\xA9t\xC3", 13 );
	ByteArrayInputStream bytes( data.data(), (int)data.size() );
	DataInputStream in( &bytes );

	EXPECT_STREQ( "abc", in.readUTF().c_str() );
	EXPECT_STREQ( "", in.readUTF().c_str() );
	EXPECT_EQ( 6, in.available() );
	// the cut sequence at the end is the string converter's to drop
	EXPECT_STREQ( "\xC3\xA9t", in.readUTF().c_str() );
}

TEST( DataInputStream, ReadsCountedStringsIntoABuffer )
{
	const std::string data( "\x00\x03" "abc" "\x00\x04" "abcd", 11 );
	ByteArrayInputStream bytes( data.data(), (int)data.size() );
	DataInputStream in( &bytes );

	char buf[4] = {'x', 'x', 'x', 'x'};
	// The buffer form writes the 3 bytes and a terminating zero, so it needs count + 1 bytes of
	// room. The second string of 4 bytes would need 5 and is refused with the buffer size in the
	// message.
	in.readUTF( buf, 4 );
	EXPECT_EQ( std::string("abc\0", 4), std::string(buf, 4) );

	EXPECT_EQ( "Too small buffer (4) for UTF-8 data in ByteArrayInputStream.", thrownMessage<io::IOException>([&]{in.readUTF(buf, 4);}) );
	EXPECT_EQ( 4, in.available() ) << "only the count is consumed";
}

TEST( DataInputStream, ReportsEveryFailureWithTheStreamName )
{
	struct ErrorCase
	{
		std::string					bytes;
		std::function<void(DataInputStream&)>	read;
		const char*					message;
		int							left;
	};
	char buf[16];
	// left is what the stream still holds after the failure. A short read uses up what it got,
	// while the two large counts are reported as invalid UTF-8 right after their count bytes,
	// leaving the 3 data bytes unread. buf is captured by reference for the buffer form.
	const ErrorCase CASES[] =
	{
		{std::string("\x00\x00\x01", 3), [](DataInputStream& in){in.readInt();}, "Unexpected end of file in ByteArrayInputStream.", 0},
		{"", [](DataInputStream& in){in.readByte();}, "Unexpected end of file in ByteArrayInputStream.", 0},
		{"\x01", [](DataInputStream& in){in.readShort();}, "Unexpected end of file in ByteArrayInputStream.", 0},
		{"abcdefg", [](DataInputStream& in){in.readDouble();}, "Unexpected end of file in ByteArrayInputStream.", 0},
		{std::string("\x00\x05" "abc", 5), [](DataInputStream& in){in.readUTF();}, "Unexpected end of file in ByteArrayInputStream.", 0},
		{std::string("\x80\x00" "abc", 5), [](DataInputStream& in){in.readUTF();}, "Invalid UTF-8 data in ByteArrayInputStream.", 3},
		{std::string("\xFF\xFF" "abc", 5), [&](DataInputStream& in){in.readUTF(buf, 16);}, "Invalid UTF-8 data in ByteArrayInputStream.", 3},
		{"ab", [](DataInputStream& in){in.readChars(3);}, "Unexpected end of file in ByteArrayInputStream.", 0},
	};
	for ( const ErrorCase& c : CASES )
	{
		ByteArrayInputStream bytes( c.bytes.data(), (int)c.bytes.size() );
		DataInputStream in( &bytes );
		EXPECT_EQ( c.message, thrownMessage<io::IOException>([&]{c.read(in);}) ) << c.message;
		EXPECT_EQ( c.left, in.available() ) << c.message;
	}
}

TEST( DataInputStream, ReadsCharactersInRuns )
{
	ByteArrayInputStream abc( "abc", 3 );
	DataInputStream in( &abc );
	// Zero and negative lengths return an empty string.
	EXPECT_STREQ( "", in.readChars(0).c_str() );
	EXPECT_STREQ( "", in.readChars(-2).c_str() );
	EXPECT_STREQ( "abc", in.readChars(3).c_str() );

	std::string many;
	for ( int i = 0 ; i < 600 ; ++i )
		many += (char)('a' + i % 26);
	ByteArrayInputStream manyBytes( many.data(), (int)many.size() );
	DataInputStream manyIn( &manyBytes );
	// Two reads of 300 characters each must come back whole and in order.
	EXPECT_EQ( many.substr(0, 300), manyIn.readChars(300).c_str() );
	EXPECT_EQ( many.substr(300), manyIn.readChars(300).c_str() );

	// each run is appended as text, so it ends at its first zero byte
	const std::string zero( "ab\0cd", 5 );
	ByteArrayInputStream zeroBytes( zero.data(), 5 );
	DataInputStream zeroIn( &zeroBytes );
	EXPECT_STREQ( "ab", zeroIn.readChars(5).c_str() );
	// All five bytes are consumed, even though the text stops at the zero byte.
	EXPECT_EQ( 0, zeroIn.available() );
}

TEST( DataInputStream, ForwardsStreamOperations )
{
	ByteArrayInputStream bytes( "abcdef", 6 );
	DataInputStream in( &bytes );
	// The stream is also used through its DataInput interface. Skip and read through that
	// interface, as well as seek and toString, reach the wrapped byte stream, and a seek past the
	// end is refused.
	io::DataInput& data = in;

	EXPECT_EQ( 2, data.skip(2) );
	EXPECT_TRUE( in.seek(1, io::InputStream::SEEKMODE_CURRENT) );
	char buf[3];
	EXPECT_EQ( 3, data.read(buf, 3) );
	EXPECT_EQ( "def", std::string(buf, 3) );
	EXPECT_FALSE( in.seek(1, io::InputStream::SEEKMODE_END) );
	EXPECT_STREQ( "ByteArrayInputStream", in.toString().c_str() );
}

TEST( DataInputStream, NamesTheDataFileAtItsEnd )
{
	TempFolder dir;
	dir.write( "font.dat", std::string("\x00\x01\x02", 3) );

	io::FileInputStream file( dir.file("font.dat").c_str() );
	DataInputStream in( &file );
	// The first readShort gets two of the three bytes, and the second finds only one, so the
	// end-of-file message carries the file's full path.
	EXPECT_EQ( 1, in.readShort() );
	EXPECT_EQ( "Unexpected end of file in " + dir.file("font.dat") + ".", thrownMessage<io::IOException>([&]{in.readShort();}) );
}


} // namespace
