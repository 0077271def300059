/*
 * Loads image files into textures and images when the image reader headers can be included, and
 * otherwise makes both loaders throw a GraphicsException naming the file. loadLevels opens the
 * file, builds an ImageReader for the format guessed from the filename, and hands it to
 * ImageFileLevels::load, capped at the GL maximum texture size. The caller's make callback creates
 * the object for the sizes, mip count and format the reader reports, and a pointer to the matching
 * statistics counter is passed through with it.
 */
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
#include "ImageFileLevels.h"
#include "gles.h"
// Selects the reader-backed loaders below; without this define both filename loaders only throw.
#define QO_HAS_IMAGE_READER 1
#endif


namespace gr
{


#ifdef QO_HAS_IMAGE_READER

/** Reads every level of the file into the object make returns (see ImageFileLevels). */
template <class T, class Make> static T* loadLevels( const lang::String& filename, int* extraMemory, Make make )
{
	// Stays 0 if the query writes nothing; the same value goes to both the first-level check and
	// the loader.
	GLint maxSize = 0;
	gles::glGetIntegerv( GL_MAX_TEXTURE_SIZE, &maxSize );
	io::FileInputStream in( filename );
	ImageFileLevels::FirstLevelCheck check( maxSize, filename );
	// The reader keeps pointers to the local stream and check, so it must finish inside this call,
	// which it does because load runs before they go out of scope.
	lang::Ptr<img::ImageReader> reader = new img::ImageReader( &in, io::guessFileFormat(filename), &check );
	return ImageFileLevels::load<T>( *reader, maxSize, filename, extraMemory, make );
}

Texture* EGL_Context::createTexture( const lang::String& filename )
{
	// The lambda captures filename by reference, which is valid because loadLevels calls it before
	// returning.
	return loadLevels<Texture>( filename, &statistics.allocatedTextureMemory,
		[&]( int w, int h, int m, const SurfaceFormat& f )
		{
			// Usage 2 is passed on to the sized createTexture, which may also convert the format;
			// the log prints both the file's format and the one kept.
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
			// The image's texture may be larger than the file's sides, so the log shows the
			// texture's own size after the file's.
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
