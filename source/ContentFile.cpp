#include "ContentFile.h"
#include "encrypt.h"
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <io/ZipFileInputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <utility>


namespace
{


const io::ZipFileInputStream::FileFormat SEVEN_ZIP = 0;


} // namespace


ContentFile::ContentFile( io::InputStream& in, const lang::Array<unsigned char>& key, int maxTextBytes,
	std::function<bool()> stopRequested )
{
	lang::Array<unsigned char> plain;
	if ( !decrypt(key, readAll(in), plain) )
		lang::throwError( lang::Exception() );

	io::ByteArrayInputStream archiveBytes( plain.begin(), plain.size() );
	io::ZipFileInputStream archive( archiveBytes, SEVEN_ZIP, std::move(stopRequested) );
	m_entry = maxTextBytes == ANY_TEXT_SIZE ? archive.getEntryStream( 0 ) : archive.getEntryStream( 0, maxTextBytes );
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

lang::Array<unsigned char> ContentFile::readAll( io::InputStream& in )
{
	int size = in.available();
	if ( size > MAX_FILE_SIZE )
		lang::throwError( io::IOException(lang::Format("Content file {0} is larger than {1} bytes", in.toString(), lang::String("67108864"))) );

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
