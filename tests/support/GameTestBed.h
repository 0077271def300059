#ifndef _TESTS_SUPPORT_GAMETESTBED_H
#define _TESTS_SUPPORT_GAMETESTBED_H


#include "FakeContext.h"
#include "FakeOSInterface.h"
#include "TempFolder.h"
#include <GameKeys.h>
#include <GameLua.h>
#include <framework/App.h>
#include <game/LuaResources.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/Ptr.h>
#include <lua/LuaState.h>
#include <memory>
#include <string>


/** An application object that only counts frames; stands in for the game's own in game-object tests. */
class BareApp :
	public framework::App
{
public:
	explicit BareApp( framework::OSInterface* os ) : framework::App( os ) {}

	void	update( float, gr::Context*, int ) override	{}
};


/**
 * A game object on a fresh interpreter with "res", a context without GL and a temporary
 * application-data folder, with a key file of known bytes (content key 0x01..0x20,
 * save key 0x41..0x60). Scripts run in the game object's table through run().
 */
class GameTestBed
{
public:
	TempFolder						folder;
	FakeOSInterface					os;
	FakeContext						context;
	BareApp							app;
	lang::Ptr<lua::LuaState>		lua;
	lang::Ptr<game::LuaResources>	resources;
	lang::Ptr<GameLua>				game;

	GameTestBed() :
		os( folder.path().c_str() ),
		context( 768, 1024, 3 ),
		app( &os )
	{
		io::AppDataInputStream::setRootPath( folder.path().c_str() );
		io::AppDataOutputStream::setRootPath( folder.path().c_str() );
		folder.write( "gamekeys.bin", keyBytes() );
		GameKeys::setKeyFile( folder.file("gamekeys.bin").c_str() );
		lua = new lua::LuaState;
		resources = new game::LuaResources( lua, &context );
	}

	~GameTestBed()
	{
		game = nullptr;
		resources = nullptr;
		lua = nullptr;
		GameKeys::setKeyFile( "" );
	}

	GameLua*	make()
	{
		game = new GameLua( &app, resources->getResources(), lua, &context );
		return game;
	}

	/** Runs the text with the game object's table as its environment. */
	void		run( const char* text )
	{
		lua->compile( text, static_cast<int>( strlen(text) ), "test", game );
	}

	static std::string	keyBytes()
	{
		std::string bytes;
		for ( int i = 0; i < GameKeys::KEY_SIZE; ++i )
			bytes += char( 0x01 + i );
		for ( int i = 0; i < GameKeys::KEY_SIZE; ++i )
			bytes += char( 0x41 + i );
		return bytes;
	}
};


#endif // _TESTS_SUPPORT_GAMETESTBED_H
