/*
 * Checks the game-service client against a scripted service that logs each request and holds each
 * completion handler until the test answers it. ClientBed joins a game object with a client on
 * that service; the game's script callbacks note their names in "calls". Tests drive sign-in,
 * categories, scores, reports, achievements and views by answering the held handlers, then read
 * back the script tables the client fills. Order matters: sign-in asks for categories and
 * descriptions, score posts go out only once categories arrived, and a progress request follows
 * the descriptions. The last tests cover shutdown with answers pending, script errors inside
 * receivers and numbers beyond the service's integer ranges.
 */
#include <GameCenter.h>
#include <GameCenterSessionDelegate.h>
#include <GameLua.h>
#include <GameLuaRecords.h>
#include <gtest/gtest.h>
#include <lang/Math.h>
#include <math.h>
#include <memory>
#include <string>
#include "ErrorText.h"
#include "GameTestBed.h"
#include "ScriptedGameService.h"


namespace
{


// Script functions the receivers call; each leaves its name in "calls".
const char CALLBACKS[] =
	"tostring = _G.tostring\n"
	"error = _G.error\n"
	"function calculatePlaytime() end\n"
	"calls = ''\n"
	"function note(name) calls = calls .. name .. ';' end\n"
	"function enableGameCenter() note('enable') end\n"
	"function disableGameCenter() note('disable') end\n"
	"function hideLoadingInitGameCenter() note('hideInit') end\n"
	"function showAchievementPopUp() note('popUp') end\n"
	"function setIndicatorPositions() note('indicators') end\n"
	"function hideLoadingLeaderboards() note('hideLeaderboards') end\n"
	"function hideLoadingAchievements() note('hideAchievements') end\n"
	"leaderboards = { classic = 'cat.classic' }\n"
	"achievements = { first = { id = 'ach.first', icon = 'star' } }\n";

typedef GameCenterService::Score Score;
typedef GameCenterService::Description Description;
typedef GameCenterService::Achievement Achievement;

/** A game object with the callbacks above and a client on the scripted service. */
struct ClientBed
{
	GameTestBed						bed;
	ScriptedGameService				service;
	// Held by pointer so a test can destroy the client while the service and the game live on.
	std::unique_ptr<GameCenter>		client;

	ClientBed()
	{
		bed.make();
		bed.run( CALLBACKS );
		// No application is passed; the client gets the game object, the bed's context and the
		// scripted service.
		client.reset( new GameCenter(nullptr, bed.game, &bed.context, &service) );
	}

	~ClientBed()
	{
		// The client goes first, while the service and the game it points at still exist.
		client.reset();
	}

	std::string	calls()						{return bed.game->getString( "calls" ).c_str();}
	void		clearCalls()				{bed.run( "calls = ''" ); service.log.clear();}
	std::string	eval( const char* expr )
	{
		// Wrapping in tostring turns any value into text, so a missing entry comes back as "nil".
		std::string text = std::string( "result = tostring(" ) + expr + ")";
		bed.run( text.c_str() );
		return bed.game->getString( "result" ).c_str();
	}

	/** Signs in and answers the categories with the given pairs and the descriptions with none. */
	void	signIn( const std::vector<std::pair<std::string, std::string>>& categories = {{"cat.classic", "Classic"}} )
	{
		// Signing in alone leaves the category request pending; answering it lets score posts and
		// loads go out.
		service.changeSignIn( true );
		answerCategories( categories );
	}

	void	answerCategories( const std::vector<std::pair<std::string, std::string>>& categories )
	{
		lang::Array<lang::String> ids, titles;
		for ( const auto& c : categories )
		{
			ids.add( c.first.c_str() );
			titles.add( c.second.c_str() );
		}
		// Takes a held category handler from the service and answers it with these lists and no
		// error.
		ScriptedGameService::take( service.categoryLoads )( &ids, &titles, nullptr );
	}

