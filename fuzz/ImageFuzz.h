#ifndef _FUZZ_IMAGEFUZZ_H
#define _FUZZ_IMAGEFUZZ_H


// Shared body of the image-reader fuzz targets: read the file as the rendering
// context does, level by level, once in the reader's own format and once
// converted to A8R8G8B8. Any failure must be an exception of the family.
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <cstddef>
#include <cstdint>
#include <vector>


namespace fuzz
{


// Destination buffers are the caller's memory: the harness skips levels it would not allocate.
const long long MAX_FUZZ_PIXELS = 1 << 22;

inline bool isCompressed( gr::SurfaceFormat fmt )
{
	return fmt.type() >= gr::SurfaceFormat::SURFACE_DXT1 && fmt.type() <= gr::SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
}

inline void readAllLevels( const uint8_t* data, size_t size, io::FileFormat kind, bool converted )
{
	io::ByteArrayInputStream in( data, (int)size );
	lang::Ptr<img::ImageReader> reader = new img::ImageReader( &in, kind );
	if ( converted && isCompressed(reader->format()) )
		return;

	for ( int level = 0 ; level < reader->mipLevels() ; ++level )
	{
		const int width = reader->surfaceWidth();
		const int height = reader->surfaceHeight();
		if ( (long long)width * height > MAX_FUZZ_PIXELS )
			return;

		// a palette image in its own format is asked for in its palette's format
		gr::SurfaceFormat fmt = reader->format();
		if ( converted )
			fmt = gr::SurfaceFormat::SURFACE_A8R8G8B8;
		else if ( reader->paletteFormat().type() != gr::SurfaceFormat::SURFACE_UNKNOWN )
			fmt = reader->paletteFormat();
		std::vector<unsigned char> pixels( fmt.getMemoryUsage(width, height) + 1 );
		reader->readSurface( pixels.data(), width * fmt.bitsPerPixel() / 8, width, height, fmt, nullptr,
			gr::SurfaceFormat::SURFACE_UNKNOWN );
	}
}

inline int fuzzImage( const uint8_t* data, size_t size, io::FileFormat kind )
{
	for ( bool converted : {false, true} )
	{
		try
		{
			readAllLevels( data, size, kind, converted );
		}
		catch ( lang::Exception& )
		{
		}
	}
	return 0;
}


} // fuzz


#endif // _FUZZ_IMAGEFUZZ_H
