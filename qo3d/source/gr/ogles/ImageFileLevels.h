#ifndef _GR_IMAGEFILELEVELS_H
#define _GR_IMAGEFILELEVELS_H


#include <gr/GraphicsException.h>
#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <lang/Array.h>
#include <lang/Format.h>
#include <lang/String.h>
#include <lang/throwError.h>


namespace gr
{


/**
 * The part of loading an image file into a texture or image that needs no GL: the
 * size checks made before the object or a pixel buffer is allocated, and reading
 * each level for the object's blt. The GL object comes from the caller's make, so
 * the loading can be driven without a GL context too.
 *
 * Sizes come from the file's header. The reader has already refused a header that
 * its data cannot fill; here a level must also fit a texture of at most maxSize
 * pixels a side, and its pixels, in the format the texture keeps, at most the
 * readers' MAX_SURFACE_BYTES. A reader made with a FirstLevelCheck refuses such a
 * file from its header, before it decodes a surface that would only be thrown away.
 */
class ImageFileLevels
{
public:
	/** The first level's checks, for the reader to make once the header is read. */
	class FirstLevelCheck :
		public img::ImageReader::SizeCheck
	{
	public:
		FirstLevelCheck( int maxSize, const lang::String& name ) : m_maxSize( maxSize ), m_name( name ) {}

		void	checkSize( const img::ImageReader& reader ) override	{checkFirstLevel( reader, m_maxSize, m_name );}

	private:
		int				m_maxSize;
		lang::String	m_name;
	};

	/**
	 * Refuses a first level that a texture cannot hold, before anything is made for it:
	 * uncompressed pixels are counted as the 32 bits a texture may widen them to.
	 * @exception GraphicsException naming the file and its size.
	 */
	static void checkFirstLevel( const img::ImageReader& reader, int maxSize, const lang::String& name )
	{
		const SurfaceFormat widest = isBlockFormat(reader.format()) ? reader.format() : SurfaceFormat::SURFACE_A8R8G8B8;
		checkLevel( reader.surfaceWidth(), reader.surfaceHeight(), widest, maxSize, name );
	}

	/**
	 * Reads every level of the file into the object made with make(width, height,
	 * levels below the first, format), uploading each with its blt. The object is
	 * freed again when a level fails, so a half-loaded texture neither leaks nor
	 * stays in the list of live textures. Bytes of the levels below the first are
	 * added to extraMemory.
	 */
	template <class T, class Make> static T* load( img::ImageReader& reader, int maxSize, const lang::String& name,
		int* extraMemory, Make make )
	{
		checkFirstLevel( reader, maxSize, name );
		const int levels = reader.mipLevels();
		T* made = make( reader.surfaceWidth(), reader.surfaceHeight(), levels - 1, reader.format() );
		try
		{
			const SurfaceFormat format = made->format();
			for ( int level = 0 ; level < levels ; ++level )
			{
				const int w = reader.surfaceWidth();
				const int h = reader.surfaceHeight();
				checkLevel( w, h, format, maxSize, name );
				lang::Array<unsigned char> pixels;
				pixels.resize( format.getMemoryUsage(w, h) );
				const int pitch = format.getMemoryUsage( w, 1 );
				reader.readSurface( pixels.data(), pitch, w, h, format, nullptr, SurfaceFormat() );
				made->blt( 0, 0, pixels.data(), pitch, level, w, h, format, nullptr, SurfaceFormat() );
				if ( level > 0 )
					*extraMemory += format.getMemoryUsage( w, h );
			}
		}
		catch ( ... )
		{
			delete made;
			throw;
		}
		return made;
	}

private:
	static bool isBlockFormat( const SurfaceFormat& format )
	{
		return format.type() >= SurfaceFormat::SURFACE_DXT1 && format.type() <= SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
	}

	static void checkLevel( int width, int height, const SurfaceFormat& format, int maxSize, const lang::String& name )
	{
		if ( width > maxSize || height > maxSize )
		{
			lang::throwError( GraphicsException( lang::Format("Image {0} is {1}x{2}, larger than the largest texture ({3}x{3})",
				name, width, height, maxSize) ) );
		}
		// the dimensions are at most maxSize, so the product cannot wrap
		const long long pixels = (long long)width * height;
		const long long bytes = isBlockFormat(format) ? format.getMemoryUsage(width, height) : pixels * format.bitsPerPixel() / 8;
		if ( bytes > img::ImageReader::MAX_SURFACE_BYTES )
		{
			lang::throwError( GraphicsException( lang::Format("Image {0} is {1}x{2}, {3,0} bytes in the texture's format: larger than supported",
				name, width, height, (double)bytes) ) );
		}
	}
};


} // gr


#endif // _GR_IMAGEFILELEVELS_H