	void	answerScores( const std::vector<Score>& scores, int range, const Score* local )
	{
		lang::Array<Score> list;
		for ( const Score& s : scores )
			list.add( s );
		// Answers a held score load with the list, the range and the local score, if any, and no
		// error.
		ScriptedGameService::take( service.scoreLoads )( &list, range, local, nullptr );
	}

	void	answerReport( const GameCenterService::Error* error = nullptr )
	{
		ScriptedGameService::take( service.reports )( error );
	}
};

// Each item followed by ";", so {"a", "b"} gives "a;b;" and an empty list gives an empty string.
std::string joined( const std::vector<std::string>& items )
{
	std::string out;
	for ( const std::string& item : items )
		out += item + ";";
	return out;
}


} // namespace


TEST( GameCenterTest, AvailableWithThePlayerClassFromVersionFourOneOn )
{
	struct Case { bool playerClass; const char* version; bool available; };
	// Versions compare by number, not by text: 4.10 and 10.0 count as later than 4.1, while 4.0,
	// 3.2 and a bare 4 do not. Without the player class no version counts.
	const Case cases[] =
	{
		{true, "4.1", true}, {true, "4.10", true}, {true, "4.2", true}, {true, "10.0", true},
		{true, "4.1.2", true}, {true, "4.0", false}, {true, "3.2", false}, {true, "4", false},
		{false, "10.0", false},
	};
	for ( const Case& c : cases )
	{
		ScriptedGameService service;
		service.playerClass = c.playerClass;
		service.version = c.version;
		GameCenter client( nullptr, nullptr, nullptr, &service );
		EXPECT_EQ( c.available, client.isGameCenterAvailable() ) << c.version;
		EXPECT_EQ( c.available ? 1u : 0u, service.observers.size() ) << "listens only with the service: " << c.version;
	}
}

// Start-up signs in silently; "initGameCenter" alerts, except for cancellation and
// sign-in in progress. "Not supported" removes support whatever the flag.
TEST( GameCenterTest, ErrorPolicy )
{
	struct Case { const char* domain; int code; bool asked; bool alert; bool removesSupport; };
	// Only code 16 from the service's own domain removes support, asked or not; the same code from
	// another domain only alerts when asked. Codes 2 and 7 from the service's domain raise no
	// alert.
	const Case cases[] =
	{
		{"net", 3, false, false, false}, {"net", 3, true, true, false},
		{GameCenterService::ERROR_DOMAIN, 3, false, false, false}, {GameCenterService::ERROR_DOMAIN, 3, true, true, false},
		{GameCenterService::ERROR_DOMAIN, 2, true, false, false}, {GameCenterService::ERROR_DOMAIN, 7, true, false, false},
		{GameCenterService::ERROR_DOMAIN, 16, false, false, true}, {GameCenterService::ERROR_DOMAIN, 16, true, false, true},
		{"net", 16, true, true, false},
	};
	for ( const Case& c : cases )
	{
		ClientBed t;
		t.bed.game->setBoolean( "gameCenterSupported", true );
		if ( c.asked )
			t.bed.run( "initGameCenter()" );		// before any sign-in: reaches the client through the application
		// If the script call did not reach the client, init asks for the sign-in directly.
		if ( c.asked && t.service.authentications.empty() )
			t.client->init();
		if ( !c.asked )
			t.client->firstInit();
		// Exactly one sign-in is held, whichever way it was asked for.
		ASSERT_EQ( 1u, t.service.authentications.size() );
		GameCenterService::Error error{ c.domain, c.code, "No connection." };
		ScriptedGameService::take( t.service.authentications )( &error );

		std::string what = std::string( c.domain ) + " " + std::to_string( c.code ) + ( c.asked ? " asked" : " start-up" );
		EXPECT_EQ( c.alert ? "No connection.|OK;" : "", joined(t.service.alerts) ) << what;
		EXPECT_EQ( c.removesSupport ? "disable;" : "", t.calls() ) << what;
		EXPECT_EQ( !c.removesSupport, t.bed.game->getBoolean("gameCenterSupported") ) << what;
		EXPECT_EQ( c.removesSupport ? 0u : 1u, t.service.observers.size() ) << what << ": no more authentication changes";
	}
}

