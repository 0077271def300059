/*
 * Implements DataInput on a filtered stream: read, skip and seek pass straight through, and every
 * typed read goes through readFully, which throws on a short read. readBigEndian assembles the
 * numbers, floats reuse its bits, and strings are a signed 16-bit length followed by raw bytes.
 */
#include <io/DataInputStream.h>
#include <io/IOException.h>
#include <lang/UTFConverter.h>
#include <string.h>


namespace io
{


DataInputStream::DataInputStream( InputStream* source ) :
	FilterInputStream( source )
{
}

DataInputStream::~DataInputStream()
{
}

int DataInputStream::read( void* data, int size )
{
	return FilterInputStream::read( data, size );
}

int DataInputStream::skip( int n )
{
	return FilterInputStream::skip( n );
}

bool DataInputStream::seek( int offset, SeekMode mode )
{
	return FilterInputStream::seek( offset, mode );
}

void DataInputStream::readFully( void* data, int size )
{
	if ( read(data, size) != size )
		lang::throwError( IOException( lang::Format("Unexpected end of file in {0}.", toString()) ) );
}

unsigned long long DataInputStream::readBigEndian( int bytes )
{
	unsigned char buf[8];
	readFully( buf, bytes );

	unsigned long long value = 0;
	// Most significant byte first: the bytes 0x12 0x34 give 0x1234.
	for ( int i = 0 ; i < bytes ; ++i )
		value = (value << 8) | buf[i];
	return value;
}

bool DataInputStream::readBoolean()
{
	return readBigEndian(1) != 0;
}

unsigned char DataInputStream::readByte()
{
	return (unsigned char)readBigEndian(1);
}

signed char DataInputStream::readChar()
{
	return (signed char)readBigEndian(1);
}

short DataInputStream::readShort()
{
	// The cast keeps the sign: 0xFFFF becomes -1.
	return (short)readBigEndian(2);
}

int DataInputStream::readInt()
{
	return (int)readBigEndian(4);
}

float DataInputStream::readFloat()
{
	unsigned int bits = (unsigned int)readBigEndian(4);
	float value;
	// Copies the bits unchanged into the float instead of converting the integer value.
	memcpy( &value, &bits, sizeof(value) );
	return value;
}

double DataInputStream::readDouble()
{
	unsigned long long bits = readBigEndian(8);
	double value;
	memcpy( &value, &bits, sizeof(value) );
	return value;
}

lang::String DataInputStream::readChars( int n )
{
	// runs are capped below the buffer size so the terminator always fits
	const int RUN = 249;
	char buf[256];

	lang::String str;
	int count = 0;
	// Reads in runs of at most 249 bytes; n = 500 gives runs of 249, 249 and 2, each terminated
	// and then appended.
	while ( count < n )
	{
		int run = 0;
		while ( count < n && run < RUN )
		{
			buf[run++] = readChar();
			++count;
		}
		buf[run] = 0;
		str += buf;
	}
	return str;
}

int DataInputStream::readUTFLength()
{
	int len = readShort();
	// A stored length of 0x8000 or more reads as negative and is rejected.
	if ( len < 0 )
		lang::throwError( IOException( lang::Format("Invalid UTF-8 data in {0}.", toString()) ) );
	return len;
}

lang::String DataInputStream::readUTF()
{
	int len = readUTFLength();
	if ( len == 0 )
		return lang::String();

	// The scratch buffer only grows and is reused across calls.
	if ( m_text.size() < len + 1 )
		m_text.resize( len + 1 );
	readFully( m_text.data(), len );
	return lang::String( m_text.data(), len, lang::UTFConverter(lang::UTFConverter::ENCODING_UTF8) );
}

void DataInputStream::readUTF( char* buf, int bufSize )
{
	int len = readUTFLength();
	// One byte is kept for the terminator, so bufSize 8 takes at most 7 bytes.
	if ( len >= bufSize )
		lang::throwError( IOException( lang::Format("Too small buffer ({0}) for UTF-8 data in {1}.", bufSize, toString()) ) );

	readFully( buf, len );
	buf[len] = 0;
}


} // io
