#ifndef _TESTS_SUPPORT_GAMESCENEBED_H
#define _TESTS_SUPPORT_GAMESCENEBED_H


#include "GameTestBed.h"
#include "GrTestContext.h"
#include "Qo3dTool.h"
#include <game/Resources.h>
#include <memory>
#include <string>


/**
 * A game object drawing on the headless GL ES context, with a resource registry
 * whose files the tools make in a temporary folder. Scripts run in the game
 * object's table through run(); pixels are read back after present().
 */
class GameSceneBed
{
public:
	TempFolder							folder;
	FakeOSInterface						os;
	GrTestContext						gr;
	BareApp								app;
	lang::Ptr<lua::LuaState>			lua;
	std::unique_ptr<game::Resources>	res;
	lang::Ptr<GameLua>					game;

	GameSceneBed( int width, int height ) :
		os( folder.path().c_str() ),
		gr( width, height ),
		app( &os )
	{
		io::AppDataInputStream::setRootPath( folder.path().c_str() );
		io::AppDataOutputStream::setRootPath( folder.path().c_str() );
		folder.write( "gamekeys.bin", GameTestBed::keyBytes() );
		GameKeys::setKeyFile( folder.file("gamekeys.bin").c_str() );
		lua = new lua::LuaState;
		res.reset( new game::Resources(gr.context) );
		res->setPath( folder.path().c_str() );
		game = new GameLua( &app, res.get(), lua, gr.context );
	}

	~GameSceneBed()
	{
		game = nullptr;
		res.reset();
		lua = nullptr;
		GameKeys::setKeyFile( "" );
	}

	GameSceneBed( const GameSceneBed& ) = delete;
	GameSceneBed& operator=( const GameSceneBed& ) = delete;

	void	run( const std::string& text )
	{
		lua->compile( text.c_str(), static_cast<int>( text.size() ), "test", game );
	}

	/** A PNG of the size, transparent but for rectangles "x,y,w,h,RRGGBBAA". */
	std::string	png( const std::string& name, int width, int height, const std::string& rects )
	{
		runTool( "make-test-png.py", quoted(folder.file(name)) + " " + std::to_string(width) + " "
			+ std::to_string(height) + " " + rects );
		return folder.file( name );
	}

	/** A sprite sheet over an image of the folder, loaded under its base name; sprites are lines "name x y w h px py". */
	void	sheet( const std::string& name, const std::string& image, const std::string& sprites )
	{
		folder.write( name + ".txt", sprites );
		runQo3d( "sheet " + quoted(folder.file(name)) + " " + quoted(folder.file(image)) + " "
			+ quoted(folder.file(name + ".txt")) );
		res->createSpriteSheet( name.c_str(), false );
	}

	/** A bitmap font over an image of the folder, made current; glyphs are lines "char x y w h baseline". */
	void	font( const std::string& name, const std::string& image, const std::string& glyphs )
	{
		folder.write( name + ".txt", glyphs );
		runQo3d( "font " + quoted(folder.file(name)) + " " + quoted(folder.file(image)) + " "
			+ quoted(folder.file(name + ".txt")) );
		res->createBitmapFont( name.c_str(), false );
		res->useFont( name.c_str() );
	}

	void		clear( unsigned colour = 0xFF000000 )	{gr.context->clear( colour, true, true, false );}
	void		present()								{gr.context->present();}
	uint32_t	pixel( int x, int y ) const				{return gr.pixel( x, y );}
};


#endif // _TESTS_SUPPORT_GAMESCENEBED_H
