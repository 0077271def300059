/*
 * Tests LocalGameService, which answers the GameCenter client from scores and achievements kept in
 * a file under the app-data root. It also tests GameServiceStore, that file's text format, and
 * GameServiceView, the list drawn over the game. LocalBed loads script stubs and content tables
 * into a GameTestBed, then start() builds a fresh service and client over the same folder and
 * delivers their start-up answers. Calling start() again simulates a restart, so whatever survives
 * it was read back from the file.
 */
#include <GameCenter.h>
#include <GameCenterSessionDelegate.h>
#include <GameLua.h>
#include <GameServiceStore.h>
#include <GameServiceView.h>
#include <LocalGameService.h>
#include <GrTestContext.h>
#include <gtest/gtest.h>
#include <io/std/AppDataOutputStream.h>
#include <memory>
#include <string>
#include "GameTestBed.h"


namespace
{


std::string storeText( const GameServiceStore& store )
{
	return store.format().c_str();
}

/** Waits for the service's answers as the shell's loop would. */
int deliverAll( LocalGameService& service )
{
	int total = 0;
	for ( int n = service.deliver(); n > 0; n = service.deliver() )
		total += n;
	return total;
}

/** The game with its content tables, the local service and the client, signed in after start-up. */
struct LocalBed
{
	GameTestBed							bed;
	std::unique_ptr<LocalGameService>	service;
	std::unique_ptr<GameCenter>			client;

	LocalBed()
	{
		bed.make();
		// The stubs that matter append a tag to calls, so tests can check which callbacks ran and
		// in what order. leaderboards and achievements are the content tables the client describes
		// to the service.
		bed.run( "tostring = _G.tostring\n"
			"function calculatePlaytime() end\n"
			"calls = ''\n"
			"function enableGameCenter() calls = calls .. 'enable;' end\n"
			"function hideLoadingInitGameCenter() end\n"
			"function hideLoadingLeaderboards() calls = calls .. 'hideLeaderboards;' end\n"
			"function hideLoadingAchievements() end\n"
			"function showAchievementPopUp() calls = calls .. 'popUp;' end\n"
			"leaderboards = { Classic = 'cat.classic' }\n"
			"achievements = { ['First win'] = { id = 'ach.first', icon = 'star' } }\n" );
		start();
	}

	~LocalBed()
	{
		client.reset();
	}

	void	start()
	{
		// The old client goes first because it holds the old service's raw pointer, which
		// service.reset deletes.
		client.reset();
		service.reset( new LocalGameService );
		client.reset( new GameCenter(nullptr, bed.game, &bed.context, service.get()) );
		client->describeGame();
		client->firstInit();
		deliverAll( *service );
	}

	std::string	eval( const char* expr )
	{
		// Wrapping the expression in tostring and reading the global result back brings any Lua
		// value out as text, including nil and booleans.
		std::string text = std::string( "result = tostring(" ) + expr + ")";
		bed.run( text.c_str() );
		return bed.game->getString( "result" ).c_str();
	}
};


} // namespace


TEST( LocalGameServiceTest, OnePlayerSignedInAfterStartUpWithTheGamesLeaderboardsAndAchievements )
{
	LocalBed t;
	EXPECT_TRUE( t.client->isGameCenterAvailable() );
	EXPECT_EQ( "true local", t.eval("tostring(gameCenterEnabled) .. ' ' .. gameCenter.localPlayerID") );
	// Without a score the top-score load answers nothing, so the entry stays loading.
	EXPECT_EQ( "Classic false true nil", t.eval("gameCenter.leaderboards['cat.classic'].title .. ' ' .. tostring(gameCenter.leaderboards['cat.classic'].posted)"
		" .. ' ' .. tostring(gameCenter.leaderboards['cat.classic'].loading) .. ' ' .. tostring(gameCenter.leaderboards['cat.classic'][1])") );
	EXPECT_EQ( "First win star false false", t.eval("gameCenter.achievements['ach.first'].title .. ' ' .. gameCenter.achievements['ach.first'].icon"
		" .. ' ' .. tostring(gameCenter.achievements['ach.first'].completed) .. ' ' .. tostring(gameCenter.achievements.loading)") );
}

