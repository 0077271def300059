#ifndef _IO_ZIPFILEINFOZIP_H
#define _IO_ZIPFILEINFOZIP_H


#include <io/ZipFile.h>
#include <exception>
#include <minizip/unzip.h>


namespace io
{


/** What minizip's file functions work on: the borrowed archive stream and where it stands. */
struct ZipStreamState
{
	uLong				pos;
	uLong				size;
	InputStream*		in;
	bool				shortRead;
	std::exception_ptr	failure;
};

voidpf	fopen_stream_func( voidpf opaque, const char* filename, int mode );
uLong	fread_stream_func( voidpf opaque, voidpf stream, void* buf, uLong size );
uLong	fwrite_stream_func( voidpf opaque, voidpf stream, const void* buf, uLong size );
long	ftell_stream_func( voidpf opaque, voidpf stream );
long	fseek_stream_func( voidpf opaque, voidpf stream, uLong offset, int origin );
int		fclose_stream_func( voidpf opaque, voidpf stream );
int		ferror_stream_func( voidpf opaque, voidpf stream );


/**
 * Zip archives through minizip. Names are kept as the archive stores them;
 * every entry, folders included, has an index.
 */
class ZipFileInfoZip :
	public ZipFile
{
public:
	ZipFileInfoZip();
	~ZipFileInfoZip() override;

	int		open( InputStream& in ) override;
	int		readHeader( lang::Array<lang::String>& names ) override;
	int		extract( int index, lang::Array<char>& out ) override;
	int		decodedSize( int index, unsigned long long* size ) override;
	void	stopWhen( std::function<bool()> stopRequested ) override;

private:
	unzFile					m_zip;
	ZipStreamState			m_state;
	std::function<bool()>	m_stopRequested;

	int		goToEntry( int index );
	/** Moves to entry index and reads its header into file. */
	int		entryInfo( int index, unz_file_info* file );
	int		readCurrentEntry( lang::Array<char>& bytes );
	void	throwIfStreamFailed();

	ZipFileInfoZip( const ZipFileInfoZip& ) = delete;
	ZipFileInfoZip& operator=( const ZipFileInfoZip& ) = delete;
};


} // io


#endif // _IO_ZIPFILEINFOZIP_H
