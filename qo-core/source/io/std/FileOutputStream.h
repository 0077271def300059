#ifndef _IO_FILEOUTPUTSTREAM_H
#define _IO_FILEOUTPUTSTREAM_H


#include <io/OutputStream.h>
#include <stdio.h>


namespace io
{


/** Creates or truncates a plain file and writes it; no folder is created. */
class FileOutputStream :
	public OutputStream
{
public:
	/** @exception FileNotFoundException "Failed to open {0} for writing" when the file cannot be created. */
	explicit FileOutputStream( const lang::String& name );

	/** Closes the file, which also writes out what is still buffered; a failure then goes unseen. */
	~FileOutputStream();

	/**
	 * Writes out what is still buffered and closes the file, so that a failed last
	 * write is reported. Calling it again does nothing; writing after it fails.
	 * @exception IOException "Failed to save {0}" when the file could not be completed.
	 */
	void			close();

	/** @exception IOException "Failed to write {1} bytes to {0}" on a write error. */
	void			write( const void* data, int size ) override;

	/** The name the stream was opened with. */
	lang::String	toString() const override;

private:
	FILE*			m_fh;
	lang::String	m_name;

	FileOutputStream( const FileOutputStream& );
	FileOutputStream& operator=( const FileOutputStream& );
};


} // io


#endif // _IO_FILEOUTPUTSTREAM_H
