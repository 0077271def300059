// Pixel data from image files goes through the surface conversions: any formats,
// sizes and bytes must convert without touching memory outside the buffers that
// the sizes call for.
#include <gr/SurfaceFormat.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>


namespace
{


using gr::SurfaceFormat;

/** Bytes of a row (or of a row of blocks) and rows of a w x h surface. */
void surfaceSize( const SurfaceFormat& f, int w, int h, int* pitch, int* rows )
{
	switch ( f.type() )
	{
	case SurfaceFormat::SURFACE_DXT1:
		*pitch = (w + 3) / 4 * 8;
		*rows = (h + 3) / 4;
		return;
	case SurfaceFormat::SURFACE_DXT3:
	case SurfaceFormat::SURFACE_DXT5:
		*pitch = (w + 3) / 4 * 16;
		*rows = (h + 3) / 4;
		return;
	case SurfaceFormat::SURFACE_ETC1_RGB_4BPP:
		*pitch = (w + 3) / 4 * 8;
		*rows = (h + 3) / 4;
		return;
	default:
		*pitch = (w * f.bitsPerPixel() + 7) / 8;
		*rows = h;
	}
}


} // namespace


extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	if ( size < 6 )
		return 0;
	const SurfaceFormat dst( SurfaceFormat::SurfaceFormatType(data[0] % SurfaceFormat::SURFACE_LAST) );
	const SurfaceFormat src( SurfaceFormat::SurfaceFormatType(data[1] % SurfaceFormat::SURFACE_LAST) );
	const SurfaceFormat palFormats[] = { SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5),
		SurfaceFormat(SurfaceFormat::SURFACE_R8G8B8), SurfaceFormat() };
	const SurfaceFormat dstPalFmt = palFormats[data[2] & 3];
	const SurfaceFormat srcPalFmt = palFormats[(data[2] >> 2) & 3];
	const int w = data[3] % 40;
	const int h = data[4] % 40;
	const bool rect = data[5] & 1;
	data += 6;
	size -= 6;

	int srcPitch, srcRows, dstPitch, dstRows;
	surfaceSize( src, w, h, &srcPitch, &srcRows );
	surfaceSize( dst, w, h, &dstPitch, &dstRows );

	// exact sizes, so that the sanitizer sees any access past them
	std::vector<unsigned char> srcBytes( size_t(srcPitch) * srcRows + 1 );
	for ( size_t i = 0 ; i + 1 < srcBytes.size() ; ++i )
		srcBytes[i] = size ? data[i % size] : 0;
	std::vector<unsigned char> dstBytes( size_t(dstPitch) * dstRows + 1 );
	std::vector<unsigned char> srcPal( 256 * 4 ), dstPal( 256 * 4 );
	for ( size_t i = 0 ; i < srcPal.size() ; ++i )
	{
		srcPal[i] = size ? data[(i * 7) % size] : 0;
		dstPal[i] = size ? data[(i * 13) % size] : 0;
	}
	const void* srcPalette = srcPalFmt.type() == SurfaceFormat::SURFACE_UNKNOWN ? nullptr : srcPal.data();
	const void* dstPalette = dstPalFmt.type() == SurfaceFormat::SURFACE_UNKNOWN ? nullptr : dstPal.data();

	if ( rect )
		dst.copyPixels( dstBytes.data(), dstPitch, dstPalFmt, dstPalette, src, srcBytes.data(), srcPitch, srcPalFmt, srcPalette, w, h );
	else
		dst.copyPixels( dstBytes.data(), dstPalFmt, dstPalette, src, srcBytes.data(), srcPalFmt, srcPalette, w * h );
	return 0;
}
