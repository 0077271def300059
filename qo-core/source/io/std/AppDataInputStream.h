#ifndef _IO_APPDATAINPUTSTREAM_H
#define _IO_APPDATAINPUTSTREAM_H


#include <io/InputStream.h>
#include <stdio.h>


namespace io
{


/**
 * A file of the writable application-data folder, opened by its name
 * relative to that folder. The folder is set once at launch.
 */
class AppDataInputStream :
	public InputStream
{
public:
	/** Folder under which names are opened; empty means the working folder. */
	static void		setRootPath( const lang::String& path );

	/**
	 * Only a regular file opens: a pipe, a device or a link in its place, or a link
	 * among the folders on its way, is refused without waiting on it.
	 * @exception IOException "Failed to open {0}" when the file cannot be opened,
	 *            "Failed to open {0}: it is a link", "Failed to open {0}: it is not a regular file",
	 *            "Failed to open {0}: a folder on its way is a link",
	 *            "Invalid application data file name: {0}" when the name leads out of the folder.
	 */
	explicit AppDataInputStream( const lang::String& name );

	/**
	 * The full path that name opens, for callers that must tell a missing file from one that fails.
	 * @exception IOException "Invalid application data file name: {0}" when the name leads out of the folder.
	 */
	static lang::String	pathOf( const lang::String& name );

	~AppDataInputStream();

	/** @exception IOException "Failed to read {1} bytes from {0}" on a read error. */
	int				read( void* data, int size ) override;

	bool			seek( int offset, SeekMode mode ) override;

	/** @exception IOException "Failed to seek {0}" when the size cannot be found. */
	int				available() const override;

	/** Full path of the file. */
	lang::String	toString() const override;

private:
	FILE*			m_fh;
	lang::String	m_name;

	static lang::String	sm_rootPath;

	AppDataInputStream( const AppDataInputStream& );
	AppDataInputStream& operator=( const AppDataInputStream& );
};


} // io


#endif // _IO_APPDATAINPUTSTREAM_H