TEST( GameCenterTest, SignInFillsTheTablesAndLoadsTheTopScoreOfEachCategory )
{
	ClientBed t;
	t.service.changeSignIn( true );
	// The sign-in alone calls the script's enable and hide-indicator functions and asks for the
	// categories and the achievement descriptions.
	EXPECT_EQ( "enable;hideInit;", t.calls() );
	EXPECT_EQ( "categories;descriptions;", joined(t.service.log) );
	EXPECT_EQ( "true", t.eval("gameCenterEnabled") );
	EXPECT_EQ( "P:1 Ann", t.eval("gameCenter.localPlayerID .. ' ' .. gameCenter.localPlayerAlias") );
	EXPECT_EQ( "true true", t.eval("tostring(gameCenter.leaderboards.loading) .. ' ' .. tostring(gameCenter.achievements.loading)") );

	// Two categories share an identifier: the later title stays, and one top-score load goes out per entry.
	t.service.log.clear();
	// Three entries but only two identifiers.
	t.answerCategories( {{"cat.classic", "Old"}, {"cat.night", "Night"}, {"cat.classic", "Classic"}} );
	EXPECT_EQ( "false", t.eval("gameCenter.leaderboards.loading") );
	EXPECT_EQ( "Classic false true", t.eval("gameCenter.leaderboards['cat.classic'].title .. ' ' .. "
		"tostring(gameCenter.leaderboards['cat.classic'].posted) .. ' ' .. tostring(gameCenter.leaderboards['cat.classic'].loading)") );
	EXPECT_EQ( "Night", t.eval("gameCenter.leaderboards['cat.night'].title") );
	// Two loads, one per identifier; each is searched for in the joined log, so their order does
	// not matter.
	ASSERT_EQ( 2u, t.service.log.size() );
	EXPECT_NE( std::string::npos, joined(t.service.log).find("scores cat.classic 1 1;") );
	EXPECT_NE( std::string::npos, joined(t.service.log).find("scores cat.night 1 1;") );

	// The top score arrives; its 64-bit value keeps only its low 32 bits.
	t.bed.run( "gameCenter.safeToRefresh = 'true'" );
	// 2^32 + 5, of which only 5 must reach the table.
	const Score top{ "P:9", 1, (int64_t(1) << 32) + 5 };
	const Score local{ "P:1", 7, 1234 };
	// Strips "scores " (7 characters) and " 1 1" (4 characters) from the first logged load, so
	// "scores cat.night 1 1" gives "cat.night".
	std::string category = t.service.log[0].substr( 7, t.service.log[0].size() - 11 );
	t.answerScores( {top}, 40, &local );
	std::string entry = "gameCenter.leaderboards['" + category + "']";
	EXPECT_EQ( "40 7 1234 false", t.eval((entry + ".range .. ' ' .. " + entry + ".localRank .. ' ' .. " + entry + ".localScore .. ' ' .. tostring(" + entry + ".loading)").c_str()) );
	EXPECT_EQ( "P:9 5 1 ||", t.eval((entry + "[1].playerID .. ' ' .. " + entry + "[1].score .. ' ' .. " + entry + "[1].rank .. ' ' .. " + entry + "[1].alias .. '|' .. " + entry + "[1].formattedValue .. '|' .. " + entry + "[1].category").c_str()) );
	EXPECT_EQ( "enable;hideInit;", t.calls() ) << "\"safeToRefresh\" must be the boolean true";

	// Ranks 1, 2, 2 land under 1 and 2 (the later record), without a local score; ranks of earlier loads stay.
	t.service.scoreLoads.clear();		// the other category's top score never comes
	t.bed.run( "gameCenter.safeToRefresh = true" );
	t.bed.run( ("getLeaderboardScoresForRange('" + category + "', 2.5, 0.9)").c_str() );
	EXPECT_EQ( "scores " + category + " 2 0", t.service.log.back() ) << "script numbers are truncated";
	// B and C share rank 2, and C, the later record, takes slot 2. No local score sets localRank
	// and localScore to 0.
	t.answerScores( {{"A", 1, 10}, {"B", 2, 9}, {"C", 2, 8}}, 3, nullptr );
	EXPECT_EQ( "A C 0 0", t.eval((entry + "[1].playerID .. ' ' .. " + entry + "[2].playerID .. ' ' .. " + entry + ".localRank .. ' ' .. " + entry + ".localScore").c_str()) );
	// safeToRefresh is now the boolean true, so this answer also calls setIndicatorPositions.
	EXPECT_EQ( "enable;hideInit;indicators;", t.calls() );
}

