#ifndef _GR_CONVERTTOCOMPATIBLESURFACEFORMAT_H
#define _GR_CONVERTTOCOMPATIBLESURFACEFORMAT_H


#include <gr/SurfaceFormat.h>


namespace gr
{


/**
 * The format a texture of the requested format is kept in: RGB and ARGB byte
 * orders become the ones GL reads, palette formats become A8B8G8R8, and ETC1
 * falls back to R5G6B5 when the GL does not list GL_OES_compressed_ETC1_RGB8_texture.
 */
SurfaceFormat	convertToCompatibleSurfaceFormat( const SurfaceFormat& format );

/** True when the space-separated list names the extension as a whole word. */
bool			hasExtension( const char* list, const char* name );


} // gr


#endif // _GR_CONVERTTOCOMPATIBLESURFACEFORMAT_H
