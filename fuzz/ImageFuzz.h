#ifndef _FUZZ_IMAGEFUZZ_H
#define _FUZZ_IMAGEFUZZ_H


// Shared body of the image-reader fuzz targets: read the file level by level, once in
// the reader's own format and once converted to A8R8G8B8, into buffers of the harness,
// then once more through the texture loader and buffers with a stand-in for the GL
// texture. Every reader is made as the game makes it, with the texture loader's size
// check, so a header the game refuses is refused before its surface is decoded. Any
// failure must be an exception of the family.
#include <gr/ogles/ImageFileLevels.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <cstddef>
#include <cstdint>
#include <vector>


namespace fuzz
{


// The GL's largest texture side stands in as large as desktop GLs give it, so that the
// readers' own checks, and the loader's byte limit, are what stop a huge header.
const int FUZZ_MAX_TEXTURE_SIZE = 16384;

// The fuzzer decodes surfaces of at most this many pixels (16 MB at 32 bits). Valid files
// pass every check with hundreds of megabytes (an 8 KB PNG of 1-bit rows holds 8192 x 8191
// pixels), and cost seconds an input under the sanitizers; the tests and the hostile-content
// benchmark decode those, the fuzzer spends its time on many small inputs.
const long long FUZZ_MAX_DECODED_PIXELS = 2048 * 2048;

/** Thrown by the harness for a surface above its budget: not a failure of the reader. */
struct AboveFuzzBudget {};

/** The texture loader's check, as the game makes it, then a harness's budget of pixels (0 for none). */
class FuzzSizeCheck :
	public img::ImageReader::SizeCheck
{
public:
	explicit FuzzSizeCheck( long long maxDecodedPixels ) :
		m_loaderCheck( FUZZ_MAX_TEXTURE_SIZE, "fuzz input" ), m_maxDecodedPixels( maxDecodedPixels ) {}

	void checkSize( const img::ImageReader& reader ) override
	{
		m_loaderCheck.checkSize( reader );
		const long long pixels = (long long)reader.surfaceWidth() * reader.surfaceHeight();
		if ( m_maxDecodedPixels > 0 && pixels > m_maxDecodedPixels )
			throw AboveFuzzBudget();
	}

private:
	gr::ImageFileLevels::FirstLevelCheck	m_loaderCheck;
	long long								m_maxDecodedPixels;
};

inline bool isCompressed( gr::SurfaceFormat fmt )
{
	return fmt.type() >= gr::SurfaceFormat::SURFACE_DXT1 && fmt.type() <= gr::SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
}

/** Takes a texture's place in the loader: keeps the format a GL ES texture would, uploads nothing. */
class FuzzTexture
{
public:
	explicit FuzzTexture( gr::SurfaceFormat fileFormat ) : m_format( keptFormat(fileFormat) ) {}

	gr::SurfaceFormat format() const {return m_format;}

	void blt( int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const void*, const gr::SurfaceFormat& ) {}

private:
	gr::SurfaceFormat m_format;

	// as the GL ES context converts, on a driver without ETC1 textures
	static gr::SurfaceFormat keptFormat( gr::SurfaceFormat fmt )
	{
		switch ( fmt.type() )
		{
		case gr::SurfaceFormat::SURFACE_R8G8B8:			return gr::SurfaceFormat::SURFACE_B8G8R8;
		case gr::SurfaceFormat::SURFACE_A8R8G8B8:
		case gr::SurfaceFormat::SURFACE_P4:
		case gr::SurfaceFormat::SURFACE_P8:				return gr::SurfaceFormat::SURFACE_A8B8G8R8;
		case gr::SurfaceFormat::SURFACE_ETC1_RGB_4BPP:	return gr::SurfaceFormat::SURFACE_R5G6B5;
		default:										return fmt;
		}
	}
};

inline void readAllLevels( const uint8_t* data, size_t size, io::FileFormat kind, bool converted )
{
	io::ByteArrayInputStream in( data, (int)size );
	FuzzSizeCheck check( FUZZ_MAX_DECODED_PIXELS );
	lang::Ptr<img::ImageReader> reader = new img::ImageReader( &in, kind, &check );
	if ( converted && isCompressed(reader->format()) )
		return;

	for ( int level = 0 ; level < reader->mipLevels() ; ++level )
	{
		const int width = reader->surfaceWidth();
		const int height = reader->surfaceHeight();
		// a palette image in its own format is asked for in its palette's format
		gr::SurfaceFormat fmt = reader->format();
		if ( converted )
			fmt = gr::SurfaceFormat::SURFACE_A8R8G8B8;
		else if ( reader->paletteFormat().type() != gr::SurfaceFormat::SURFACE_UNKNOWN )
			fmt = reader->paletteFormat();
		// the harness's buffers are held to the loader's limit on its own
		const int bytes = fmt.getMemoryUsage( width, height );
		if ( bytes > img::ImageReader::MAX_SURFACE_BYTES )
			return;
		std::vector<unsigned char> pixels( (size_t)bytes + 1 );
		reader->readSurface( pixels.data(), width * fmt.bitsPerPixel() / 8, width, height, fmt, nullptr,
			gr::SurfaceFormat::SURFACE_UNKNOWN );
	}
}

/** Loads the input as the game's texture loader does; maxDecodedPixels, when above 0, refuses larger surfaces too. */
inline void loadAsTexture( const uint8_t* data, size_t size, io::FileFormat kind, long long maxDecodedPixels = 0 )
{
	io::ByteArrayInputStream in( data, (int)size );
	FuzzSizeCheck check( maxDecodedPixels );
	lang::Ptr<img::ImageReader> reader = new img::ImageReader( &in, kind, &check );
	int extraMemory = 0;
	FuzzTexture* texture = gr::ImageFileLevels::load<FuzzTexture>( *reader, FUZZ_MAX_TEXTURE_SIZE, "fuzz input",
		&extraMemory, []( int, int, int, gr::SurfaceFormat fmt ) {return new FuzzTexture( fmt );} );
	delete texture;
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
		catch ( AboveFuzzBudget& )
		{
		}
	}
	try
	{
		loadAsTexture( data, size, kind, FUZZ_MAX_DECODED_PIXELS );
	}
	catch ( lang::Exception& )
	{
	}
	catch ( AboveFuzzBudget& )
	{
	}
	return 0;
}


} // fuzz


#endif // _FUZZ_IMAGEFUZZ_H
