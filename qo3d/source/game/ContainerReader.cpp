/*
 * Copies the whole file into a byte array, then parses the header and the chunks from that copy
 * through a big-endian stream. nextChunk records where the current chunk ends and endChunk seeks
 * there, so callers pair them around each body read.
 */
#include <game/ContainerReader.h>
#include <io/IOException.h>
#include <io/std/FileInputStream.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace game
{


ContainerReader::ContainerReader( const lang::String& fileName ) :
	m_fileName( fileName ),
	m_in( &m_bytes ),
	m_size( 0 ),
	m_chunkEnd( 0 )
{
	readFile();
}

ContainerReader::~ContainerReader()
{
}

void ContainerReader::readFile()
{
	io::FileInputStream file( m_fileName );
	// The file's size is taken once from available(). The loop keeps reading until that many bytes
	// have arrived or a read returns nothing.
	const int size = file.available();
	m_bytes.reset( nullptr, size );

	int got = 0;
	while ( got < size )
	{
		const int n = file.read( m_bytes.data() + got, size - got );
		if ( n <= 0 )
			break;
		got += n;
	}
	// a file that shrank while it was read ends where its bytes ended
	if ( got < size )
		m_bytes.reset( nullptr, got );
	m_size = got;
}

void ContainerReader::throwMalformed() const
{
	lang::throwError( io::IOException( lang::Format("Malformed QO3D file: {0}", m_fileName) ) );
}

bool ContainerReader::readHeader( LengthCheck check )
{
	if ( m_in.readInt() != MAGIC )
	{
		m_in.seek( 0, io::InputStream::SEEKMODE_BEGIN );
		return false;
	}

	const int length = m_in.readInt();
	const int rest = available();
	// A length of 0x80000000 is negative as an int, so it passes LENGTH_SIGNED. As unsigned it
	// exceeds any rest, so it fails LENGTH_UNSIGNED.
	const bool tooLong = check == LENGTH_UNSIGNED
		? (unsigned)length > (unsigned)rest
		: length > rest;
	if ( tooLong )
		throwMalformed();
	return true;
}

bool ContainerReader::nextChunk( int* tag, int* size )
{
	if ( available() <= 0 )
		return false;

	*tag = m_in.readInt();
	*size = m_in.readInt();
	if ( *size < 0 )
		throwMalformed();

	// The end is computed in 64 bits because position + size can exceed int. It is cut to the
	// data's end, so endChunk never seeks past the bytes read.
	const long long end = (long long)position() + *size;
	m_chunkEnd = end > m_size ? m_size : (int)end;
	return true;
}

void ContainerReader::endChunk()
{
	m_in.seek( m_chunkEnd, io::InputStream::SEEKMODE_BEGIN );
}


} // game
