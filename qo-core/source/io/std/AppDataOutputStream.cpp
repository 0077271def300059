#include <io/std/AppDataOutputStream.h>
#include <io/std/AppDataPath.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <lang/Debug.h>
#include <lang/Array.h>
#include <errno.h>
#include <exception>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>


namespace io
{


lang::String AppDataOutputStream::sm_rootPath;


void AppDataOutputStream::setRootPath( const lang::String& path )
{
	sm_rootPath = path;
}

/**
 * True when a file could be put at path: nothing is there, or a writable regular file.
 * A link is not replaced either: whoever put it there meant the writes to go elsewhere.
 */
static bool isWritableTarget( const char* path, const struct stat* existing )
{
	return !existing || ( S_ISREG(existing->st_mode) && access(path, W_OK) == 0 );
}

/**
 * Creates a unique file in the folder of path; returns its handle and fills
 * tempName, or returns null. Its name does not grow from the file's own, so
 * a file name of any allowed length still finds room for it.
 */
static FILE* createTempFile( const lang::String& path, const struct stat* old, lang::String* tempName )
{
	lang::String pattern;
	int slash = path.lastIndexOf( "/" );
	if ( slash >= 0 )
		pattern.assign( path, 0, slash + 1 );
	pattern += ".save-XXXXXX";
	lang::Array<char> name;
	name.resize( pattern.length() + 1 );
	pattern.get( name.data(), name.size() );

	int fd = mkstemp( name.data() );
	if ( fd < 0 )
		return 0;

	// a replaced file keeps the permissions it had
	bool ok = !old || fchmod( fd, old->st_mode & 07777 ) == 0;
	FILE* fh = ok ? fdopen( fd, "wb" ) : 0;
	if ( !fh )
	{
		close( fd );
		unlink( name.data() );
		return 0;
	}
	*tempName = name.data();
	return fh;
}

void AppDataOutputStream::createFolder( const lang::String& name )
{
	const lang::String path = appDataPath( sm_rootPath, name );
	// A link in the folder's place would send every file made in it elsewhere.
	struct stat st;
	if ( passesThroughLink(sm_rootPath, path) ||
		(mkdir(path.c_str(), 0700) != 0 && !(errno == EEXIST && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) )
		lang::throwError( IOException( lang::Format("Failed to create folder {0}", path) ) );
}

AppDataOutputStream::AppDataOutputStream( const lang::String& name ) :
	m_fh( 0 ),
	m_name( appDataPath(sm_rootPath, name) ),
	m_failed( false ),
	m_uncaught( std::uncaught_exceptions() )
{
	int len = m_name.length();
	bool namesFile = len > 0 && m_name[len-1] != '/';

	struct stat st;
	const struct stat* existing = lstat( m_name.c_str(), &st ) == 0 ? &st : 0;
	if ( namesFile && !passesThroughLink(sm_rootPath, m_name) && isWritableTarget(m_name.c_str(), existing) )
		m_fh = createTempFile( m_name, existing, &m_tempName );
	if ( !m_fh )
		lang::throwError( IOException( lang::Format("Failed to open {0} for writing", m_name) ) );
}

AppDataOutputStream::~AppDataOutputStream()
{
	if ( !m_fh )
		return;

	if ( m_failed || std::uncaught_exceptions() > m_uncaught )
		discard();
	else if ( !commit() )
		lang::Debug::printf( "Failed to save %s\n", m_name.c_str() );
}

void AppDataOutputStream::write( const void* data, int size )
{
	if ( size <= 0 )
		return;

	if ( !m_fh || (int)fwrite(data, 1, size, m_fh) < size )
	{
		m_failed = true;
		lang::throwError( IOException( lang::Format("Failed to write {1} bytes to {0}", m_name, size) ) );
	}
}

void AppDataOutputStream::close()
{
	if ( !m_fh )
		return;

	bool saved = !m_failed && commit();
	if ( !saved )
	{
		discard();
		lang::throwError( IOException( lang::Format("Failed to save {0}", m_name) ) );
	}
}

/** Completes the temporary file and renames it over the target; on failure it is removed. */
bool AppDataOutputStream::commit()
{
	bool ok = fflush( m_fh ) == 0;
	ok = fsync( fileno(m_fh) ) == 0 && ok;
	ok = fclose( m_fh ) == 0 && ok;
	m_fh = 0;

	ok = ok && rename( m_tempName.c_str(), m_name.c_str() ) == 0;
	if ( !ok )
		unlink( m_tempName.c_str() );
	return ok;
}

void AppDataOutputStream::discard()
{
	if ( m_fh )
	{
		fclose( m_fh );
		m_fh = 0;
	}
	unlink( m_tempName.c_str() );
}

lang::String AppDataOutputStream::toString() const
{
	return m_name;
}


} // io
