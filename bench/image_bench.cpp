// Image decoding: the PNG reader against libpng alone on the same 2048 x 2048 RGBA file
// (the reader's goal is at least 0.9 of libpng's speed), and the packed NTX path in
// bytes of output per second. The files come from tools/make_image_fixtures.py --bench.
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <png.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <TempFolder.h>


namespace
{


// Runs the fixture script once into a temporary folder and keeps the two generated files' bytes in
// memory, so the timed loops read only from memory.
class BenchFiles
{
public:
	static const BenchFiles& get()
	{
		// A function-local static, so the script runs on the first get() call only, and all
		// benchmarks share the same bytes.
		static BenchFiles files;
		return files;
	}

	std::string	png;
	std::string	ntx;

private:
	TempFolder	m_dir;

	BenchFiles()
	{
		// QO_TOOLS_DIR is a string literal joined to the script name at compile time; the folder
		// path is appended at run time.
		const std::string command = "python3 " QO_TOOLS_DIR "/make_image_fixtures.py " + m_dir.path() + " --bench";
		// A failed script stops the whole run, since every benchmark needs both files.
		if ( std::system(command.c_str()) != 0 )
			std::abort();
		png = m_dir.read( "bench_2048.png" );
		ntx = m_dir.read( "bench_packed.ntx" );
	}
};

void BM_PngReader( benchmark::State& state )
{
	const std::string& file = BenchFiles::get().png;
	// The stream is built once and rewound at the start of each iteration, so each reader starts
	// at the file's first byte.
	io::ByteArrayInputStream in( file.data(), (int)file.size() );
	for ( auto _ : state )
	{
		in.seek( 0, io::InputStream::SEEKMODE_BEGIN );
		lang::Ptr<img::ImageReader> reader = new img::ImageReader( &in, io::FILEFORMAT_PNG );
		// Only construction and a width query are timed here; no readSurface call copies pixels
		// out, unlike the NTX benchmark.
		benchmark::DoNotOptimize( reader->surfaceWidth() );
	}
	// A fixed 2048 x 2048 x 4 = 16,777,216 bytes per iteration, taken from the fixture's known
	// size rather than the decoded header.
	state.SetBytesProcessed( state.iterations() * 2048LL * 2048 * 4 );
}
BENCHMARK( BM_PngReader )->Unit( benchmark::kMillisecond );

// A read cursor over the in-memory file: data advances and left shrinks by each amount read.
struct MemoryReader
{
	const unsigned char*	data;
	size_t					left;
};

void readMemory( png_structp png, png_bytep out, png_size_t length )
{
	MemoryReader* source = static_cast<MemoryReader*>( png_get_io_ptr(png) );
	// png_error does not return; it jumps back to the setjmp in the caller, which aborts.
	if ( length > source->left )
		png_error( png, "end of data" );
	memcpy( out, source->data, length );
	source->data += length;
	source->left -= length;
}

/** libpng alone: the same file decoded into rows of one block of memory. */
void BM_PngLibpngOnly( benchmark::State& state )
{
	const std::string& file = BenchFiles::get().png;
	for ( auto _ : state )
	{
		// Rebuilt each iteration so every decode starts from the first byte with the full length
		// left.
		MemoryReader source = {reinterpret_cast<const unsigned char*>(file.data()), file.size()};
		png_structp png = png_create_read_struct( PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr );
		png_infop info = png_create_info_struct( png );
		// Any libpng error long-jumps here and ends the run.
		if ( setjmp(png_jmpbuf(png)) )
			std::abort();
		png_set_read_fn( png, &source, readMemory );
		png_read_info( png, info );
		png_read_update_info( png, info );
		// Read after png_read_update_info so the pitch matches the rows libpng will write, 8192
		// bytes for 2048 RGBA pixels.
		const size_t pitch = png_get_rowbytes( png, info );
		const int height = (int)png_get_image_height( png, info );
		std::vector<unsigned char> pixels( pitch * height );
		std::vector<png_bytep> rows( height );
		for ( int i = 0 ; i < height ; ++i )
			rows[i] = pixels.data() + i * pitch;
		png_read_image( png, rows.data() );
		// Creation and teardown of the libpng structs sit inside the loop, so they are timed along
		// with the decode.
		png_destroy_read_struct( &png, &info, nullptr );
		benchmark::DoNotOptimize( pixels.data() );
	}
	state.SetBytesProcessed( state.iterations() * 2048LL * 2048 * 4 );
}
BENCHMARK( BM_PngLibpngOnly )->Unit( benchmark::kMillisecond );

/** Unpacking a 512 x 512 A8R8G8B8 body and delivering it in its own format. */
void BM_NtxPacked( benchmark::State& state )
{
	const std::string& file = BenchFiles::get().ntx;
	io::ByteArrayInputStream in( file.data(), (int)file.size() );
	std::vector<unsigned char> pixels( 512 * 512 * 4 );
	for ( auto _ : state )
	{
		in.seek( 0, io::InputStream::SEEKMODE_BEGIN );
		img::ImageReader reader( &in, io::FILEFORMAT_NTX );
		// A pitch of 512 x 4 = 2048 bytes, and the reader's own format is asked for as the target.
		reader.readSurface( pixels.data(), 512 * 4, 512, 512, reader.format(), nullptr, gr::SurfaceFormat::SURFACE_UNKNOWN );
		benchmark::DoNotOptimize( pixels.data() );
	}
	// 512 x 512 x 4 = 1,048,576 bytes per iteration.
	state.SetBytesProcessed( state.iterations() * (int64_t)pixels.size() );
}
BENCHMARK( BM_NtxPacked )->Unit( benchmark::kMillisecond );


} // namespace
