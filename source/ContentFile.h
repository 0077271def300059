#ifndef _CONTENTFILE_H
#define _CONTENTFILE_H


#include <io/ZipEntryInputStream.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <functional>


namespace io {
class InputStream;}


/**
 * The Lua text of a content file. A content file is the ciphertext of a 7z
 * archive under the content key; only the archive's first entry counts. The
 * file, the deciphered archive and the entry are each held whole in memory, so
 * a file above MAX_FILE_SIZE is refused before anything is allocated for it.
 */
class ContentFile
{
public:
	/** Largest content file read; scripts and levels are far smaller. */
	static const int	MAX_FILE_SIZE = 64 << 20;

	/** The text size that leaves the cap to the archive reader's own limits. */
	static const int	ANY_TEXT_SIZE = -1;

	/** Size of the ciphertext of plainBytes bytes: the cipher pads to whole blocks, and always adds one. */
	static int	cipheredSize( int plainBytes );

	/** Largest content file whose entry 0 can be a text of textBytes: a larger one holds something else. */
	static int	maxFileSizeForText( int textBytes );

	/**
	 * Reads the rest of the stream, deciphers it and unpacks entry 0. With maxTextBytes,
	 * a file above maxFileSizeForText is refused before it is read, and an entry that
	 * decodes to more is refused before it is decoded (a small file may unpack to a
	 * great many bytes). stopRequested, when given, is asked while the archive decodes,
	 * and ends the decoding with the archive's error once it answers true.
	 * @exception lang::Exception with an empty message when the bytes do not decipher,
	 *            "Content file {0} is larger than {1} bytes" for a file that is too large,
	 *            the archive's errors when the bytes are no 7z archive or it has no entry
	 *            or its entry decodes to too much, and the stream's I/O errors.
	 */
	ContentFile( io::InputStream& in, const lang::Array<unsigned char>& key, int maxTextBytes = ANY_TEXT_SIZE,
		std::function<bool()> stopRequested = nullptr );

	/** The text of entry 0, named after the entry. */
	io::ZipEntryInputStream&	entry()					{return *m_entry;}

	/** The text of entry 0 as bytes. */
	lang::Array<char>			text() const;

	/**
	 * Every byte of a stream from its current position; more than maxBytes are refused
	 * before any is read, with "Content file {0} is larger than {1} bytes".
	 */
	static lang::Array<unsigned char>	readAll( io::InputStream& in, int maxBytes = MAX_FILE_SIZE );

private:
	lang::Ptr<io::ZipEntryInputStream>	m_entry;
};


#endif // _CONTENTFILE_H