TEST( GameCenterTest, ScoresThatReachNothing )
{
	ClientBed t;
	// Before any sign-in there is no "gameCenter": the range request is a script error.
	std::string error0 = thrownMessage<lua::LuaException>([&]() {t.bed.run( "getLeaderboardScoresForRange('cat.classic', 1, 1)" );});
	EXPECT_NE( std::string::npos, error0.find("Tried to get value gameCenter from table, but type was NIL instead of TABLE") ) << error0;

	t.signIn();
	t.bed.run( "gameCenter.safeToRefresh = true" );
	t.clearCalls();
	// An empty answer, an error, and scores of a category that is not there change nothing.
	t.answerScores( {}, 0, nullptr );
	t.bed.run( "getLeaderboardScoresForRange('cat.classic', 1, 1)" );
	GameCenterService::Error error = ScriptedGameService::serviceError( 3 );
	// The range request is answered with an error and no scores.
	ScriptedGameService::take( t.service.scoreLoads )( nullptr, 0, nullptr, &error );
	// prepareGameCenter runs again for the same player, and the scores then go to a category the
	// table does not hold.
	t.bed.game->prepareGameCenter( t.client.get(), "P:1", "Ann" );
	t.clearCalls();
	lang::Array<GameLua::ScoreData> records;
	records.add( GameLua::ScoreData() );
	t.bed.game->setLeaderboardScores( records, "cat.unknown", 1, 1, 1 );
	EXPECT_EQ( "nil", t.eval("gameCenter.leaderboards['cat.unknown']") );
	EXPECT_EQ( "", t.calls() );
	// A request for the players' scores sends nothing.
	t.bed.run( "getLeaderboardScoresForPlayers()" );
	EXPECT_TRUE( t.service.log.empty() ) << joined( t.service.log );
}

// Each leaderboard takes one score per sign-in: "posted" turns true with the first
// successful report and a new sign-in starts over.
TEST( GameCenterTest, OneScorePerLeaderboardPerSignIn )
{
	ClientBed t;
	t.bed.run( "postHighscore('cat.classic', 10, false)" );
	EXPECT_TRUE( t.service.log.empty() ) << "nothing before the sign-in";
	t.service.changeSignIn( true );
	t.service.log.clear();
	t.bed.run( "postHighscore('cat.classic', 10, false)" );
	EXPECT_TRUE( t.service.log.empty() ) << "nothing before the categories arrived";
	t.answerCategories( {{"cat.classic", "Classic"}} );
	t.service.log.clear();

	t.bed.run( "postHighscore('cat.classic', 99.99, true)" );
	EXPECT_TRUE( t.service.log.empty() ) << "skip";
	t.bed.run( "postHighscore('cat.classic', 99.99, false)" );
	// Script numbers are cut toward zero: 99.99 gives 99 and -3.7 gives -3. The call with true
	// before these sent nothing.
	t.bed.run( "postHighscore('cat.classic', -3.7, false)" );
	EXPECT_EQ( "score cat.classic 99;score cat.classic -3;", joined(t.service.log) ) << "both go while the first is under way";

	GameCenterService::Error error = ScriptedGameService::serviceError( 3 );
	// The first answer carries an error, the second none.
	t.answerReport( &error );
	EXPECT_EQ( "false", t.eval("gameCenter.leaderboards['cat.classic'].posted") ) << "a failed report leaves it unposted";
	t.service.log.clear();
	t.answerReport();
	EXPECT_EQ( "true", t.eval("gameCenter.leaderboards['cat.classic'].posted") );
	EXPECT_EQ( "scores cat.classic 1 1;", joined(t.service.log) ) << "the content table lists it: its top score is loaded again";

	t.service.log.clear();
	t.bed.run( "postHighscore('cat.classic', 500, false)" );
	EXPECT_TRUE( t.service.log.empty() ) << "posted once this sign-in";

	// Signing out clears gameCenterEnabled and localPlayerID.
	t.service.changeSignIn( false );
	EXPECT_EQ( "false 0", t.eval("tostring(gameCenterEnabled) .. ' ' .. localPlayerID") );
	t.bed.run( "postHighscore('cat.classic', 500, false)" );
	EXPECT_TRUE( t.service.log.empty() ) << "signed out";
	t.signIn();
	t.service.log.clear();
	t.bed.run( "postHighscore('cat.classic', 500, false)" );
	EXPECT_EQ( "score cat.classic 500;", joined(t.service.log) ) << "a new sign-in starts over";
}

