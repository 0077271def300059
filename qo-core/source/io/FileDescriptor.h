#ifndef _IO_FILEDESCRIPTOR_H
#define _IO_FILEDESCRIPTOR_H


#include <lang/String.h>


namespace io
{


/** Where a packed file lives: its bundle file and its byte range there. */
class FileDescriptor
{
public:
	FileDescriptor() :
		m_offset( 0 ),
		m_size( 0 )
	{
	}

	FileDescriptor( const lang::String& bundleFile, int offset, int size ) :
		m_bundleFile( bundleFile ),
		m_offset( offset ),
		m_size( size )
	{
	}

	/** Full path of the bundle file. */
	const lang::String&	bundleFile() const		{return m_bundleFile;}

	/** Position of the entry's first byte in the bundle file. */
	int					offset() const			{return m_offset;}

	/** Length of the entry in bytes. */
	int					size() const			{return m_size;}

private:
	lang::String	m_bundleFile;
	int				m_offset;
	int				m_size;
};


} // io


#endif // _IO_FILEDESCRIPTOR_H
