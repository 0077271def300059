#include <io/FileBundle.h>
#include <io/DataCorruptedException.h>
#include <io/PathName.h>
#include <io/std/FileInputStream.h>
#include <lang/Array.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Integer.h>
#include <lang/throwError.h>
#include <stdio.h>
#include <sys/stat.h>


namespace io
{


// Sizes of the bundle files met while reading one index; -1 marks a
// bundle file that is missing or not a regular file.
typedef lang::Hashtable<lang::String,long long,lang::Hash<lang::String> > BundleSizes;


static bool isSeparator( char c )
{
	return c == ',' || c == '\n';
}

// Next token of the index text, cut in place; 0 when none is left.
// Runs of separators count as one, so empty fields and blank lines vanish.
static char* nextToken( char*& cursor )
{
	while ( isSeparator(*cursor) )
		++cursor;
	if ( *cursor == 0 )
		return 0;

	char* token = cursor;
	while ( *cursor != 0 && !isSeparator(*cursor) )
		++cursor;
	if ( *cursor != 0 )
		*cursor++ = 0;
	return token;
}

static char* requireToken( char*& cursor )
{
	char* token = nextToken( cursor );
	if ( !token )
		lang::throwError( DataCorruptedException( lang::Format("FileBundle corrupted") ) );
	return token;
}

static long long regularFileSize( const lang::String& path )
{
	struct stat info;
	if ( 0 != stat(path.c_str(), &info) || !S_ISREG(info.st_mode) )
		return -1;
	return (long long)info.st_size;
}

static long long bundleFileSize( BundleSizes& sizes, const lang::String& path )
{
	const long long* known = sizes.get( path );
	if ( known )
		return *known;
	const long long size = regularFileSize( path );
	sizes.put( path, size );
	return size;
}

// A stream on the entry reads exactly this byte range, so a range outside
// the bundle file would hand out a short or shifted entry as if it were whole.
// A bundle file that cannot be looked at leaves only the sign to check: its
// entries fail when opened, while the other bundles stay usable.
static void checkRange( BundleSizes& sizes, const lang::String& name, const lang::String& bundleFile, int offset, int size )
{
	const long long fileSize = bundleFileSize( sizes, bundleFile );
	const long long end = (long long)offset + size;
	if ( offset >= 0 && size >= 0 && fileSize >= 0 && end > fileSize )
	{
		// the end of an entry may lie beyond what an int holds
		char needed[24];
		snprintf( needed, sizeof(needed), "%lld", end );
		lang::throwError( DataCorruptedException( lang::Format("FileBundle corrupted, bundle file \"{0}\" is truncated: holds {1,d} of {2} bytes (entry \"{3}\")",
			bundleFile, (double)fileSize, lang::String(needed), name) ) );
	}
	if ( offset < 0 || size < 0 )
	{
		lang::throwError( DataCorruptedException( lang::Format("FileBundle corrupted, entry \"{0}\" (offset {1,d}, size {2,d}) lies outside bundle file \"{3}\"",
			name, (double)offset, (double)size, bundleFile) ) );
	}
}


FileBundle::FileBundle()
{
}

void FileBundle::parseIndex( const lang::String& indexName, const lang::String& basePath )
{
	FileInputStream in( indexName );
	const int bytes = in.available();

	lang::Array<char> text;
	text.resize( bytes + 1 < 32 ? 32 : bytes + 1, 0 );
	in.read( text.data(), bytes );
	text[bytes] = 0;

	BundleSizes bundleSizes;
	char* cursor = text.data();
	char* name = requireToken( cursor );
	while ( name )
	{
		const lang::String key = PathName( basePath, name ).toString();
		const lang::String bundleFile = PathName( basePath, requireToken(cursor) ).toString();
		const int offset = lang::Integer::parse( requireToken(cursor) );
		const int size = lang::Integer::parse( requireToken(cursor) );
		char* nextName = nextToken( cursor );

		checkRange( bundleSizes, key, bundleFile, offset, size );
		addFile( key, bundleFile, offset, size );
		name = nextName;
	}
}

void FileBundle::addFile( const lang::String& name, const lang::String& bundleFile, int offset, int size )
{
	m_files.put( name, FileDescriptor(bundleFile, offset, size) );
}

bool FileBundle::containsFile( const lang::String& name ) const
{
	return 0 != m_files.get( name );
}

const FileDescriptor& FileBundle::descriptorOf( const lang::String& name ) const
{
	const FileDescriptor* descriptor = m_files.get( name );
	if ( !descriptor )
		lang::throwError( lang::Exception( lang::Format("File not found in bundle") ) );
	return *descriptor;
}

const lang::String& FileBundle::getBundle( const lang::String& name ) const
{
	return descriptorOf( name ).bundleFile();
}

int FileBundle::getOffset( const lang::String& name ) const
{
	return descriptorOf( name ).offset();
}

int FileBundle::getSize( const lang::String& name ) const
{
	return descriptorOf( name ).size();
}


} // io
