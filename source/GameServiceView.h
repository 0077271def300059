#ifndef _GAMESERVICEVIEW_H
#define _GAMESERVICEVIEW_H


#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <stdint.h>


namespace gr {
class Context;
class Image;}


/**
 * A plain list drawn over the game: a title and rows of text on a dark panel, in a
 * small built-in block font, so that it needs nothing from the game's content. The
 * panel is made once into pixels and drawn centred, as large as the screen allows.
 * Letters show in upper case; characters the font lacks show as '?'.
 */
class GameServiceView
{
public:
	GameServiceView( const lang::String& title, const lang::Array<lang::String>& rows );
	~GameServiceView();

	GameServiceView( const GameServiceView& ) = delete;
	GameServiceView& operator=( const GameServiceView& ) = delete;

	int		width() const										{return m_width;}
	int		height() const										{return m_height;}

	/** The panel as 32-bit pixels, bytes R, G, B, A in memory, rows from the top. */
	const lang::Array<uint32_t>&	pixels() const				{return m_pixels;}

	/** True where the panel shows a letter's pixel. */
	bool	isInk( int x, int y ) const;

	void	draw( gr::Context* context );

private:
	int						m_width;
	int						m_height;
	lang::Array<uint32_t>	m_pixels;
	lang::Ptr<gr::Image>	m_image;

	void	drawText( const lang::String& text, int x, int y, uint32_t color );
	void	drawGlyph( char c, int x, int y, uint32_t color );
};


#endif // _GAMESERVICEVIEW_H
