/*
 * Holds palette entries as 32-bit A8R8G8B8 values and converts colours on the way in and out
 * through SurfaceFormat::copyPixels. The array is allocated once in the constructor and its size
 * never changes, and a failed allocation is reported as out of memory.
 */
#include "EGL_Palette.h"
#include <lang/throwError.h>
#include <new>


namespace gr
{


EGL_Palette::EGL_Palette( int count ) :
	m_entries( nullptr ),
	m_count( count > 0 ? count : 0 ),
	m_format( SurfaceFormat::SURFACE_A8R8G8B8 )
{
	// At least one element is allocated even for a count of 0, and the trailing parentheses zero
	// every entry.
	m_entries = new( std::nothrow ) unsigned int[m_count > 0 ? m_count : 1]();
	if ( !m_entries )
		lang::throw_OutOfMemoryException();
}

EGL_Palette::~EGL_Palette()
{
	delete[] m_entries;
}

void EGL_Palette::setEntries( int first, const void* src, const SurfaceFormat& srcFormat, int count )
{
	m_format.copyPixels( m_entries + first, SurfaceFormat(), nullptr, srcFormat, src, SurfaceFormat(), nullptr, count );
}

void EGL_Palette::getEntries( int first, void* dst, const SurfaceFormat& dstFormat, int count )
{
	// The byte offset follows the destination format's bits per pixel, so first 2 at 16 bits skips
	// 4 bytes.
	unsigned char* out = static_cast<unsigned char*>( dst ) + first * dstFormat.bitsPerPixel() / 8;
	dstFormat.copyPixels( out, SurfaceFormat(), nullptr, m_format, m_entries, SurfaceFormat(), nullptr, count );
}

int EGL_Palette::entries() const
{
	return m_count;
}


} // gr
