// Row conversion of a 1024x1024 A8R8G8B8 image against a plain loop doing the
// same conversion, which is about as fast as the memory allows.
#include <gr/SurfaceFormat.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>


namespace
{


const int SIZE = 1024;

// A linear congruential sequence from a fixed seed, so every benchmark converts the same varied
// pixels.
std::vector<uint32_t> sourceImage()
{
	std::vector<uint32_t> src( SIZE * SIZE );
	uint32_t v = 0x12345678;
	for ( uint32_t& p : src )
	{
		v = v * 1664525u + 1013904223u;
		p = v;
	}
	return src;
}

void convert( benchmark::State& state, gr::SurfaceFormat::SurfaceFormatType dstType, int dstBytes )
{
	const std::vector<uint32_t> src = sourceImage();
	// Destination rows are packed: its pitch is SIZE * dstBytes, as passed to copyPixels.
	std::vector<unsigned char> dst( size_t(SIZE) * SIZE * dstBytes );
	const gr::SurfaceFormat dstFormat( dstType );
	const gr::SurfaceFormat none;
	for ( auto _ : state )
	{
		// The source pitch is SIZE * 4, since A8R8G8B8 takes 4 bytes a pixel.
		dstFormat.copyPixels( dst.data(), SIZE * dstBytes, none, nullptr,
			gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8R8G8B8), src.data(), SIZE * 4, none, nullptr, SIZE, SIZE );
		// These keep the conversion's writes from being dropped as unused.
		benchmark::DoNotOptimize( dst.data() );
		benchmark::ClobberMemory();
	}
	// Bytes are counted on the source side, 4 MiB an iteration, for both targets, so their rates
	// compare directly.
	state.SetBytesProcessed( int64_t(state.iterations()) * SIZE * SIZE * 4 );
}

void BM_CopyPixels_A8R8G8B8_to_R5G6B5( benchmark::State& state )
{
	convert( state, gr::SurfaceFormat::SURFACE_R5G6B5, 2 );
}

void BM_CopyPixels_A8R8G8B8_to_A8B8G8R8( benchmark::State& state )
{
	convert( state, gr::SurfaceFormat::SURFACE_A8B8G8R8, 4 );
}

void BM_HandLoop_A8R8G8B8_to_R5G6B5( benchmark::State& state )
{
	const std::vector<uint32_t> src = sourceImage();
	std::vector<uint16_t> dst( size_t(SIZE) * SIZE );
	for ( auto _ : state )
	{
		for ( size_t i = 0 ; i < src.size() ; ++i )
		{
			const uint32_t p = src[i];
			// The top 5 bits of red, 6 of green and 5 of blue are kept and alpha dropped; e.g.
			// 0x00FF8000 gives 0xF800 | 0x0400 = 0xFC00.
			dst[i] = uint16_t( ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F) );
		}
		benchmark::DoNotOptimize( dst.data() );
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed( int64_t(state.iterations()) * SIZE * SIZE * 4 );
}

void BM_HandLoop_A8R8G8B8_to_A8B8G8R8( benchmark::State& state )
{
	const std::vector<uint32_t> src = sourceImage();
	std::vector<uint32_t> dst( size_t(SIZE) * SIZE );
	for ( auto _ : state )
	{
		for ( size_t i = 0 ; i < src.size() ; ++i )
		{
			const uint32_t p = src[i];
			// Red and blue bytes swap while alpha and green stay: 0x11223344 becomes 0x11443322.
			dst[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
		}
		benchmark::DoNotOptimize( dst.data() );
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed( int64_t(state.iterations()) * SIZE * SIZE * 4 );
}


} // namespace


// Each library conversion is listed next to its hand loop for comparison.
BENCHMARK( BM_CopyPixels_A8R8G8B8_to_R5G6B5 );
BENCHMARK( BM_HandLoop_A8R8G8B8_to_R5G6B5 );
BENCHMARK( BM_CopyPixels_A8R8G8B8_to_A8B8G8R8 );
BENCHMARK( BM_HandLoop_A8R8G8B8_to_A8B8G8R8 );
