#ifndef _IO_ZIPFILEINPUTSTREAM_H
#define _IO_ZIPFILEINPUTSTREAM_H


#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/String.h>
#include <functional>


namespace io
{


class InputStream;
class ZipEntryInputStream;
class ZipFile;


/**
 * A 7z or zip archive held in a stream: lists its entries and hands out
 * any entry decompressed whole as a stream of its own. The archive stream
 * is borrowed: it must stay alive and unmoved by others until the archive
 * object is destroyed.
 */
class ZipFileInputStream :
	public lang::Object
{
public:
	/** Archive kind: 0 is 7z, anything else zip. */
	typedef int FileFormat;

	/**
	 * Opens the archive that starts at the stream's current position. stopRequested,
	 * when given, is asked while the archive decodes (here and in getEntryStream), at
	 * least once per megabyte; once it answers true, the decoding ends and fails: a
	 * 7z archive that was opening gives the decoder's error 10.
	 * @exception lang::Exception when the archive cannot be opened.
	 * @exception IOException when the archive stream fails while its directory is read.
	 */
	ZipFileInputStream( InputStream& in, FileFormat format, std::function<bool()> stopRequested = nullptr );

	~ZipFileInputStream();

	/** Number of entries in the name list. */
	int						entries() const					{return m_names.size();}

	/** @exception lang::Exception when the index is outside the name list. */
	const lang::String&		getEntryName( int index ) const;

	/**
	 * Decompresses entry index into a new stream with a reference count of 0.
	 * @exception lang::Exception when the index is outside the name list.
	 * @exception IOException when the entry's data is corrupt or cut short, and
	 *            "Reading archive entry {0} was stopped" when the stop check ended it.
	 */
	ZipEntryInputStream*	getEntryStream( int index );

	/**
	 * As getEntryStream(index), but an entry that would decode more than maxBytes
	 * (its whole compressed block counts) is refused before anything is decoded.
	 * @exception IOException "Archive entry {0} decodes to more than {1} bytes".
	 */
	ZipEntryInputStream*	getEntryStream( int index, long long maxBytes );

private:
	ZipFile*					m_zip;
	lang::Array<lang::String>	m_names;
	std::function<bool()>		m_stopRequested;

	ZipFileInputStream( const ZipFileInputStream& ) = delete;
	ZipFileInputStream& operator=( const ZipFileInputStream& ) = delete;
};


} // io


#endif // _IO_ZIPFILEINPUTSTREAM_H
