#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataPath.h>
#include <io/std/messageFileName.h>
#include <io/IOException.h>
#include <lang/throwError.h>


namespace io
{


lang::String AppDataInputStream::m_rootPath;


void AppDataInputStream::setRootPath( const lang::String& path )
{
	m_rootPath = path;
}

AppDataInputStream::AppDataInputStream( const lang::String& name ) :
	m_fh( 0 ),
	m_name( appDataPath(m_rootPath, name) )
{
	m_fh = fopen( m_name.c_str(), "rb" );
	if ( !m_fh )
		lang::throwError( IOException( lang::Format("Failed to open {0}", messageFileName(m_name)) ) );
}

AppDataInputStream::~AppDataInputStream()
{
	if ( m_fh )
		fclose( m_fh );
}

int AppDataInputStream::read( void* data, int size )
{
	if ( size <= 0 )
		return 0;

	int got = (int)fread( data, 1, size, m_fh );
	if ( got < size && ferror(m_fh) )
		lang::throwError( IOException( lang::Format("Failed to read {1} bytes from {0}", m_name, size) ) );
	return got;
}

bool AppDataInputStream::seek( int offset, SeekMode mode )
{
	int origin;
	switch ( mode )
	{
	case SEEKMODE_BEGIN:	origin = SEEK_SET; break;
	case SEEKMODE_CURRENT:	origin = SEEK_CUR; break;
	case SEEKMODE_END:		origin = SEEK_END; break;
	default:				return false;
	}
	return fseek( m_fh, offset, origin ) == 0;
}

int AppDataInputStream::available() const
{
	long pos = ftell( m_fh );
	bool ok = pos >= 0 && fseek( m_fh, 0, SEEK_END ) == 0;
	long end = ok ? ftell( m_fh ) : -1;
	ok = ok && end >= 0 && fseek( m_fh, pos, SEEK_SET ) == 0;
	if ( !ok || ferror(m_fh) )
		lang::throwError( IOException( lang::Format("Failed to seek {0}", m_name) ) );

	// a seek past the end is allowed, and leaves nothing to read rather than a negative count
	return end > pos ? (int)(end - pos) : 0;
}

lang::String AppDataInputStream::toString() const
{
	return m_name;
}


} // io
