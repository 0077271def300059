/*
 * Maps a requested surface format to one GL ES can take, and tests extension lists by whole-word
 * match.
 */
#include "convertToCompatibleSurfaceFormat.h"
#include "gles.h"
#include <string.h>


namespace gr
{


bool hasExtension( const char* list, const char* name )
{
	if ( !list )
		return false;
	const size_t len = strlen( name );
	// strstr alone would also hit a name that is the start or end of a longer extension. Each hit
	// is therefore checked for a space or string boundary on both sides: searching "GL_OES_x" in
	// "GL_OES_x_ext" fails the end test.
	for ( const char* at = strstr(list, name) ; at ; at = strstr(at + 1, name) )
	{
		const bool starts = at == list || at[-1] == ' ';
		const bool ends = at[len] == 0 || at[len] == ' ';
		if ( starts && ends )
			return true;
	}
	return false;
}

SurfaceFormat convertToCompatibleSurfaceFormat( const SurfaceFormat& format )
{
	switch ( format.type() )
	{
	case SurfaceFormat::SURFACE_R8G8B8:
		return SurfaceFormat( SurfaceFormat::SURFACE_B8G8R8 );
	case SurfaceFormat::SURFACE_A8R8G8B8:
	case SurfaceFormat::SURFACE_P4:
	case SurfaceFormat::SURFACE_P8:
		return SurfaceFormat( SurfaceFormat::SURFACE_A8B8G8R8 );
	case SurfaceFormat::SURFACE_ETC1_RGB_4BPP:
		if ( hasExtension((const char*)gles::glGetString(GL_EXTENSIONS), "GL_OES_compressed_ETC1_RGB8_texture") )
			return format;
		return SurfaceFormat( SurfaceFormat::SURFACE_R5G6B5 );
	default:
		return format;
	}
}


} // gr
