/*
 * Keeps the latest frame's pixels in one reused buffer and writes them with libpng's simplified
 * API. Per frame the caller takes frameBuffer, fills it, then calls kept; write runs once at the
 * end.
 */
#include <framework/iphone/Screenshot.h>
#include <png.h>
#include <stdio.h>
#include <new>


namespace framework
{


Screenshot::Screenshot( const lang::String& fileName ) :
	m_fileName( fileName ),
	m_width( 0 ),
	m_height( 0 ),
	m_kept( false ),
	m_lost( false )
{
}

std::vector<uint8_t>* Screenshot::frameBuffer( int width, int height )
{
	if ( !wanted() || width <= 0 || height <= 0 )
		return nullptr;
	// Stays false until kept() is called, so a buffer that was resized but never filled is not
	// written.
	m_kept = false;
	try
	{
		// The size is multiplied in size_t so large frames cannot overflow int. For example,
		// 4096×4096×4 gives 67,108,864 bytes.
		m_pixels.resize( size_t(width) * size_t(height) * 4 );
	}
	catch ( const std::bad_alloc& )
	{
		// an earlier frame in the buffer would not be the last one shown
		std::vector<uint8_t>().swap( m_pixels );
		// The failure is reported once per stretch of failures; a later success clears m_lost.
		if ( !m_lost )
			fprintf( stderr, "Out of memory for the screenshot's frame of %dx%d pixels\n", width, height );
		m_lost = true;
		return nullptr;
	}
	m_lost = false;
	m_width = width;
	m_height = height;
	return &m_pixels;
}

bool Screenshot::write()
{
	if ( !wanted() )
		return true;
	const char* file = m_fileName.c_str();
	if ( m_lost )
	{
		fprintf( stderr, "Failed to write screenshot %s: there was no memory to keep the last frame\n", file );
		return false;
	}
	if ( !m_kept )
	{
		fprintf( stderr, "No frame was shown, so no screenshot was written to %s\n", file );
		return false;
	}

	png_image image = {};
	image.version = PNG_IMAGE_VERSION;
	image.width = m_width;
	image.height = m_height;
	image.format = PNG_FORMAT_RGBA;
	// GL rows run bottom to top: a negative stride writes them the other way round
	int stride = -m_width * 4;
	// A zero return means failure, with libpng's reason in image.message.
	if ( !png_image_write_to_file(&image, file, 0, m_pixels.data(), stride, nullptr) )
	{
		fprintf( stderr, "Failed to write screenshot %s: %s\n", file, image.message );
		return false;
	}
	return true;
}


} // framework