TEST( GameCenterTest, AchievementsGetTheirIconsAndAreSentOnce )
{
	ClientBed t;
	// Entries of every shape: a plain number, no icon, an icon that is a table, a string icon, and
	// numbers for both id and icon. Of the three entries for ach.first only d has a string icon,
	// and star is expected.
	t.bed.run( "achievements = { a = 5, b = { id = 'ach.first' }, c = { id = 'ach.first', icon = {} }, "
		"d = { id = 'ach.first', icon = 'star' }, e = { id = 77, icon = 3 } }" );
	t.signIn();
	t.service.log.clear();
	lang::Array<Description> descriptions;
	descriptions.add( Description{"ach.first", "First", "Did it"} );
	// The numeric id 77 matches the description "77", and its number icon 3 is kept.
	descriptions.add( Description{"77", "Number", ""} );
	// No script entry names ach.none, so its icon stays nil.
	descriptions.add( Description{"ach.none", "None", ""} );
	ScriptedGameService::take( t.service.descriptionLoads )( &descriptions, nullptr );
	EXPECT_EQ( "First Did it false star", t.eval("gameCenter.achievements['ach.first'].title .. ' ' .. gameCenter.achievements['ach.first'].achievedText"
		" .. ' ' .. tostring(gameCenter.achievements['ach.first'].completed) .. ' ' .. gameCenter.achievements['ach.first'].icon") );
	EXPECT_EQ( "3 nil", t.eval("gameCenter.achievements['77'].icon .. ' ' .. tostring(gameCenter.achievements['ach.none'].icon)") );
	EXPECT_EQ( "progress;", joined(t.service.log) ) << "progress follows the descriptions";

	lang::Array<Achievement> progress;
	progress.add( Achievement{"ach.none", true, true, 100.0} );
	// ach.unknown has no description, so it gets no entry.
	progress.add( Achievement{"ach.unknown", true, false, 100.0} );
	progress.add( Achievement{"ach.first", false, false, 40.0} );
	ScriptedGameService::take( t.service.progressLoads )( &progress, nullptr );
	EXPECT_EQ( "true true 100 false", t.eval("tostring(gameCenter.achievements['ach.none'].completed) .. ' ' .. tostring(gameCenter.achievements['ach.none'].hidden)"
		" .. ' ' .. gameCenter.achievements['ach.none'].percentComplete .. ' ' .. tostring(gameCenter.achievements.loading)") );
	EXPECT_EQ( "nil", t.eval("gameCenter.achievements['ach.unknown']") );

	t.service.log.clear();
	// ach.none is already completed and ach.missing has no entry.
	t.bed.run( "unlockAchievement('ach.none', 'x')" );
	t.bed.run( "unlockAchievement('ach.missing', 'x')" );
	EXPECT_TRUE( t.service.log.empty() ) << "completed or unknown: nothing is sent";
	t.bed.run( "unlockAchievement('ach.first', 'x')" );
	EXPECT_EQ( "achievement ach.first 100;", joined(t.service.log) );
	t.clearCalls();
	// Only a successful report marks the achievement completed and shows the pop-up.
	t.answerReport();
	EXPECT_EQ( "ach.first true", t.eval("gameCenter.achievements.showPopUpID .. ' ' .. tostring(gameCenter.achievements['ach.first'].completed)") );
	EXPECT_EQ( "popUp;", t.calls() );
	t.bed.run( "unlockAchievement('ach.first', 'x')" );
	EXPECT_TRUE( t.service.log.empty() ) << "a completed achievement is not sent again";

	// A report for an identifier without an entry still shows the pop-up.
	t.bed.game->showAchievementPopUp( "ach.elsewhere" );
	EXPECT_EQ( "ach.elsewhere", t.eval("gameCenter.achievements.showPopUpID") );
	EXPECT_EQ( "popUp;popUp;", t.calls() );
}

