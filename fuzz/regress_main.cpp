// Runs a fuzz target's entry over every file of one folder, so that each input that once
// made a reader crash is replayed by the plain test suite. A missing folder holds no cases.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size );

int main( int argc, char** argv )
{
	if ( argc != 2 )
	{
		std::fprintf( stderr, "usage: %s <folder of inputs>\n", argv[0] );
		return 2;
	}
	std::filesystem::path folder( argv[1] );
	if ( !std::filesystem::is_directory(folder) )
		return 0;

	int count = 0;
	for ( const auto& entry : std::filesystem::directory_iterator(folder) )
	{
		if ( !entry.is_regular_file() )
			continue;
		std::ifstream in( entry.path(), std::ios::binary );
		std::vector<char> bytes( (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>() );
		std::printf( "%s (%zu bytes)\n", entry.path().filename().c_str(), bytes.size() );
		std::fflush( stdout );
		LLVMFuzzerTestOneInput( reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() );
		++count;
	}
	std::printf( "%d inputs replayed\n", count );
	return 0;
}
