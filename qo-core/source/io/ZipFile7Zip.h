#ifndef _IO_ZIPFILE7ZIP_H
#define _IO_ZIPFILE7ZIP_H


#include <io/ZipFile.h>
#include <7z.h>
#include <7zAlloc.h>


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

/** Reads up to *size bytes of the archive; a failing stream becomes the decoder's read error. */
SRes Read_QoFile( void* p, void* buf, size_t* size );

/** Moves the archive stream; *pos is the offset on entry and the new position on return. */
SRes Seek_QoFile( void* p, Int64* pos, ESzSeek origin );


/**
 * 7z archives through the LZMA SDK decoder. The decoded block of the last
 * extraction is kept, so the entries of one solid block are decoded once.
 * Folders are left out of the name list; entry i is the i-th file.
 */
class ZipFile7Zip :
	public ZipFile
{
public:
	ZipFile7Zip();
	~ZipFile7Zip() override;

	int		open( InputStream& in ) override;
	int		readHeader( lang::Array<lang::String>& names ) override;
	int		extract( int index, lang::Array<char>& out ) override;
	int		decodedSize( int index, unsigned long long* size ) override;

private:
	QoSeekInStream		m_stream;
	CLookToRead			m_look;
	CSzArEx				m_db;
	ISzAlloc			m_alloc;
	ISzAlloc			m_allocTemp;
	UInt16*				m_nameBuf;
	size_t				m_nameCap;
	UInt32				m_blockIndex;
	Byte*				m_outBuf;
	size_t				m_outSize;
	lang::Array<UInt32>	m_files;

	void	dropDecodedBlock();

	ZipFile7Zip( const ZipFile7Zip& ) = delete;
	ZipFile7Zip& operator=( const ZipFile7Zip& ) = delete;
};


} // io


#endif // _IO_ZIPFILE7ZIP_H
