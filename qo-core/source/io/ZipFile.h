#ifndef _IO_ZIPFILE_H
#define _IO_ZIPFILE_H


#include <lang/Array.h>
#include <lang/String.h>
#include <functional>


namespace io
{


class InputStream;


/**
 * Archive library behind io::ZipFileInputStream. Each operation returns
 * 0 on success, otherwise the library's error code (or -1). Entry i of
 * extract is entry i of the name list that readHeader made.
 */
class ZipFile
{
public:
	virtual ~ZipFile() {}

	/** Reads the archive's directory from the stream, which stays borrowed. */
	virtual int		open( InputStream& in ) = 0;

	/** Appends the names of the archive's entries. */
	virtual int		readHeader( lang::Array<lang::String>& names ) = 0;

	/** Decompresses entry i whole into out; out is left as it was on failure. */
	virtual int		extract( int index, lang::Array<char>& out ) = 0;

	/**
	 * Bytes that extracting entry i decodes, as the directory gives them: an entry
	 * that shares a compressed block with others decodes the whole block.
	 * Sets size and returns 0, or returns the library's error code.
	 */
	virtual int		decodedSize( int index, unsigned long long* size ) = 0;

	/**
	 * Sets the check that open and extract ask while they decode, at least once per
	 * megabyte decoded; once it answers true, the operation ends with an error code.
	 * An empty check is never asked.
	 */
	virtual void	stopWhen( std::function<bool()> stopRequested ) = 0;
};


} // io


#endif // _IO_ZIPFILE_H
