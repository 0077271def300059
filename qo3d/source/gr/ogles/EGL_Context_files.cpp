#include "EGL_Context.h"
#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/Texture.h>
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/throwError.h>

// The image readers live beside the core; without them no image file can be read.
#if __has_include(<img/ImageReader.h>)
#include <img/ImageReader.h>
#include <io/FileFormat.h>
#include <io/std/FileInputStream.h>
#define QO_HAS_IMAGE_READER 1
#endif


namespace gr
{


#ifdef QO_HAS_IMAGE_READER

/*
 * Reads every level of the file into a texture or image made with make(width,
 * height, levels below the first, format), uploading each with its blt. The
 * object is freed again when a level fails, so a half-loaded texture neither
 * leaks nor stays in the list of live textures.
 */
template <class T, class Make> static T* loadLevels( const lang::String& filename, int* extraMemory, Make make )
{
	io::FileInputStream in( filename );
	lang::Ptr<img::ImageReader> reader = new img::ImageReader( &in, io::guessFileFormat(filename) );
	const int levels = reader->mipLevels();
	T* made = make( reader->surfaceWidth(), reader->surfaceHeight(), levels - 1, reader->format() );
	try
	{
		const SurfaceFormat format = made->format();
		for ( int level = 0 ; level < levels ; ++level )
		{
			const int w = reader->surfaceWidth();
			const int h = reader->surfaceHeight();
			lang::Array<unsigned char> pixels;
			pixels.resize( format.getMemoryUsage(w, h) );
			const int pitch = format.getMemoryUsage( w, 1 );
			reader->readSurface( pixels.data(), pitch, w, h, format, nullptr, SurfaceFormat() );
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

Texture* EGL_Context::createTexture( const lang::String& filename )
{
	return loadLevels<Texture>( filename, &statistics.allocatedTextureMemory,
		[&]( int w, int h, int m, const SurfaceFormat& f )
		{
			Texture* made = createTexture( w, h, m, f, nullptr, 2 );
			made->setName( filename );
			lang::Debug::printf( "Loading texture %s: %dx%d %s (as %s) mips: %d\n", filename.c_str(),
				w, h, f.toString(), made->format().toString(), m );
			return made;
		} );
}

Image* EGL_Context::createImage( const lang::String& filename )
{
	return loadLevels<Image>( filename, &statistics.allocatedImageMemory,
		[&]( int w, int h, int m, const SurfaceFormat& f )
		{
			Image* made = createImage( w, h, m, f, nullptr );
			made->getTexture()->setName( filename );
			lang::Debug::printf( "Loading image %s: %dx%d %s (as %dx%d %s) mips: %d\n", filename.c_str(),
				w, h, f.toString(), made->getTexture()->width(), made->getTexture()->height(),
				made->format().toString(), m );
			return made;
		} );
}

#else

Texture* EGL_Context::createTexture( const lang::String& filename )
{
	lang::throwError( GraphicsException(lang::Format("No image reader to load {0}", filename)) );
}

Image* EGL_Context::createImage( const lang::String& filename )
{
	lang::throwError( GraphicsException(lang::Format("No image reader to load {0}", filename)) );
}

#endif


} // gr
