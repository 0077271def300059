/*
 * Reads a file of the data folder, either as a whole file or as one entry of a bundle file listed
 * in the static bundle index. A bundle entry keeps its offset, its size and a count of bytes left,
 * and read, skip, seek and available all keep within that count. A plain file keeps m_bytesLeft at
 * -1 and leaves everything to stdio.
 */
#include <io/std/FileInputStream.h>
#include <io/std/messageFileName.h>
#include <io/std/stdioFile.h>
#include <io/FileBundle.h>
#include <io/IOException.h>
#include <lang/throwError.h>


namespace io
{


FileBundle* FileInputStream::sm_fileBundle = 0;


FileInputStream::FileInputStream( const lang::String& name ) :
	m_fh( 0 ),
	m_name( name ),
	m_entryOffset( 0 ),
	m_entrySize( 0 ),
	m_bytesLeft( -1 )
{
	lang::String openName = name;
	if ( sm_fileBundle && sm_fileBundle->containsFile(name) )
	{
		openName = sm_fileBundle->getBundle( name );
		m_entryOffset = sm_fileBundle->getOffset( name );
		m_entrySize = sm_fileBundle->getSize( name );
		// A count of 0 or more is what isBundleEntry takes as the mark of a bundle entry.
		m_bytesLeft = m_entrySize;
	}

	m_fh = fopen( openName.c_str(), "rb" );
	if ( !m_fh )
		lang::throwError( IOException( lang::Format("Failed to open {0}", messageFileName(name)) ) );

	// a negative range would read as a plain file or before the entry
	bool badRange = m_entryOffset < 0 || m_entrySize < 0;
	if ( badRange || (m_entryOffset > 0 && fseek(m_fh, m_entryOffset, SEEK_SET) != 0) )
	{
		fclose( m_fh );
		m_fh = 0;
		lang::throwError( IOException( lang::Format("Failed to seek {0}", name) ) );
	}
}

FileInputStream::~FileInputStream()
{
	if ( m_fh )
		fclose( m_fh );
}

int FileInputStream::read( void* data, int size )
{
	// Reads are cut to the entry: with 30 bytes left, read(data, 64) asks stdio for only 30.
	if ( isBundleEntry() && size > m_bytesLeft )
		size = m_bytesLeft;

	int got = readStdioFile( m_fh, data, size, m_name );
	if ( isBundleEntry() )
		m_bytesLeft -= got;
	return got;
}

int FileInputStream::skip( int n )
{
	int count = available();
	if ( n < count )
		count = n;
	if ( count <= 0 )
		return 0;

	if ( fseek(m_fh, count, SEEK_CUR) != 0 )
		lang::throwError( IOException( lang::Format("Failed to skip {1} bytes from {0}", m_name, count) ) );

	if ( isBundleEntry() )
		m_bytesLeft -= count;
	return count;
}

bool FileInputStream::seek( int offset, SeekMode mode )
{
	if ( !isBundleEntry() )
		return seekStdioFile( m_fh, offset, mode );

	// the entry's own bytes are the only reachable ones
	const int target = seekTarget( m_entrySize - m_bytesLeft, m_entrySize, offset, mode );
	if ( target < 0 || fseek(m_fh, (long)m_entryOffset + target, SEEK_SET) != 0 )
		return false;

	m_bytesLeft = m_entrySize - target;
	return true;
}

int FileInputStream::available() const
{
	if ( isBundleEntry() )
		return m_bytesLeft;

	int left = stdioBytesLeft( m_fh );
	if ( left < 0 )
		lang::throwError( IOException( lang::Format("Failed to seek {0}", toString()) ) );
	return left;
}

lang::String FileInputStream::toString() const
{
	return m_name;
}


} // io
