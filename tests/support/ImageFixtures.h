#ifndef _TESTS_SUPPORT_IMAGEFIXTURES_H
#define _TESTS_SUPPORT_IMAGEFIXTURES_H


#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/std/FileInputStream.h>
#include <lang/Ptr.h>
#include <cstdlib>
#include <string>
#include <vector>
#include <TempFolder.h>


/**
 * The image files of tools/make_image_fixtures.py, written once per test
 * program into a folder of its own. NAME.expect holds what NAME delivers.
 */
class ImageFixtures
{
public:
	static const ImageFixtures& get()
	{
		static ImageFixtures fixtures;
		return fixtures;
	}

	bool				ok() const								{return m_ok;}
	std::string			path( const std::string& name ) const	{return m_dir.file( name );}
	std::string			expected( const std::string& name ) const	{return m_dir.read( name + ".expect" );}

private:
	TempFolder	m_dir;
	bool		m_ok;

	ImageFixtures()
	{
		const std::string command = "python3 " QO_TEST_TOOLS_DIR "/make_image_fixtures.py " + m_dir.path();
		m_ok = !m_dir.path().empty() && std::system( command.c_str() ) == 0;
	}
};

/** The reader's block-compressed formats are delivered as stored; the others are asked for in this format. */
inline gr::SurfaceFormat deliveryFormat( const img::ImageReader& reader )
{
	const int type = reader.format().type();
	if ( type >= gr::SurfaceFormat::SURFACE_DXT1 && type <= gr::SurfaceFormat::SURFACE_ETC1_RGB_4BPP )
		return reader.format();
	return gr::SurfaceFormat::SURFACE_A8R8G8B8;
}

/** Every level, read as the rendering context reads them: zero-filled buffers, rows packed. */
inline std::string readLevels( img::ImageReader& reader, gr::SurfaceFormat fmt )
{
	std::string all;
	for ( int level = 0 ; level < reader.mipLevels() ; ++level )
	{
		const int width = reader.surfaceWidth();
		const int height = reader.surfaceHeight();
		std::vector<char> pixels( fmt.getMemoryUsage(width, height), 0 );
		reader.readSurface( pixels.data(), width * fmt.bitsPerPixel() / 8, width, height, fmt, nullptr,
			gr::SurfaceFormat::SURFACE_UNKNOWN );
		all.append( pixels.data(), pixels.size() );
	}
	return all;
}


#endif // _TESTS_SUPPORT_IMAGEFIXTURES_H
