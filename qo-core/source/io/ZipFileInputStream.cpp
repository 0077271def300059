/*
 * Opens a 7z or zip archive through a ZipFile back end, keeps the names its directory lists, and
 * decodes each requested entry whole into a new ZipEntryInputStream. Construction opens the back
 * end and reads the directory once. Every later call checks the index against that name list
 * before the back end is asked for the entry.
 */
#include <io/ZipFileInputStream.h>
#include <io/IOException.h>
#include <io/ZipEntryInputStream.h>
#include <io/ZipFile7Zip.h>
#include <io/ZipFileInfoZip.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <cstdio>
#include <memory>
#include <utility>


namespace io
{


ZipFileInputStream::ZipFileInputStream( InputStream& in, FileFormat format, std::function<bool()> stopRequested ) :
	m_zip( nullptr ),
	m_stopRequested( std::move(stopRequested) )
{
	// The back end stays in a unique_ptr until open and readHeader are done, so a throw on the way
	// deletes it; release then hands it to m_zip.
	std::unique_ptr<ZipFile> zip;
	if ( format == 0 )
		zip.reset( new ZipFile7Zip );
	else
		zip.reset( new ZipFileInfoZip );
	zip->stopWhen( m_stopRequested );

	const int err = zip->open( in );
	if ( err != 0 )
		lang::throwError( lang::Exception( lang::Format("Error opening 7zip file. Error {0}", err) ) );

	// a short listing keeps the names found before the failure
	zip->readHeader( m_names );
	m_zip = zip.release();
}

ZipFileInputStream::~ZipFileInputStream()
{
	delete m_zip;
}

const lang::String& ZipFileInputStream::getEntryName( int index ) const
{
	if ( index < 0 || index >= m_names.size() )
		lang::throwError( lang::Exception( lang::Format("Entry index out of bounds! (index: {0}, size: {1})", index, m_names.size()) ) );
	return m_names[index];
}

ZipEntryInputStream* ZipFileInputStream::getEntryStream( int index )
{
	const lang::String& name = getEntryName( index );

	// content is run or shown as it comes out, so a damaged entry must not pass as a short or zero-filled one
	lang::Array<char> bytes;
	const int err = m_zip->extract( index, bytes );
	// The stop check is asked only after a failed extract: a failure while the check answers true
	// is reported as stopped, and any other failure as damage.
	if ( err != 0 && m_stopRequested && m_stopRequested() )
		lang::throwError( IOException( lang::Format("Reading archive entry {0} was stopped", name) ) );
	if ( err != 0 )
		lang::throwError( IOException( lang::Format("Archive entry {0} is damaged or does not decipher (error {1})", name, err) ) );

	return new ZipEntryInputStream( name, bytes );
}

ZipEntryInputStream* ZipFileInputStream::getEntryStream( int index, long long maxBytes )
{
	const lang::String& name = getEntryName( index );

	unsigned long long size = 0;
	// The size is asked before anything is extracted, so an entry over the limit costs no
	// decoding.
	const int err = m_zip->decodedSize( index, &size );
	if ( err != 0 )
		lang::throwError( IOException( lang::Format("Archive entry {0} is damaged or does not decipher (error {1})", name, err) ) );
	if ( size > static_cast<unsigned long long>(maxBytes) )
	{
		char limit[32];
		snprintf( limit, sizeof(limit), "%lld", maxBytes );
		lang::throwError( IOException( lang::Format("Archive entry {0} decodes to more than {1} bytes", name, lang::String(limit)) ) );
	}
	return getEntryStream( index );
}


} // io