TEST( LocalGameServiceTest, ScoresAndAchievementsSurviveARestart )
{
	LocalBed t;
	// The score is posted as 1200.7 but kept as 1200, as the file contents below show.
	t.bed.run( "postHighscore('cat.classic', 1200.7, false)" );
	t.bed.run( "unlockAchievement('ach.first', '')" );
	deliverAll( *t.service );
	EXPECT_EQ( "true 1 1200 1200", t.eval("tostring(gameCenter.leaderboards['cat.classic'].posted) .. ' ' .. gameCenter.leaderboards['cat.classic'][1].rank"
		" .. ' ' .. gameCenter.leaderboards['cat.classic'][1].score .. ' ' .. gameCenter.leaderboards['cat.classic'].localScore") );
	EXPECT_EQ( "enable;popUp;", std::string(t.bed.game->getString("calls").c_str()) );
	// The file starts with the gameservice 1 header and has one tab-separated line per score and
	// per achievement; the unlocked achievement is stored at 100 percent.
	EXPECT_EQ( "gameservice 1\nscore\tcat.classic\t1200\nachievement\tach.first\t100\n", t.bed.folder.read(LocalGameService::STORE_FILE) );

	// A lower score is taken but the leaderboard keeps the best.
	t.start();
	t.bed.run( "postHighscore('cat.classic', 80, false)" );
	deliverAll( *t.service );

	t.start();
	// After the third start, only the file carries the first two runs, and it still holds 1200
	// even though 80 came later.
	EXPECT_EQ( "1200 1 true 100", t.eval("gameCenter.leaderboards['cat.classic'][1].score .. ' ' .. gameCenter.leaderboards['cat.classic'].range"
		" .. ' ' .. tostring(gameCenter.achievements['ach.first'].completed) .. ' ' .. gameCenter.achievements['ach.first'].percentComplete") );
	t.bed.run( "calls = '' unlockAchievement('ach.first', '')" );
	deliverAll( *t.service );
	EXPECT_EQ( "", std::string(t.bed.game->getString("calls").c_str()) ) << "completed in an earlier run: not sent again";
}

// A result that cannot be kept is a failed report: the scripts may post again.
TEST( LocalGameServiceTest, AScoreThatCannotBeSavedIsAFailedReport )
{
	LocalBed t;
	// A plain file named notAFolder becomes the app-data root, so the store file cannot be written
	// beneath it.
	t.bed.folder.write( "notAFolder", "x" );
	io::AppDataOutputStream::setRootPath( t.bed.folder.file("notAFolder").c_str() );
	t.bed.run( "postHighscore('cat.classic', 50, false)" );
	deliverAll( *t.service );
	// The root is set back before the retry, so the retry saves and is marked posted.
	io::AppDataOutputStream::setRootPath( t.bed.folder.path().c_str() );
	EXPECT_EQ( "false", t.eval("gameCenter.leaderboards['cat.classic'].posted") );
	t.bed.run( "postHighscore('cat.classic', 50, false)" );
	deliverAll( *t.service );
	EXPECT_EQ( "true", t.eval("gameCenter.leaderboards['cat.classic'].posted") );
}

// A file that does not read whole is kept for the player before a save writes over it;
// what did read is still served.
TEST( LocalGameServiceTest, AStoreThatDoesNotReadIsKeptAside )
{
	struct Case { const char* text; const char* savedAfterA100; };
	const Case cases[] =
	{
		{"scores of another program\n", "gameservice 1\nscore\tcat.classic\t100\n"},
		{"gameservice 1\nscore\tcat.classic\t900\nscore\tcat.classic\tlots\n", "gameservice 1\nscore\tcat.classic\t900\n"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.text );
		LocalBed t;
		t.bed.folder.write( LocalGameService::STORE_FILE, c.text );
		// Stderr is captured because the service names the kept-aside file there.
		testing::internal::CaptureStderr();
		t.start();
		std::string err = testing::internal::GetCapturedStderr();
		const std::string kept = std::string( LocalGameService::STORE_FILE ) + ".unreadable";
		EXPECT_NE( std::string::npos, err.find(kept) ) << err;

		t.bed.run( "postHighscore('cat.classic', 100, false)" );
		deliverAll( *t.service );
		EXPECT_EQ( c.savedAfterA100, t.bed.folder.read(LocalGameService::STORE_FILE) );
		// The kept copy is the original text byte for byte, while the store file now holds only
		// what could be read.
		EXPECT_EQ( c.text, t.bed.folder.read(kept) );
	}
}

TEST( LocalGameServiceTest, ViewsAreListsOverTheGameUntilATouch )
{
	LocalBed t;
	EXPECT_FALSE( t.client->touchView() ) << "no view: the touch is the game's";
	t.bed.run( "showLeaderboards()" );
	deliverAll( *t.service );
	EXPECT_EQ( "enable;hideLeaderboards;", std::string(t.bed.game->getString("calls").c_str()) );
	// Showing a leaderboard puts a view on screen and sets the session delegate's flag; touchView
	// then reports the touch as taken and clears both.
	ASSERT_NE( nullptr, t.service->viewOnScreen() );
	EXPECT_TRUE( GameCenter::sessionDelegate()->showingLeaderboard() );

	EXPECT_TRUE( t.client->touchView() );
	EXPECT_EQ( nullptr, t.service->viewOnScreen() );
	EXPECT_FALSE( GameCenter::sessionDelegate()->showingLeaderboard() );

	// A view still open at shutdown goes with the client.
	t.bed.run( "showAchievements()" );
	deliverAll( *t.service );
	ASSERT_NE( nullptr, t.service->viewOnScreen() );
	t.client.reset();
	EXPECT_EQ( nullptr, t.service->viewOnScreen() );
}

