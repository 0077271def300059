#include "ContentFile.h"
#include "encrypt.h"
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <io/ZipFile7Zip.h>
#include <io/ZipFileInputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <stdio.h>
#include <utility>


namespace
{


const io::ZipFileInputStream::FileFormat SEVEN_ZIP = 0;

/** The 7z signature header that starts every archive: signature, version, next header's place and checksums. */
const int SEVEN_ZIP_SIGNATURE_BYTES = 32;

/** The cipher's block: the padding adds 1 to 16 bytes. */
const int CIPHER_BLOCK_BYTES = 16;

static_assert( io::ZipFile7Zip::MAX_HEADER_BYTES < (1u << 20), "the file limits stay far within an int" );

lang::String wholeNumber( int value )
{
	char text[16];
	snprintf( text, sizeof(text), "%d", value );
	return text;
}


} // namespace


ContentFile::ContentFile( io::InputStream& in, const lang::Array<unsigned char>& key, int maxTextBytes,
	std::function<bool()> stopRequested )
{
	const int maxFileBytes = maxTextBytes == ANY_TEXT_SIZE ? MAX_FILE_SIZE : maxFileSizeForText( maxTextBytes );
	lang::Array<unsigned char> plain;
	if ( !decrypt(key, readAll(in, maxFileBytes), plain) )
		lang::throwError( lang::Exception() );

	io::ByteArrayInputStream archiveBytes( plain.begin(), plain.size() );
	io::ZipFileInputStream archive( archiveBytes, SEVEN_ZIP, std::move(stopRequested) );
	m_entry = maxTextBytes == ANY_TEXT_SIZE ? archive.getEntryStream( 0 ) : archive.getEntryStream( 0, maxTextBytes );
}

int ContentFile::cipheredSize( int plainBytes )
{
	return (plainBytes / CIPHER_BLOCK_BYTES + 1) * CIPHER_BLOCK_BYTES;
}

int ContentFile::maxFileSizeForText( int textBytes )
{
	// The largest archive that can hold a text of textBytes stores it as it is, after the
	// signature header and before a header that the reader takes up to MAX_HEADER_BYTES;
	// a compressed text is smaller, and anything more is no archive the reader accepts
	// with an entry 0 within the limit.
	const int archiveBytes = SEVEN_ZIP_SIGNATURE_BYTES + textBytes + static_cast<int>( io::ZipFile7Zip::MAX_HEADER_BYTES );
	return cipheredSize( archiveBytes );
}

lang::Array<char> ContentFile::text() const
{
	lang::Array<char> bytes;
	io::ZipEntryInputStream& in = *m_entry;
	in.seek( 0, io::InputStream::SEEKMODE_BEGIN );
	bytes.resize( in.available() );
	if ( bytes.size() > 0 )
		in.read( bytes.begin(), bytes.size() );
	in.seek( 0, io::InputStream::SEEKMODE_BEGIN );
	return bytes;
}

lang::Array<unsigned char> ContentFile::readAll( io::InputStream& in, int maxBytes )
{
	const int limit = maxBytes < MAX_FILE_SIZE ? maxBytes : MAX_FILE_SIZE;
	int size = in.available();
	if ( size > limit )
		lang::throwError( io::IOException(lang::Format("Content file {0} is larger than {1} bytes", in.toString(), wholeNumber(limit))) );

	lang::Array<unsigned char> bytes;
	bytes.resize( size );
	int done = 0;
	while ( done < size )
	{
		int got = in.read( bytes.begin() + done, size - done );
		if ( got <= 0 )
			lang::throwError( io::IOException(lang::Format("Failed to read {1} bytes from {0}", in.toString(), size - done)) );
		done += got;
	}
	return bytes;
}
