#include <io/ZipFileInfoZip.h>
#include <io/InputStream.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <climits>
#include <string.h>
#include <utility>


namespace io
{


// Longest entry name kept, in bytes.
static const int MAX_NAME = 256;

// Largest entry that is inflated into memory; content entries are small script and level texts.
static const uLong MAX_ENTRY_SIZE = uLong(256) << 20;

// Bytes inflated per call.
static const int CHUNK = 4096;

// What an extraction that the stop check ended returns: minizip has no code of its own for it.
static const int STOPPED = -1;

// minizip is C: the functions below never throw. A failing stream is remembered
// and thrown again once minizip has returned.

voidpf fopen_stream_func( voidpf opaque, const char*, int )
{
	return static_cast<ZipStreamState*>( opaque )->in;
}

uLong fread_stream_func( voidpf opaque, voidpf, void* buf, uLong size )
{
	ZipStreamState* state = static_cast<ZipStreamState*>( opaque );
	const int want = size > (uLong)INT_MAX ? INT_MAX : (int)size;
	int got = 0;
	try
	{
		got = state->in->read( buf, want );
	}
	catch ( ... )
	{
		if ( !state->failure )
			state->failure = std::current_exception();
		return 0;
	}
	if ( got < 0 )
		got = 0;
	state->pos += (uLong)got;
	return (uLong)got;
}

uLong fwrite_stream_func( voidpf, voidpf, const void*, uLong )
{
	return ~uLong(0);
}

long ftell_stream_func( voidpf opaque, voidpf )
{
	return (long)static_cast<ZipStreamState*>( opaque )->pos;
}

long fseek_stream_func( voidpf opaque, voidpf, uLong offset, int origin )
{
	ZipStreamState* state = static_cast<ZipStreamState*>( opaque );
	if ( origin < 0 || origin > 2 )
		return -1;

	// a refused seek must not pass as done: minizip would read headers from the wrong place
	bool moved = false;
	const long long target = (long long)(long)offset;
	if ( target >= INT_MIN && target <= INT_MAX )
	{
		try
		{
			moved = state->in->seek( (int)target, (InputStream::SeekMode)origin );
		}
		catch ( ... )
		{
			if ( !state->failure )
				state->failure = std::current_exception();
		}
	}
	if ( !moved )
		return -1;

	if ( origin == 0 )
		state->pos = offset;
	else if ( origin == 1 )
		state->pos += offset;
	else
		state->pos = state->size + offset;
	return 0;
}

int fclose_stream_func( voidpf, voidpf )
{
	return 0;
}

int ferror_stream_func( voidpf opaque, voidpf )
{
	// asked only after a header read came back short
	static_cast<ZipStreamState*>( opaque )->shortRead = true;
	return 1;
}

ZipFileInfoZip::ZipFileInfoZip() :
	m_zip( nullptr )
{
	m_state.pos = 0;
	m_state.size = 0;
	m_state.in = nullptr;
	m_state.shortRead = false;
}

ZipFileInfoZip::~ZipFileInfoZip()
{
	if ( m_zip )
	{
		unzCloseCurrentFile( m_zip );
		unzClose( m_zip );
	}
}

void ZipFileInfoZip::throwIfStreamFailed()
{
	if ( m_state.failure )
	{
		std::exception_ptr failure = m_state.failure;
		m_state.failure = nullptr;
		std::rethrow_exception( failure );
	}
	if ( m_state.shortRead )
	{
		m_state.shortRead = false;
		lang::throwError( IOException( lang::Format("Error") ) );
	}
}

int ZipFileInfoZip::open( InputStream& in )
{
	m_state.pos = 0;
	m_state.size = (uLong)in.available();
	m_state.in = &in;

	zlib_filefunc_def funcs;
	funcs.zopen_file = fopen_stream_func;
	funcs.zread_file = fread_stream_func;
	funcs.zwrite_file = fwrite_stream_func;
	funcs.ztell_file = ftell_stream_func;
	funcs.zseek_file = fseek_stream_func;
	funcs.zclose_file = fclose_stream_func;
	funcs.zerror_file = ferror_stream_func;
	funcs.opaque = &m_state;

	m_zip = unzOpen2( "stream", &funcs );
	if ( !m_zip )
	{
		// an archive cut short is one that cannot be opened; a failing stream speaks for itself
		m_state.shortRead = false;
		throwIfStreamFailed();
		return 1;
	}
	throwIfStreamFailed();
	return 0;
}

int ZipFileInfoZip::readHeader( lang::Array<lang::String>& names )
{
	unz_global_info info;
	int err = unzGetGlobalInfo( m_zip, &info );
	if ( err != UNZ_OK || info.number_entry == 0 )
		return err;

	char name[MAX_NAME + 1];
	for ( uLong i = 0 ; i < info.number_entry ; ++i )
	{
		unz_file_info file;
		err = unzGetCurrentFileInfo( m_zip, &file, name, MAX_NAME, nullptr, 0, nullptr, 0 );
		throwIfStreamFailed();
		if ( err != UNZ_OK )
			break;

		lang::String text;
		text.assign( name, file.size_filename < (uLong)MAX_NAME ? (int)file.size_filename : MAX_NAME );
		names.add( text );

		err = unzGoToNextFile( m_zip );
		throwIfStreamFailed();
		if ( err != UNZ_OK )
			break;
	}
	return err;
}

int ZipFileInfoZip::extract( int index, lang::Array<char>& out )
{
	unz_file_info file;
	int err = entryInfo( index, &file );
	if ( err < 0 )
		return err;
	if ( file.uncompressed_size > MAX_ENTRY_SIZE )
		return UNZ_BADZIPFILE;

	err = unzOpenCurrentFile( m_zip );
	throwIfStreamFailed();
	if ( err < 0 )
		return err;

	lang::Array<char> bytes;
	bytes.resize( (int)file.uncompressed_size );
	err = readCurrentEntry( bytes );
	if ( err == UNZ_OK )
		out = bytes;
	return err;
}

int ZipFileInfoZip::decodedSize( int index, unsigned long long* size )
{
	unz_file_info file;
	int err = entryInfo( index, &file );
	if ( err < 0 )
		return err;
	*size = file.uncompressed_size;
	return UNZ_OK;
}

int ZipFileInfoZip::entryInfo( int index, unz_file_info* file )
{
	int err = goToEntry( index );
	if ( err < 0 )
		return err;
	err = unzGetCurrentFileInfo( m_zip, file, nullptr, 0, nullptr, 0, nullptr, 0 );
	throwIfStreamFailed();
	return err;
}

/** Makes entry index the current one; index 0 or below is the first entry. */
int ZipFileInfoZip::goToEntry( int index )
{
	int err = unzGoToFirstFile( m_zip );
	throwIfStreamFailed();
	if ( err < 0 )
		return err;

	unz_global_info info;
	err = unzGetGlobalInfo( m_zip, &info );
	if ( err < 0 )
		return err;
	for ( int i = 0 ; i < index && (uLong)(i + 1) < info.number_entry ; ++i )
	{
		err = unzGoToNextFile( m_zip );
		throwIfStreamFailed();
		if ( err < 0 )
			return err;
	}
	return UNZ_OK;
}

/** Inflates the open entry into bytes, which hold its declared size, and checks its length and CRC. */
int ZipFileInfoZip::readCurrentEntry( lang::Array<char>& bytes )
{
	// straight into the entry's own bytes: the process-wide scratch arena has no lock,
	// and archives are read on the download thread while the main thread loads scripts
	const int size = bytes.size();
	int done = 0;
	int got;
	while ( (got = unzReadCurrentFile(m_zip, bytes.data() + done, size - done < CHUNK ? size - done : CHUNK)) > 0 )
	{
		done += got;
		if ( m_stopRequested && m_stopRequested() )
			return STOPPED;
	}
	throwIfStreamFailed();
	if ( got < 0 )
		return got;
	if ( done != size )
		return UNZ_BADZIPFILE;

	// closing runs the CRC check over everything read
	const int err = unzCloseCurrentFile( m_zip );
	throwIfStreamFailed();
	return err;
}

void ZipFileInfoZip::stopWhen( std::function<bool()> stopRequested )
{
	m_stopRequested = std::move( stopRequested );
}


} // io
