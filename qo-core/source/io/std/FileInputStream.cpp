#include <io/std/FileInputStream.h>
#include <io/std/messageFileName.h>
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
	if ( isBundleEntry() && size > m_bytesLeft )
		size = m_bytesLeft;
	if ( size <= 0 )
		return 0;

	int got = (int)fread( data, 1, size, m_fh );
	if ( got < size && ferror(m_fh) )
		lang::throwError( IOException( lang::Format("Failed to read {1} bytes from {0}", m_name, size) ) );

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
		return seekFile( offset, mode );

	long long pos = m_entrySize - m_bytesLeft;
	switch ( mode )
	{
	case SEEKMODE_BEGIN:	return seekEntry( offset );
	case SEEKMODE_CURRENT:	return seekEntry( pos + offset );
	case SEEKMODE_END:		return seekEntry( (long long)m_entrySize + offset );
	default:				return false;
	}
}

/** Moves to target bytes from the entry's first byte; the entry's own bytes are the only reachable ones. */
bool FileInputStream::seekEntry( long long target )
{
	if ( target < 0 || target > m_entrySize )
		return false;
	if ( fseek(m_fh, (long)(m_entryOffset + target), SEEK_SET) != 0 )
		return false;

	m_bytesLeft = m_entrySize - (int)target;
	return true;
}

bool FileInputStream::seekFile( int offset, SeekMode mode )
{
	switch ( mode )
	{
	case SEEKMODE_BEGIN:	return fseek( m_fh, offset, SEEK_SET ) == 0;
	case SEEKMODE_CURRENT:	return fseek( m_fh, offset, SEEK_CUR ) == 0;
	case SEEKMODE_END:		return fseek( m_fh, offset, SEEK_END ) == 0;
	default:				return false;
	}
}

int FileInputStream::available() const
{
	if ( isBundleEntry() )
		return m_bytesLeft;

	long pos = ftell( m_fh );
	bool ok = pos >= 0 && fseek( m_fh, 0, SEEK_END ) == 0;
	long end = ok ? ftell( m_fh ) : -1;
	ok = ok && end >= 0 && fseek( m_fh, pos, SEEK_SET ) == 0;
	if ( !ok )
		lang::throwError( IOException( lang::Format("Failed to seek {0}", toString()) ) );

	// a seek past the end is allowed, and leaves nothing to read rather than a negative count
	return end > pos ? (int)(end - pos) : 0;
}

lang::String FileInputStream::toString() const
{
	return m_name;
}


} // io
