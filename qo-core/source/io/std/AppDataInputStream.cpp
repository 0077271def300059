#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataPath.h>
#include <io/std/messageFileName.h>
#include <io/std/stdioFile.h>
#include <io/IOException.h>
#include <lang/throwError.h>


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
