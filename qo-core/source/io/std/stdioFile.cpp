/*
 * Stdio helpers for stream classes: a checked read, a seek mapped from InputStream modes, and a
 * size probe that keeps the position.
 */
#include <io/std/stdioFile.h>
#include <io/IOException.h>
#include <lang/throwError.h>


namespace io
{


int readStdioFile( FILE* fh, void* data, int size, const lang::String& name )
{
	if ( size <= 0 )
		return 0;

	int got = (int)fread( data, 1, size, fh );
	// fread also comes back short at the end of the file; only the error indicator tells a failure
	// apart.
	if ( got < size && ferror(fh) )
		lang::throwError( IOException( lang::Format("Failed to read {1} bytes from {0}", name, size) ) );
	return got;
}

bool seekStdioFile( FILE* fh, int offset, InputStream::SeekMode mode )
{
	switch ( mode )
	{
	case InputStream::SEEKMODE_BEGIN:	return fseek( fh, offset, SEEK_SET ) == 0;
	case InputStream::SEEKMODE_CURRENT:	return fseek( fh, offset, SEEK_CUR ) == 0;
	case InputStream::SEEKMODE_END:		return fseek( fh, offset, SEEK_END ) == 0;
	default:							return false;
	}
}

int stdioBytesLeft( FILE* fh )
{
	long pos = ftell( fh );
	// Each step runs only if the previous one succeeded, and the first position is sought back to
	// afterwards; pos 10 and end 50 give 40.
	bool ok = pos >= 0 && fseek( fh, 0, SEEK_END ) == 0;
	long end = ok ? ftell( fh ) : -1;
	ok = ok && end >= 0 && fseek( fh, pos, SEEK_SET ) == 0;
	if ( !ok )
		return -1;

	// a seek past the end is allowed, and leaves nothing to read rather than a negative count
	return end > pos ? (int)(end - pos) : 0;
}


} // io