TEST( GameCenterTest, ViewsOpenAfterTheCategoryRequestAndTurnWithTheDisplay )
{
	// Expected rotations as the scripted service logs them.
	const std::string plus = "4.7124", minus = "-4.7124", half = "-3.1416";
	ClientBed t;
	t.bed.run( "showLeaderboards()" );
	EXPECT_TRUE( t.service.log.empty() ) << "no client before the first sign-in";
	t.signIn();
	t.service.log.clear();

	// An error of the category request closes the loading indicator and alerts; no view.
	t.bed.run( "showAchievements()" );
	GameCenterService::Error error = ScriptedGameService::serviceError( 3, "Offline." );
	ScriptedGameService::take( t.service.categoryLoads )( nullptr, nullptr, &error );
	// What follows the sign-in's "hideInit;" (nine characters) must be the achievements indicator
	// closing, alone.
	EXPECT_EQ( "hideAchievements;", t.calls().substr(t.calls().rfind("hideInit;") + 9) );
	EXPECT_EQ( "Offline.|OK;", joined(t.service.alerts) );
	EXPECT_EQ( 0, t.service.viewsPresented );

	// Turned while no view is shown: the next view opens already turned for it.
	t.client->setOrientation( gr::Context::OrientationType(1) );
	t.bed.run( "showLeaderboards()" );
	// Answering the categories, even with none, opens the leaderboard view.
	t.answerCategories( {} );
	EXPECT_NE( std::string::npos, t.calls().find("hideLeaderboards;") );
	EXPECT_EQ( minus, t.service.rotations.back() );
	GameCenterSessionDelegate* delegate = GameCenter::sessionDelegate();
	EXPECT_TRUE( delegate->showingLeaderboard() );

	// One turn while shown: closing turns it by -pi; two turns: it does not.
	t.service.rotations.clear();
	t.client->setOrientation( gr::Context::OrientationType(3) );
	t.service.viewObserver->viewDidFinish( GameCenterService::VIEW_LEADERBOARD );
	EXPECT_EQ( (std::vector<std::string>{plus + " animated", half}), t.service.rotations );
	EXPECT_FALSE( delegate->showingLeaderboard() );

	t.bed.run( "showAchievements()" );
	t.answerCategories( {} );
	t.service.rotations.clear();
	// Turning there and back while shown gives two animated turns and nothing on closing.
	t.client->setOrientation( gr::Context::OrientationType(1) );
	t.client->setOrientation( gr::Context::OrientationType(3) );
	t.service.viewObserver->viewDidFinish( GameCenterService::VIEW_ACHIEVEMENTS );
	EXPECT_EQ( (std::vector<std::string>{minus + " animated", plus + " animated"}), t.service.rotations );

	// Present, close, present, shut down: every view is let go exactly once.
	t.bed.run( "showAchievements()" );
	t.answerCategories( {} );
	// Two views were closed and the third is still open when the client is destroyed.
	EXPECT_EQ( 3, t.service.viewsPresented );
	t.client.reset();
	EXPECT_EQ( 3, t.service.viewsDismissed );
}

