#ifndef _IO_STDIOFILE_H
#define _IO_STDIOFILE_H


#include <io/InputStream.h>
#include <stdio.h>


namespace io
{


/**
 * Reads up to size bytes from fh; a short count without the file's error
 * indicator set is the end of the file.
 * @exception IOException "Failed to read {1} bytes from {0}" with {0} the name.
 */
int		readStdioFile( FILE* fh, void* data, int size, const lang::String& name );

/** Moves fh as io::InputStream::seek asks; false for an unknown mode or a refused move. */
bool	seekStdioFile( FILE* fh, int offset, InputStream::SeekMode mode );

/**
 * Bytes from the position of fh to its end, 0 when it stands past the end,
 * or -1 when one of the positioning steps fails. The position is kept.
 */
int		stdioBytesLeft( FILE* fh );


} // io


#endif // _IO_STDIOFILE_H
