#ifndef _IO_ZIPFILE7ZIP_H
#define _IO_ZIPFILE7ZIP_H


#include <io/ZipFile.h>
#include <7z.h>
#include <7zAlloc.h>
#include <functional>


namespace io
{


/** The seek stream that the 7z decoder reads the archive through. */
struct QoSeekInStream
{
	ISeekInStream	s;
	UInt64			pos;
	UInt32			size;
	InputStream*	in;
};

/**
 * The decoder's allocator for one archive: it counts the bytes the archive holds
 * and refuses a block past the archive's cap, so that no header's claims add up
 * to more. Blocks come from malloc with their size in front.
 */
struct QoCountingAlloc
{
	ISzAlloc	vtable;		// first: the decoder passes this record as its ISzAlloc
	size_t		used;
	size_t		cap;
};

/** The decoder's progress callback for one archive: it asks the archive's stop check. */
struct QoStopProgress
{
	ICompressProgress				vtable;		// first: the decoder passes this record as its ICompressProgress
	const std::function<bool()>*	stopRequested;
};

/** Reads up to *size bytes of the archive; a failing stream becomes the decoder's read error. */
SRes Read_QoFile( void* p, void* buf, size_t* size );

/** Moves the archive stream; *pos is the offset on entry and the new position on return. */
SRes Seek_QoFile( void* p, Int64* pos, ESzSeek origin );

/** SZ_ERROR_PROGRESS, which stops the decoding, once the archive's stop check answers true (or throws). */
SRes Progress_QoStop( void* p, UInt64 inSize, UInt64 outSize );


/**
 * 7z archives through the LZMA SDK decoder. The decoded block of the last
 * extraction is kept, so the entries of one solid block are decoded once.
 * Folders are left out of the name list; entry i is the i-th file.
 *
 * The 7z archives read here are content files (scripts and levels) from the data
 * folder, the player's folder and downloads: one small entry each. A header
 * beyond MAX_HEADER_BYTES or listing more than MAX_ENTRIES files is refused
 * before anything is allocated for it (a packed header counts every pack stream
 * and every coder's output), and all that one archive holds at once stays under
 * MAX_ARCHIVE_BYTES. The stop check is asked before every step of decoding, a
 * packed header's as well as an entry's, so a stop ends either within a megabyte.
 */
class ZipFile7Zip :
	public ZipFile
{
public:
	/** Largest header, as stored and decoded; a content file's header is a few hundred bytes. */
	static constexpr size_t	MAX_HEADER_BYTES = 64 << 10;

	/** Most files, folders or streams a header may list. */
	static constexpr UInt32	MAX_ENTRIES = 4096;

	/** Largest single block the decoder may allocate: the decoded block of an entry. */
	static constexpr size_t	MAX_ALLOCATION = size_t(256) << 20;

	/** Most bytes one archive may hold at once: its largest block, the decoder's tables and the header. */
	static constexpr size_t	MAX_ARCHIVE_BYTES = MAX_ALLOCATION + (size_t(16) << 20);

	ZipFile7Zip();
	~ZipFile7Zip() override;

	int		open( InputStream& in ) override;
	int		readHeader( lang::Array<lang::String>& names ) override;
	int		extract( int index, lang::Array<char>& out ) override;
	int		decodedSize( int index, unsigned long long* size ) override;
	void	stopWhen( std::function<bool()> stopRequested ) override;

private:
	QoSeekInStream			m_stream;
	CLookToRead				m_look;
	CSzArEx					m_db;
	QoCountingAlloc			m_alloc;
	std::function<bool()>	m_stopRequested;
	QoStopProgress			m_progress;
	UInt16*					m_nameBuf;
	size_t					m_nameCap;
	UInt32					m_blockIndex;
	Byte*					m_outBuf;
	size_t					m_outSize;
	lang::Array<UInt32>		m_files;

	void	dropDecodedBlock();

	ZipFile7Zip( const ZipFile7Zip& ) = delete;
	ZipFile7Zip& operator=( const ZipFile7Zip& ) = delete;
};


} // io


#endif // _IO_ZIPFILE7ZIP_H
