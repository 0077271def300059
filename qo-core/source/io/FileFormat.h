#ifndef _IO_FILEFORMAT_H
#define _IO_FILEFORMAT_H


namespace lang {
class String;}


namespace io
{


/** Kind of a file as told by the last three letters of its name. */
enum FileFormat
{
	FILEFORMAT_UNKNOWN,
	FILEFORMAT_BMP,
	FILEFORMAT_TGA,
	FILEFORMAT_JPG,
	FILEFORMAT_DDS,
	FILEFORMAT_PSD,
	FILEFORMAT_PNG,
	FILEFORMAT_PCX,
	FILEFORMAT_PNM,
	FILEFORMAT_GIF,
	FILEFORMAT_TIF,
	FILEFORMAT_NTX,
	FILEFORMAT_PVR,
	FILEFORMAT_WAV,
	FILEFORMAT_MP3,
	FILEFORMAT_HGR,
};

/**
 * Kind of the named file from its last three letters, case-insensitively.
 * No dot is needed before them; names of 4 bytes or fewer are unknown.
 */
FileFormat	guessFileFormat( const lang::String& filename );


} // io


#endif // _IO_FILEFORMAT_H
