#ifndef _IO_PATHNAME_H
#define _IO_PATHNAME_H


namespace lang {
class String;}


namespace io
{


/**
 * Normalised path name: backslashes become '/', current-folder and
 * parent-folder steps are folded, and the path is split into drive,
 * directory, base name and suffix. Everything lives in a fixed buffer
 * inside the object, so path names can be built freely on the stack
 * without touching the heap.
 *
 * Construction throws io::IOException when the given text is too long
 * or the path and its parts do not fit the buffer.
 */
class PathName
{
public:
	/** Empty path. */
	PathName();

	/** Path from one text of at most 249 bytes. */
	explicit PathName( const lang::String& path );

	/**
	 * Folder and name joined with one '/'. When the folder is not empty,
	 * one leading slash or backslash of the name is dropped.
	 */
	PathName( const lang::String& folder, const lang::String& name );

	PathName( const PathName& other );

	PathName&	operator=( const PathName& other );

	/** Base name followed by suffix. */
	lang::String	filename() const;

	/** Containing folder: one trailing '/' dropped, cut at the last '/'. */
	PathName	parent() const;

	/** The whole normalised path. */
	const char*	toString() const		{return m_path;}

	/** Text up to and including the first ':', or empty. */
	const char*	drive() const			{return m_drive;}

	/** Folder part ending with '/', or empty. */
	const char*	directory() const		{return m_dir;}

	/** File name without its suffix, or empty. */
	const char*	basename() const		{return m_basename;}

	/** Last '.' of the file name and what follows it, or empty. */
	const char*	suffix() const			{return m_suffix;}

	/** True when a path holds a ".." step, which would lead out of the folder it is given for. */
	static bool	hasParentStep( const char* path );

private:
	enum { BUFFER_SIZE = 500 };

	char*	m_path;
	char*	m_drive;
	char*	m_dir;
	char*	m_basename;
	char*	m_suffix;
	int		m_used;
	char	m_buf[BUFFER_SIZE];

	char*	allocate( int bytes );
	void	parse( const char* first, const char* second );
	char*	copyPart( const char* begin, const char* end );
	void	split();
	void	copyFrom( const PathName& other );
};


} // io


#endif // _IO_PATHNAME_H
