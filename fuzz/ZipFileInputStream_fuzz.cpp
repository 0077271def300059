// Archives arrive deciphered from downloads and content packs: any bytes must open and
// extract, or fail with an exception, as a 7z archive and as a zip archive alike.
#include <io/ByteArrayInputStream.h>
#include <io/ZipEntryInputStream.h>
#include <io/ZipFileInputStream.h>
#include <lang/Ptr.h>
#include <lang/Throwable.h>
#include <cstddef>
#include <cstdint>

static const long long MAX_DECODED_BYTES = 64 << 10;

static void readEveryEntry( const uint8_t* data, size_t size, int kind )
{
	io::ByteArrayInputStream in( data, static_cast<int>(size) );
	try
	{
		io::ZipFileInputStream zip( in, kind );
		for ( int i = 0 ; i < zip.entries() ; ++i )
		{
			try
			{
				// The capped form judges the directory's sizes before it decodes anything.
				lang::Ptr<io::ZipEntryInputStream> capped = zip.getEntryStream( i, MAX_DECODED_BYTES );
			}
			catch ( lang::Throwable& )
			{
			}
			try
			{
				lang::Ptr<io::ZipEntryInputStream> entry = zip.getEntryStream( i );
				char buf[256];
				while ( entry->read( buf, sizeof(buf) ) > 0 )
				{
				}
			}
			catch ( lang::Throwable& )
			{
			}
		}
	}
	catch ( lang::Throwable& )
	{
	}
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	if ( size > (1u << 20) )
		return 0;
	readEveryEntry( data, size, 0 );
	readEveryEntry( data, size, 1 );
	return 0;
}
