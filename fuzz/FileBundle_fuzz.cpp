// The bundle index comes with content packs: any text must load or fail with IOException.
#include <io/FileBundle.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/String.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// The index is read from a file: one temporary file per process, rewritten for every input.
static std::string indexFile()
{
	static std::string path;
	if ( path.empty() )
	{
		char pattern[] = "/tmp/qo-fuzz-bundle-XXXXXX";
		const int fd = mkstemp( pattern );
		if ( fd < 0 )
			abort();
		close( fd );
		path = pattern;
		atexit( [] { remove( path.c_str() ); } );
	}
	return path;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	const std::string path = indexFile();
	FILE* fh = fopen( path.c_str(), "wb" );
	if ( !fh )
		abort();
	fwrite( data, 1, size, fh );
	fclose( fh );

	io::FileBundle bundle;
	try
	{
		bundle.parseIndex( path.c_str(), "/tmp" );
		if ( bundle.containsFile("/tmp/a.png") )
			bundle.getSize( "/tmp/a.png" );
	}
	catch ( io::IOException& )
	{
	}
	return 0;
}
