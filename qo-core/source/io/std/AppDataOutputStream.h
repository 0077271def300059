#ifndef _IO_APPDATAOUTPUTSTREAM_H
#define _IO_APPDATAOUTPUTSTREAM_H


#include <io/OutputStream.h>
#include <stdio.h>


namespace io
{


/**
 * Creates or replaces a file of the writable application-data folder.
 *
 * The bytes go to a temporary file beside the target, which takes the
 * target's place only when everything was written and flushed to disk:
 * a crash, a full disk or an error half way through a save leaves the
 * previous file as it was. close() reports a failure of that last step;
 * a stream destroyed without close() still saves, but can only trace a
 * failure, and one destroyed while an exception unwinds saves nothing.
 */
class AppDataOutputStream :
	public OutputStream
{
public:
	/** Folder under which names are created; empty means the working folder. */
	static void		setRootPath( const lang::String& path );

	/** The folder set by setRootPath. */
	static const lang::String&	rootPath()		{return sm_rootPath;}

	/**
	 * @exception IOException "Failed to open {0} for writing" when the file cannot be created,
	 *            or something other than a regular file (a link, a pipe) is in its place
	 *            or a link among the folders on its way,
	 *            "Invalid application data file name: {0}" when the name leads out of the folder.
	 */
	explicit AppDataOutputStream( const lang::String& name );

	/**
	 * Makes the folder name inside the application-data folder, private to the user,
	 * unless it is there already. A link in its place, or on its way, is refused.
	 * @exception IOException "Failed to create folder {0}", and the name errors of the constructor.
	 */
	static void		createFolder( const lang::String& name );

	/** Saves what was written unless close() ran, a write failed or an exception is unwinding. */
	~AppDataOutputStream();

	/** @exception IOException "Failed to write {1} bytes to {0}" on a write error. */
	void			write( const void* data, int size ) override;

	/**
	 * Puts the written file in place of the old one. Calling it again does nothing.
	 * @exception IOException "Failed to save {0}" when the file could not be completed
	 *            or a write had failed; the old file is then left untouched.
	 */
	void			close();

	/** Full path of the file. */
	lang::String	toString() const override;

private:
	FILE*			m_fh;
	lang::String	m_name;
	lang::String	m_tempName;
	bool			m_failed;
	int				m_uncaught;

	static lang::String	sm_rootPath;

	bool			commit();
	void			discard();

	AppDataOutputStream( const AppDataOutputStream& );
	AppDataOutputStream& operator=( const AppDataOutputStream& );
};


} // io


#endif // _IO_APPDATAOUTPUTSTREAM_H