// The client is gone at shutdown while the service lives on: the delegate is no
// longer registered, and answers still under way reach nothing.
TEST( GameCenterTest, ShutdownUnregistersTheDelegateAndDropsAnswersUnderWay )
{
	ClientBed t;
	t.signIn();
	// Leaves a report pending when the client goes.
	t.bed.run( "postHighscore('cat.classic', 10, false)" );
	ASSERT_EQ( 1u, t.service.observers.size() );
	t.client.reset();
	EXPECT_TRUE( t.service.observers.empty() );
	EXPECT_EQ( nullptr, GameCenter::sessionDelegate() );
	t.clearCalls();
	// A report, scores and a sign-out arrive after the client is gone; none may reach the script.
	t.answerReport();
	t.answerScores( {{"A", 1, 10}}, 1, nullptr );
	t.service.changeSignIn( false );
	EXPECT_EQ( "false", t.eval("gameCenter.leaderboards['cat.classic'].posted") );
	EXPECT_EQ( "", t.calls() );
}

// A script error inside a receiver is reported at the completion handler that called it;
// the platform's delivery goes on and so does the rest of the handler.
TEST( GameCenterTest, ScriptErrorsInReceiversAreCaughtAndLogged )
{
	ClientBed t;
	// enableGameCenter becomes nil, so sign-in's prepareGameCenter fails, and the pop-up callback
	// raises an error.
	t.bed.run( "enableGameCenter = nil\nfunction showAchievementPopUp() error('pop-up broke') end" );
	testing::internal::CaptureStderr();
	t.service.changeSignIn( true );
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE( std::string::npos, err.find("GameCenter : prepareGameCenter failed:") ) << err;
	EXPECT_EQ( "hideInit;", t.calls() ) << "the sign-in still closes its indicator";

	t.answerCategories( {{"cat.classic", "Classic"}} );
	lang::Array<Description> descriptions;
	descriptions.add( Description{"ach.first", "First", ""} );
	ScriptedGameService::take( t.service.descriptionLoads )( &descriptions, nullptr );
	t.bed.run( "unlockAchievement('ach.first', '')" );
	testing::internal::CaptureStderr();
	t.answerReport();
	err = testing::internal::GetCapturedStderr();
	EXPECT_NE( std::string::npos, err.find("GameCenter : showAchievementPopUp failed:") ) << err;
	EXPECT_NE( std::string::npos, err.find("pop-up broke") ) << err;
	// The error did not stop the rest of the handler: the achievement is still marked completed.
	EXPECT_EQ( "true", t.eval("gameCenter.achievements['ach.first'].completed") );
}

// Script numbers that no service integer can hold: not-a-number is not reported, and
// values beyond the range stop at its ends instead of converting to garbage.
TEST( GameCenterTest, NumbersBeyondTheServiceRange )
{
	ClientBed t;
	t.signIn();
	t.service.log.clear();
	// Neither not-a-number nor infinity is sent.
	t.client->postHighscore( "cat.classic", NAN );
	t.client->postHighscore( "cat.classic", INFINITY );
	EXPECT_TRUE( t.service.log.empty() ) << joined( t.service.log );
	// Beyond the 64-bit range, the values stop at the largest and smallest int64.
	t.client->postHighscore( "cat.classic", 1e30 );
	t.client->postHighscore( "cat.classic", -1e30 );
	// 0/0 is not-a-number and becomes 0, while 1e20 stops at the largest 32-bit value.
	t.bed.run( "getLeaderboardScoresForRange('cat.classic', 0/0, 1e20)" );
	EXPECT_EQ( "score cat.classic 9223372036854775807;score cat.classic -9223372036854775808;scores cat.classic 0 2147483647;",
		joined(t.service.log) );
}
