// Extraction of a 16 MB LZMA entry through io::ZipFileInputStream, beside the 7z
// command decoding the same archive to /dev/null. Compare the two bytes_per_second
// figures of one run: their ratio is the reader's throughput against the command's.
#include <io/ByteArrayInputStream.h>
#include <io/ZipEntryInputStream.h>
#include <io/ZipFileInputStream.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <TempFolder.h>
#include <cstdlib>
#include <fstream>
#include <string>


namespace
{


const int ENTRY_SIZE = 16 << 20;

/** Level-like text with some noise, so that LZMA has real work to do. */
std::string entryBytes()
{
	std::string bytes;
	bytes.reserve( ENTRY_SIZE );
	unsigned state = 2024;
	while ( (int)bytes.size() < ENTRY_SIZE )
	{
		state = state * 1103515245u + 12345u;
		bytes += "body " + std::to_string( state >> 20 ) + " x=" + std::to_string( (state >> 8) & 0xfff ) + " kind=box\n";
	}
	bytes.resize( ENTRY_SIZE );
	return bytes;
}

/** The archive, made once per run by the 7z command in a folder that lives as long as the run. */
const TempFolder& archiveFolder()
{
	static const TempFolder folder;
	static const bool made = []
	{
		std::ofstream( folder.file( "level.txt" ), std::ios::binary ) << entryBytes();
		const std::string command = "cd '" + folder.path() + "' && 7z a -t7z -bd -y -m0=LZMA level.7z level.txt >/dev/null";
		return std::system( command.c_str() ) == 0;
	}();
	if ( !made )
		std::abort();
	return folder;
}

std::string archiveBytes()
{
	std::ifstream in( archiveFolder().file( "level.7z" ), std::ios::binary );
	return std::string( std::istreambuf_iterator<char>( in ), {} );
}

void BM_ZipFileInputStreamEntry( benchmark::State& state )
{
	const std::string archive = archiveBytes();
	for ( auto _ : state )
	{
		io::ByteArrayInputStream in( archive.data(), (int)archive.size() );
		io::ZipFileInputStream zip( in, 0 );
		lang::Ptr<io::ZipEntryInputStream> entry = zip.getEntryStream( 0 );
		benchmark::DoNotOptimize( entry->available() );
	}
	state.SetBytesProcessed( state.iterations() * (int64_t)ENTRY_SIZE );
}
BENCHMARK( BM_ZipFileInputStreamEntry )->Unit( benchmark::kMillisecond )->UseRealTime()->MinTime( 2.0 );

void BM_SevenZipCommand( benchmark::State& state )
{
	const std::string command = "7z e -so '" + archiveFolder().file( "level.7z" ) + "' >/dev/null 2>&1";
	for ( auto _ : state )
	{
		if ( std::system( command.c_str() ) != 0 )
			state.SkipWithError( "7z failed" );
	}
	state.SetBytesProcessed( state.iterations() * (int64_t)ENTRY_SIZE );
}
BENCHMARK( BM_SevenZipCommand )->Unit( benchmark::kMillisecond )->UseRealTime()->MinTime( 2.0 );


} // namespace
