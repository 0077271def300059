#ifndef _TESTS_SUPPORT_GAMEAPPTESTBED_H
#define _TESTS_SUPPORT_GAMEAPPTESTBED_H


#include "FakeContext.h"
#include "FakeOSInterface.h"
#include "GameTestBed.h"
#include "TempFolder.h"
#include <GameApp.h>
#include <GameKeys.h>
#include <GameLua.h>
#include <framework/GameHooks.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <io/std/FileInputStream.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>


/** A platform interface that notes what the game asks of it; turning the display turns the context. */
class RecordingOS :
	public FakeOSInterface
{
public:
	std::vector<std::string>	calls;
	gr::Context*				context = nullptr;

	explicit RecordingOS( const lang::String& path ) : FakeOSInterface( path ) {}

	void	setResolution( int width, int height ) override
	{
		calls.push_back( "setResolution " + std::to_string(width) + "x" + std::to_string(height) );
	}
	void	setOrientation( gr::Context::OrientationType orientation ) override
	{
		calls.push_back( "setOrientation " + std::to_string(orientation) );
		if ( context )
			context->setOrientation( orientation );
	}
	void	allowSleep( bool allow ) override			{calls.push_back( allow ? "allowSleep true" : "allowSleep false" );}
	void	startUpdate() override						{calls.push_back( "startUpdate" );}
	void	stopUpdate() override						{calls.push_back( "stopUpdate" );}
	void	setFullscreen( bool on ) override			{calls.push_back( on ? "setFullscreen true" : "setFullscreen false" );}
	bool	captureMouse( bool on ) override			{calls.push_back( on ? "captureMouse true" : "captureMouse false" ); return true;}
};


/**
 * A data folder made for one test (key file, content files packed by the repository's
 * content tool, optionally a bundle), an application-data folder, a context
 * without GL and a recording platform interface; start() runs the game's configure and
 * init as the shell does.
 */
class GameAppTestBed
{
public:
	TempFolder					folder;
	RecordingOS					os;
	lang::Ptr<FakeContext>		context;
	std::unique_ptr<GameApp>	app;

	GameAppTestBed() :
		os( folder.path().c_str() ),
		context( new FakeContext(768, 1024, 3) )
	{
		// no display: system alerts cannot be shown and answer -1
		unsetenv( "DISPLAY" );
		unsetenv( "WAYLAND_DISPLAY" );
		os.context = context;
		context->setNativeSize( 1024, 768 );
		mkdir( dataFolder().c_str(), 0755 );
		mkdir( (dataFolder() + "/scripts").c_str(), 0755 );
		mkdir( (folder.path() + "/appdata").c_str(), 0755 );
		io::AppDataInputStream::setRootPath( (folder.path() + "/appdata").c_str() );
		io::AppDataOutputStream::setRootPath( (folder.path() + "/appdata").c_str() );
		folder.write( "data_ipad/gamekeys.bin", GameTestBed::keyBytes() );
	}

	~GameAppTestBed()
	{
		app.reset();
		GameKeys::setKeyFile( "" );
	}

	std::string	dataFolder() const						{return folder.path() + "/data_ipad";}

	/** Packs the Lua text into a content file of the data folder under the name. */
	void	pack( const std::string& name, const std::string& text )
	{
		std::string source = folder.file( "source-" + std::to_string(++m_packed) + ".lua" );
		folder.write( source.substr(folder.path().size() + 1), text );
		std::string command = "python3 '" + std::string( QO_TEST_TOOLS_DIR ) + "/content.py' pack '" + dataFolder() + "/gamekeys.bin' '" +
			source + "' '" + dataFolder() + "/" + name + "'";
		ASSERT_EQ( 0, system(command.c_str()) ) << command;
	}

	/** The main script: the functions start-up and frames call, then the text. */
	void	packMainScript( const std::string& text )
	{
		pack( "scripts/gamelogic.lua",
			"function updateValues() end\n"
			"function createStartUpAssets() end\n"
			"function update(dt1, dt2) end\n"
			"function gamePaused() end\n"
			"function gameResumed() end\n" + text );
	}

	GameApp*	start()
	{
		framework::App::Configuration config;
		framework::configure( config, os );
		app.reset( static_cast<GameApp*>(framework::init(&os, context)) );
		return app.get();
	}

	GameLua*	game()										{return app->game();}

	void		frame( float dt = 1.0f / 60.0f )			{app->update( dt, context, 3 );}

	/** Runs the text in the game's script table. */
	void		run( const std::string& text )
	{
		app->game()->luaState()->compile( text.c_str(), int(text.size()), "test", app->game() );
	}

private:
	int		m_packed = 0;
};


#endif // _TESTS_SUPPORT_GAMEAPPTESTBED_H