TEST( LocalGameServiceTest, ViewDrawsItsRowsOnTheScreen )
{
	// The context first: the view's image must go before it.
	GrTestContext t( 320, 240 );
	lang::Array<lang::String> rows;
	rows.add( "Classic: 1. 1200" );
	// This row holds control bytes, a tab and more text than the screen is wide, and it must still
	// lay out and draw.
	rows.add( "\x01\xff tab\tand a row longer than any screen could show in this small font at all" );
	GameServiceView view( "Leaderboards", rows );
	EXPECT_GT( view.width(), 0 );
	int ink = 0;
	for ( int y = 0; y < view.height(); ++y )
		for ( int x = 0; x < view.width(); ++x )
			ink += view.isInk( x, y );
	EXPECT_GT( ink, 100 );

	gr::Context* c = t.context;
	c->clear( 0xFF000000, true, true, false );
	c->beginScene();
	view.draw( c );
	c->endScene();
	c->present();
	EXPECT_EQ( 0xFF000000u, t.pixel(0, 0) ) << "the list is centred; the game shows around it";
	int lit = 0;
	for ( int y = 0; y < 240; ++y )
		for ( int x = 0; x < 320; ++x )
			lit += ( t.pixel(x, y) & 0x00FFFFFF ) != 0;
	EXPECT_GT( lit, 1000 );
}

TEST( GameServiceStoreTest, KeepsTheBestAndReadsBackWhatItWrote )
{
	GameServiceStore store;
	// A name with a tab, a backslash and a line feed must survive format and parse, which the
	// equality and bestScore checks below confirm. offerScore is true only for a new name or a
	// higher score.
	EXPECT_TRUE( store.offerScore("a\tb\\c\nd", 10) );
	EXPECT_FALSE( store.offerScore("a\tb\\c\nd", 9) );
	EXPECT_TRUE( store.offerScore("a\tb\\c\nd", 11) );
	EXPECT_TRUE( store.offerScore("neg", -5) );
	EXPECT_TRUE( store.offerProgress("ach", 40.5) );
	EXPECT_FALSE( store.offerProgress("ach", 20) );
	// Progress over 100 is accepted but read back as 100, while progress 0 for a new name is no
	// gain and is refused.
	EXPECT_TRUE( store.offerProgress("ach", 250) );
	EXPECT_FALSE( store.offerProgress("none", 0) );

	GameServiceStore copy;
	lang::String text = store.format();
	copy.parse( text.c_str(), text.length() );
	EXPECT_EQ( storeText(store), storeText(copy) );
	int64_t best = 0;
	EXPECT_TRUE( copy.bestScore("a\tb\\c\nd", &best) );
	EXPECT_EQ( 11, best );
	EXPECT_EQ( 100.0, copy.percentComplete("ach") );
}

TEST( GameServiceStoreTest, SkipsWhatItCannotReadAndSaysSo )
{
	// whole is what parse returns, and it is false once any line was skipped. A wrong header drops
	// every line, while a missing final line feed and blank lines are fine. Bad or overflowing
	// numbers, an empty name, a missing field, nan or negative progress, an unknown kind and an
	// unknown escape each skip their line. A lower repeated score merges into the best and still
	// counts as whole.
	struct Case { const char* text; const char* kept; bool whole; };
	const Case cases[] =
	{
		{"", "gameservice 1\n", true},
		{"other 1\nscore\ta\t5\n", "gameservice 1\n", false},
		{"gameservice 1\nscore\ta\t5", "gameservice 1\nscore\ta\t5\n", true},
		{"gameservice 1\n\nscore\ta\t5\n\n", "gameservice 1\nscore\ta\t5\n", true},
		{"gameservice 1\nscore\ta\t5x\nscore\t\t5\nscore\ta\nscore\ta\t\nscore\ta\t99999999999999999999\n", "gameservice 1\n", false},
		{"gameservice 1\nachievement\tb\tnan\nachievement\tb\t-3\nbonus\tc\t1\nscore\tbad\\q\t1\n", "gameservice 1\n", false},
		{"gameservice 1\nscore\ta\t7\nbonus\tc\t1\n", "gameservice 1\nscore\ta\t7\n", false},
		{"gameservice 1\nscore\ta\t7\nscore\ta\t3\nachievement\tb\t12.5\n", "gameservice 1\nscore\ta\t7\nachievement\tb\t12.5\n", true},
	};
	for ( const Case& c : cases )
	{
		GameServiceStore store;
		EXPECT_EQ( c.whole, store.parse(c.text, static_cast<int>(strlen(c.text))) ) << c.text;
		EXPECT_EQ( c.kept, storeText(store) ) << c.text;
	}
}
