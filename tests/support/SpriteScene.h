#ifndef _TESTS_SUPPORT_SPRITESCENE_H
#define _TESTS_SUPPORT_SPRITESCENE_H


#include <GrTestContext.h>
#include <Qo3dTool.h>
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string>
#include <vector>


/** Colours 0xAARRGGBB as the frame buffer reads back, and as RRGGBBAA words for the image tool. */
namespace colours
{
	const uint32_t BLACK = 0xFF000000;
	const uint32_t RED = 0xFFFF0000;
	const uint32_t GREEN = 0xFF00FF00;
	const uint32_t BLUE = 0xFF0000FF;
	const uint32_t WHITE = 0xFFFFFFFF;
	const uint32_t YELLOW = 0xFFFFFF00;
}


/**
 * A headless rendering context and a temporary folder of content made by
 * the repository's tools: PNG images of coloured rectangles, sprite sheets,
 * fonts, text tables and composite sets. Tests draw, present, and read
 * back the pixels of the frame.
 */
class SpriteScene : public ::testing::Test
{
protected:
	TempFolder		folder;
	GrTestContext	gr;

	explicit SpriteScene( int width = 256, int height = 256 ) :
		gr( width, height )
	{
	}

	gr::Context*	context()		{return gr.context;}

	/** A PNG of the size, transparent but for rectangles "x,y,w,h,RRGGBBAA". */
	std::string png( const std::string& name, int width, int height, const std::string& rects )
	{
		EXPECT_EQ( 0, runTool("make-test-png.py", quoted(folder.file(name)) + " " + std::to_string(width) + " "
			+ std::to_string(height) + " " + rects) ) << name;
		return folder.file( name );
	}

	/** A sprite sheet over an image of the folder; sprites are lines "name x y w h px py". */
	std::string sheet( const std::string& name, const std::string& image, const std::string& sprites, const std::string& options = "" )
	{
		folder.write( name + ".txt", sprites );
		EXPECT_EQ( 0, runQo3d("sheet " + quoted(folder.file(name)) + " " + quoted(folder.file(image)) + " "
			+ quoted(folder.file(name + ".txt")) + " " + options) ) << name;
		return folder.file( name );
	}

	/** A font over an image of the folder; glyphs are lines "char x y w h baseline". */
	std::string font( const std::string& name, const std::string& image, const std::string& glyphs, const std::string& options )
	{
		folder.write( name + ".txt", glyphs );
		EXPECT_EQ( 0, runQo3d("font " + quoted(folder.file(name)) + " " + quoted(folder.file(image)) + " "
			+ quoted(folder.file(name + ".txt")) + " " + options) ) << name;
		return folder.file( name );
	}

	/** A composite set; entries are lines "composite sprite x y". */
	std::string compo( const std::string& name, const std::string& entries )
	{
		folder.write( name + ".txt", entries );
		EXPECT_EQ( 0, runQo3d("compo " + quoted(folder.file(name)) + " " + quoted(folder.file(name + ".txt"))) ) << name;
		return folder.file( name );
	}

	void	clear()						{gr.context->clear( colours::BLACK, true, true, false );}
	void	present()					{gr.context->present();}
	uint32_t	pixel( int x, int y )	{return gr.pixel( x, y );}

	/** The whole frame as 0xAARRGGBB, row by row from the top. */
	std::vector<uint32_t> frame()
	{
		const int w = gr.gl.width(), h = gr.gl.height();
		pixel( 0, 0 );	// binds the test frame buffer
		std::vector<unsigned char> rgba( w * h * 4 );
		::glPixelStorei( GL_PACK_ALIGNMENT, 1 );
		::glReadPixels( 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data() );
		std::vector<uint32_t> argb( w * h );
		for ( int y = 0 ; y < h ; ++y )
			for ( int x = 0 ; x < w ; ++x )
			{
				const unsigned char* p = &rgba[((h - 1 - y) * w + x) * 4];
				argb[y * w + x] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
			}
		return argb;
	}

	/**
	 * The box covered by pixels of the colour as "left,top right,bottom"
	 * (right and bottom just outside), or "none". With "anyBut", the box of
	 * every pixel not of the colour: stretched sprites are filtered, and
	 * their edge pixels blend with what lies next to them in the image.
	 */
	std::string boxOf( uint32_t colour, bool anyBut = false )
	{
		const std::vector<uint32_t> pixels = frame();
		const int w = gr.gl.width(), h = gr.gl.height();
		int left = w, top = h, right = -1, bottom = -1;
		for ( int y = 0 ; y < h ; ++y )
			for ( int x = 0 ; x < w ; ++x )
				if ( colorNear(colour, pixels[y * w + x], anyBut ? 8 : 2) != anyBut )
				{
					left = x < left ? x : left;
					top = y < top ? y : top;
					right = x > right ? x : right;
					bottom = y > bottom ? y : bottom;
				}
		if ( right < 0 )
			return "none";
		return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(right + 1) + "," + std::to_string(bottom + 1);
	}

	/** Clears, runs the drawing, presents, and gives the box of the colour. */
	template <class F> std::string drawnBox( uint32_t colour, F draw )
	{
		clear();
		draw();
		present();
		return boxOf( colour );
	}

	/** Clears, runs the drawing, presents, and gives the box of everything drawn. */
	template <class F> std::string drawnBoxOfAll( F draw )
	{
		clear();
		draw();
		present();
		return boxOf( colours::BLACK, true );
	}
};


#endif // _TESTS_SUPPORT_SPRITESCENE_H
