/*
 * Wraps a stdio file opened for binary writing: the constructor opens the file or throws, write
 * hands bytes to fwrite, and close flushes and closes so that late errors surface, leaving the
 * handle null for any later call.
 */
#include <io/std/FileOutputStream.h>
#include <io/FileNotFoundException.h>
#include <lang/throwError.h>


namespace io
{


FileOutputStream::FileOutputStream( const lang::String& name ) :
	m_fh( 0 ),
	m_name( name )
{
	m_fh = fopen( name.c_str(), "wb" );
	if ( !m_fh )
		lang::throwError( FileNotFoundException( lang::Format("Failed to open {0} for writing", name) ) );
}

FileOutputStream::~FileOutputStream()
{
	if ( m_fh )
		fclose( m_fh );
}

void FileOutputStream::write( const void* data, int size )
{
	if ( size <= 0 )
		return;
	if ( !m_fh )
		lang::throwError( IOException( lang::Format("Failed to write {1} bytes to {0}", toString(), size) ) );

	int written = (int)fwrite( data, 1, size, m_fh );
	// A short count alone is not a failure here; only the stream's error indicator raises the
	// exception.
	if ( written < size && ferror(m_fh) )
		lang::throwError( IOException( lang::Format("Failed to write {1} bytes to {0}", toString(), size) ) );
}

void FileOutputStream::close()
{
	if ( !m_fh )
		return;
	FILE* fh = m_fh;
	// Cleared before flushing, so even a throw leaves the stream closed: the destructor and a
	// second close skip it, and write then throws.
	m_fh = 0;
	const bool flushed = fflush( fh ) == 0 && !ferror( fh );
	if ( fclose(fh) != 0 || !flushed )
		lang::throwError( IOException( lang::Format("Failed to save {0}", toString()) ) );
}

lang::String FileOutputStream::toString() const
{
	return m_name;
}


} // io
