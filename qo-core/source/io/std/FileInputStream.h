#ifndef _IO_FILEINPUTSTREAM_H
#define _IO_FILEINPUTSTREAM_H


#include <io/InputStream.h>
#include <stdio.h>


namespace io
{


class FileBundle;


/**
 * A file of the read-only data folder. When the process's bundle index
 * lists the name, the stream reads the listed byte range of the bundle
 * file and never a byte outside it; otherwise it reads the plain file.
 */
class FileInputStream :
	public InputStream
{
public:
	/** Bundle index consulted by every new stream; not owned. Null: plain files only. */
	static FileBundle*	sm_fileBundle;

	/**
	 * Opens the name as given (callers pass full paths, as the index keys them).
	 * @exception IOException "Failed to open {0}" when the file cannot be opened,
	 *            "Failed to seek {0}" when the bundle entry cannot be reached.
	 */
	explicit FileInputStream( const lang::String& name );

	~FileInputStream();

	/** @exception IOException "Failed to read {1} bytes from {0}" on a read error. */
	int				read( void* data, int size ) override;

	/** @exception IOException "Failed to skip {1} bytes from {0}" when the file cannot move. */
	int				skip( int n ) override;

	/** Positions inside a bundle entry count from its first byte; a target outside the entry is refused. */
	bool			seek( int offset, SeekMode mode ) override;

	/** @exception IOException "Failed to seek {0}" when a plain file's size cannot be found. */
	int				available() const override;

	/** The name the stream was opened with. */
	lang::String	toString() const override;

private:
	FILE*			m_fh;
	lang::String	m_name;
	int				m_entryOffset;
	int				m_entrySize;
	int				m_bytesLeft;

	bool			isBundleEntry() const		{return m_bytesLeft >= 0;}

	FileInputStream( const FileInputStream& );
	FileInputStream& operator=( const FileInputStream& );
};


} // io


#endif // _IO_FILEINPUTSTREAM_H
