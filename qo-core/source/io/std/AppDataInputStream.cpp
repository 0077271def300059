/*
 * Opens files under the application-data root for reading. The root is a static shared by every
 * stream. pathOf turns a name into the checked full path, and the constructor refuses anything but
 * a regular file before it hands the descriptor to stdio for read, seek and available.
 */
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataPath.h>
#include <io/std/messageFileName.h>
#include <io/std/stdioFile.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace io
{


lang::String AppDataInputStream::sm_rootPath;


void AppDataInputStream::setRootPath( const lang::String& path )
{
	sm_rootPath = path;
}

lang::String AppDataInputStream::pathOf( const lang::String& name )
{
	return appDataPath( sm_rootPath, name );
}

AppDataInputStream::AppDataInputStream( const lang::String& name ) :
	m_fh( 0 ),
	m_name( pathOf(name) )
{
	// Anything in the folder may have been put there by someone else: a pipe would
	// block the open, and a link would read a file from elsewhere.
	if ( passesThroughLink(sm_rootPath, m_name) )
		lang::throwError( IOException( lang::Format("Failed to open {0}: a folder on its way is a link", messageFileName(m_name)) ) );
	// O_NOFOLLOW makes a link as the last step fail with ELOOP, and O_NONBLOCK keeps a pipe from
	// stalling the open; on a regular file it does not change reads.
	const int fd = open( m_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC );
	if ( fd < 0 && errno == ELOOP )
		lang::throwError( IOException( lang::Format("Failed to open {0}: it is a link", messageFileName(m_name)) ) );
	if ( fd < 0 )
		lang::throwError( IOException( lang::Format("Failed to open {0}", messageFileName(m_name)) ) );
	struct stat st;
	// fstat judges the object that was actually opened, not the path, so nothing swapped in after
	// the open can pass the check.
	if ( fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) )
	{
		close( fd );
		lang::throwError( IOException( lang::Format("Failed to open {0}: it is not a regular file", messageFileName(m_name)) ) );
	}
	// Until fdopen succeeds, the descriptor must be closed here; after that, fclose in the
	// destructor closes it.
	m_fh = fdopen( fd, "rb" );
	if ( !m_fh )
	{
		close( fd );
		lang::throwError( IOException( lang::Format("Failed to open {0}", messageFileName(m_name)) ) );
	}
}

AppDataInputStream::~AppDataInputStream()
{
	if ( m_fh )
		fclose( m_fh );
}

int AppDataInputStream::read( void* data, int size )
{
	return readStdioFile( m_fh, data, size, m_name );
}

bool AppDataInputStream::seek( int offset, SeekMode mode )
{
	return seekStdioFile( m_fh, offset, mode );
}

int AppDataInputStream::available() const
{
	int left = stdioBytesLeft( m_fh );
	if ( left < 0 || ferror(m_fh) )
		lang::throwError( IOException( lang::Format("Failed to seek {0}", m_name) ) );
	return left;
}

lang::String AppDataInputStream::toString() const
{
	return m_name;
}


} // io
