#include <io/ZipFile7Zip.h>
#include <io/InputStream.h>
#include <7zCrc.h>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string.h>
#include <utility>


namespace io
{


// Room in front of each block for its size, keeping the block aligned for any type.
static const size_t BLOCK_PREFIX = alignof(std::max_align_t);

static void* allocCounted( void* p, size_t size )
{
	QoCountingAlloc* alloc = static_cast<QoCountingAlloc*>( p );
	if ( size == 0 || size > ZipFile7Zip::MAX_ALLOCATION || size > alloc->cap - alloc->used )
		return nullptr;
	unsigned char* block = static_cast<unsigned char*>( malloc(BLOCK_PREFIX + size) );
	if ( !block )
		return nullptr;
	memcpy( block, &size, sizeof(size) );
	alloc->used += size;
	return block + BLOCK_PREFIX;
}

static void freeCounted( void* p, void* address )
{
	if ( !address )
		return;
	QoCountingAlloc* alloc = static_cast<QoCountingAlloc*>( p );
	unsigned char* block = static_cast<unsigned char*>( address ) - BLOCK_PREFIX;
	size_t size;
	memcpy( &size, block, sizeof(size) );
	alloc->used -= size;
	free( block );
}

// The CRC table is process-wide; archives opened on two threads must not write it at once.
static void generateCrcTableOnce()
{
	static std::once_flag once;
	std::call_once( once, CrcGenerateTable );
}

SRes Read_QoFile( void* p, void* buf, size_t* size )
{
	// the decoder is C: nothing may be thrown through it
	QoSeekInStream* stream = static_cast<QoSeekInStream*>( p );
	const int want = *size > (size_t)INT_MAX ? INT_MAX : (int)*size;
	int got;
	try
	{
		got = stream->in->read( buf, want );
	}
	catch ( ... )
	{
		return SZ_ERROR_READ;
	}
	if ( got < 0 )
		return SZ_ERROR_READ;
	*size = (size_t)got;
	stream->pos += (UInt64)got;
	return SZ_OK;
}

SRes Seek_QoFile( void* p, Int64* pos, ESzSeek origin )
{
	QoSeekInStream* stream = static_cast<QoSeekInStream*>( p );
	InputStream::SeekMode mode = InputStream::SEEKMODE_BEGIN;
	if ( origin == SZ_SEEK_CUR )
		mode = InputStream::SEEKMODE_CURRENT;
	else if ( origin == SZ_SEEK_END )
		mode = InputStream::SEEKMODE_END;

	// offsets from a damaged header would wrap around when cut to the stream's int
	if ( *pos < INT_MIN || *pos > INT_MAX )
		return SZ_ERROR_READ;
	bool moved;
	try
	{
		moved = stream->in->seek( (int)*pos, mode );
	}
	catch ( ... )
	{
		return SZ_ERROR_READ;
	}
	if ( !moved )
		return SZ_ERROR_READ;

	if ( mode == InputStream::SEEKMODE_BEGIN )
		stream->pos = (UInt64)*pos;
	else if ( mode == InputStream::SEEKMODE_CURRENT )
		*pos = (Int64)( stream->pos += (UInt64)*pos );
	else
		*pos = (Int64)( stream->pos = (UInt64)stream->size + (UInt64)*pos );
	return SZ_OK;
}

SRes Progress_QoStop( void* p, UInt64 inSize, UInt64 outSize )
{
	// the decoder is C: nothing may be thrown through it, and a check that fails stops it
	(void)inSize;
	(void)outSize;
	const std::function<bool()>& stopRequested = *static_cast<QoStopProgress*>( p )->stopRequested;
	try
	{
		return stopRequested && stopRequested() ? SZ_ERROR_PROGRESS : SZ_OK;
	}
	catch ( ... )
	{
		return SZ_ERROR_PROGRESS;
	}
}

ZipFile7Zip::ZipFile7Zip() :
	m_nameBuf( nullptr ),
	m_nameCap( 0 ),
	m_blockIndex( 0xFFFFFFFF ),
	m_outBuf( nullptr ),
	m_outSize( 0 )
{
	memset( &m_stream, 0, sizeof(m_stream) );
	m_alloc.vtable.Alloc = allocCounted;
	m_alloc.vtable.Free = freeCounted;
	m_alloc.used = 0;
	m_alloc.cap = MAX_ARCHIVE_BYTES;
	m_progress.vtable.Progress = Progress_QoStop;
	m_progress.stopRequested = &m_stopRequested;
	SzArEx_Init( &m_db );
}

ZipFile7Zip::~ZipFile7Zip()
{
	dropDecodedBlock();
	SzArEx_Free( &m_db, &m_alloc.vtable );
	SzFree( nullptr, m_nameBuf );
}

int ZipFile7Zip::open( InputStream& in )
{
	m_stream.s.Read = Read_QoFile;
	m_stream.s.Seek = Seek_QoFile;
	m_stream.pos = 0;
	m_stream.size = (UInt32)in.available();
	m_stream.in = &in;

	LookToRead_CreateVTable( &m_look, False );
	m_look.realStream = &m_stream.s;
	LookToRead_Init( &m_look );

	generateCrcTableOnce();
	SzArEx_Free( &m_db, &m_alloc.vtable );
	SzArEx_Init( &m_db );
	const CSzArExLimits limits = { MAX_HEADER_BYTES, MAX_ENTRIES, &m_progress.vtable };
	return SzArEx_OpenLimited( &m_db, &m_look.s, &limits, &m_alloc.vtable, &m_alloc.vtable );
}

int ZipFile7Zip::readHeader( lang::Array<lang::String>& names )
{
	for ( UInt32 i = 0 ; i < m_db.db.NumFiles ; ++i )
	{
		if ( m_db.db.Files[i].IsDir )
			continue;

		const size_t len = SzArEx_GetFileNameUtf16( &m_db, i, nullptr );
		if ( len > m_nameCap )
		{
			SzFree( nullptr, m_nameBuf );
			m_nameCap = len;
			m_nameBuf = static_cast<UInt16*>( SzAlloc(nullptr, len * sizeof(UInt16)) );
			if ( !m_nameBuf )
			{
				m_nameCap = 0;
				return SZ_ERROR_MEM;
			}
		}
		SzArEx_GetFileNameUtf16( &m_db, i, m_nameBuf );

		// names and archive indexes are added together so that they stay in step
		names.add( lang::String::fromUTF16( reinterpret_cast<const short*>(m_nameBuf) ) );
		m_files.add( i );
	}
	return SZ_OK;
}

int ZipFile7Zip::extract( int index, lang::Array<char>& out )
{
	if ( index < 0 || index >= m_files.size() )
		return -1;

	size_t offset = 0;
	size_t size = 0;
	const SRes res = SzArEx_ExtractWithProgress( &m_db, &m_look.s, m_files[index], &m_blockIndex, &m_outBuf, &m_outSize,
		&offset, &size, &m_progress.vtable, &m_alloc.vtable, &m_alloc.vtable );
	if ( res != SZ_OK )
	{
		// a block that failed its check stays in the cache and would pass unchecked next time
		dropDecodedBlock();
		return res;
	}
	if ( size > (size_t)INT_MAX )
		return SZ_ERROR_MEM;

	out.resize( (int)size );
	if ( size > 0 )
		memcpy( out.data(), m_outBuf + offset, size );
	return SZ_OK;
}

int ZipFile7Zip::decodedSize( int index, unsigned long long* size )
{
	if ( index < 0 || index >= m_files.size() )
		return -1;

	*size = 0;
	const UInt32 folder = m_db.FileIndexToFolderIndexMap[m_files[index]];
	if ( folder == (UInt32)-1 )
		return SZ_OK;
	// Every coder of the block writes a whole output of its own before the entry is cut out.
	const CSzFolder& block = m_db.db.Folders[folder];
	const UInt32 outputs = SzFolder_GetNumOutStreams( const_cast<CSzFolder*>(&block) );
	for ( UInt32 i = 0 ; i < outputs ; ++i )
	{
		// The sizes are the archive's claims: a sum that wraps must not pass as a small one.
		const unsigned long long sum = *size + block.UnpackSizes[i];
		*size = sum < *size ? ~0ull : sum;
	}
	return SZ_OK;
}

void ZipFile7Zip::stopWhen( std::function<bool()> stopRequested )
{
	m_stopRequested = std::move( stopRequested );
}

void ZipFile7Zip::dropDecodedBlock()
{
	IAlloc_Free( &m_alloc.vtable, m_outBuf );
	m_outBuf = nullptr;
	m_outSize = 0;
	m_blockIndex = 0xFFFFFFFF;
}


} // io
