// Chunked containers are read through the data reader: any bytes, read in any order of
// calls, must give values or IOException.
#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <io/IOException.h>
#include <cstddef>
#include <cstdint>

// The input's own bytes choose the calls, so the fuzzer explores call sequences too.
static void readOne( io::DataInputStream& in )
{
	switch ( in.readByte() % 12 )
	{
	case 0:		in.readBoolean(); break;
	case 1:		in.readChar(); break;
	case 2:		in.readShort(); break;
	case 3:		in.readInt(); break;
	case 4:		in.readFloat(); break;
	case 5:		in.readDouble(); break;
	case 6:		in.readUTF(); break;
	case 7:		{char buf[16]; in.readUTF( buf, sizeof(buf) );} break;
	case 8:		in.readChars( in.readByte() ); break;
	case 9:		in.skip( in.readByte() ); break;
	case 10:	in.seek( in.readShort(), (io::InputStream::SeekMode)(in.readByte() % 4) ); break;
	default:	{char buf[64]; in.readFully( buf, in.readByte() % sizeof(buf) );} break;
	}
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	io::ByteArrayInputStream bytes( data, (int)size );
	io::DataInputStream in( &bytes );
	try
	{
		// every call takes at least its choice byte, and backward seeks are bounded by the count
		for ( int calls = 0 ; bytes.available() > 0 && calls < 10000 ; ++calls )
			readOne( in );
	}
	catch ( io::IOException& )
	{
	}
	return 0;
}
