#include <GameApp.h>
#include <GameCenter.h>
#include <GameLua.h>
#include <LocalGameService.h>
#include <pf/PlatformLoop.h>
#include <gtest/gtest.h>
#include <string>
#include "GameAppTestBed.h"


// The application's own client on this system's local service: signed in by the first
// passes of the shell's loop after start-up, its view drawn over the game until a touch,
// which the game then does not see.
TEST( GameCenterAppTest, TheLocalServiceSignsInAfterStartUpAndItsViewTakesTheTouch )
{
	GameAppTestBed bed;
	bed.packMainScript(
		"calls = ''\n"
		"function enableGameCenter() calls = calls .. 'enable;' end\n"
		"function hideLoadingInitGameCenter() end\n"
		"function hideLoadingLeaderboards() calls = calls .. 'hideLeaderboards;' end\n"
		"leaderboards = { Classic = 'cat.classic' }\n" );
	GameApp* app = bed.start();
	GameLua* game = bed.game();
	ASSERT_NE( nullptr, app->gameCenter() );
	EXPECT_TRUE( game->getBoolean("gameCenterSupported") );
	EXPECT_FALSE( game->isTable("gameCenter") ) << "answers come with the shell's passes";

	pf::PlatformLoop::pump( nullptr );
	EXPECT_EQ( "enable;", std::string(game->getString("calls").c_str()) );
	EXPECT_TRUE( game->getTable("gameCenter").getTable("leaderboards").isTable("cat.classic") );

	bed.run( "showLeaderboards()" );
	pf::PlatformLoop::pump( nullptr );
	EXPECT_EQ( "enable;hideLeaderboards;", std::string(game->getString("calls").c_str()) );
	const LocalGameService* service = static_cast<LocalGameService*>( app->gameCenter()->service() );
	ASSERT_NE( nullptr, service->viewOnScreen() );

	app->keyDown( framework::App::KEY_LBUTTON );
	bed.frame();
	EXPECT_EQ( nullptr, service->viewOnScreen() );
	EXPECT_FALSE( game->getTable("keyPressed").getBoolean("LBUTTON") ) << "the touch closed the view";
	app->keyDown( framework::App::KEY_LBUTTON );
	bed.frame();
	EXPECT_TRUE( game->getTable("keyPressed").getBoolean("LBUTTON") ) << "the next touch is the game's";
}
