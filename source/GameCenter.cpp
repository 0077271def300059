/*
 * Connects the game object to the platform's game service: sign-in, score and achievement reports,
 * loads, and the service's two views. Requests go out through the service, and each result comes
 * back in a completion handler. The handler turns the service's records into the game's own and
 * hands them to a receiver of the game object through tellGame, which reports and drops a script
 * failure. Handlers may run after the client is destroyed, so each holds a copy of the shared
 * alive flag and tells the game nothing once it is false. One static session delegate handles
 * authentication changes, the error policy and the views; each new client replaces it, and the
 * client's destructor frees it.
 */
#include "GameCenter.h"
#include "GameCenterSessionDelegate.h"
#include "GameLua.h"
#include "GameLuaRecords.h"
#include "reportFailure.h"
#include <lang/Debug.h>
#include <lang/Hashtable.h>
#include <lang/Throwable.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <ctype.h>
#include <math.h>
#include <string.h>


// Compared with compareVersions, so "4.10" and "10.0" count as newer and "4.0.9" as older.
const char* const	GameCenter::MINIMUM_SYSTEM_VERSION = "4.1";

// Shared by every client: the newest client's constructor replaces it and the destructor nulls it,
// so a handler that captures no client still reaches the delegate of the client living at that
// moment.
GameCenterSessionDelegate*	GameCenter::sm_sessionDelegate = nullptr;


namespace
{


/** The low 32 bits of a service score, as the game's records keep it. */
int low32( int64_t value )
{
	// Goes through unsigned types so the high bits are dropped rather than the value clamped:
	// 4294967297 (2^32 + 1) becomes 1, and 4294967295 becomes -1.
	return static_cast<int32_t>( static_cast<uint32_t>( static_cast<uint64_t>(value) ) );
}

/** Toward zero, within the service's 64-bit range. */
int64_t toServiceScore( double value )
{
	// The literal rounds to 2^63 as a double, which int64_t cannot hold, so anything at or beyond
	// it clamps instead of being cast: 1e19 gives INT64_MAX.
	const double limit = 9223372036854775807.0;
	if ( value >= limit )
		return INT64_MAX;
	if ( value <= -limit )
		return INT64_MIN;
	// Within range the cast truncates toward zero: -3.7 gives -3 and 12.9 gives 12. Non-finite
	// values never get here from postHighscore.
	return static_cast<int64_t>( value );
}

/** Moves past a run of digits; the run without its leading zeros goes to digits and length. */
void digitRun( const char*& text, const char** digits, int* length )
{
	// Skips a zero only when a digit follows, so "007" leaves "7" and a lone "0" keeps "0". text
	// ends just past the last digit.
	while ( *text == '0' && isdigit(static_cast<unsigned char>(text[1])) )
		++text;
	*digits = text;
	while ( isdigit(static_cast<unsigned char>(*text)) )
		++text;
	*length = static_cast<int>( text - *digits );
}


} // namespace


GameCenter::GameCenter( GameApp* app, GameLua* game, gr::Context* context, GameCenterService* service ) :
	m_app( app ),
	m_game( game ),
	m_context( context ),
	m_service( service ? service : GameCenterService::platform() ),
	m_alive( std::make_shared<bool>(true) )
{
	// A second client replaces the first one's delegate. Deleting that delegate stops its
	// listening and closes any view it holds.
	delete sm_sessionDelegate;
	sm_sessionDelegate = new GameCenterSessionDelegate( m_service );
	// Without the service nothing registers, but the delegate still exists for alerts and views.
	if ( isGameCenterAvailable() )
		sm_sessionDelegate->registerForAuthenticationNotification();
	// Binding also resets the orientation and view-tracking state.
	sm_sessionDelegate->setGameCenter( this );
}

GameCenter::~GameCenter()
{
	*m_alive = false;
	// The service must not notify a delegate that is gone.
	sm_sessionDelegate->removeAuthenticationNotification();
	// Nulled so the sign-in handler, which holds no client, finds no delegate to alert.
	delete sm_sessionDelegate;
	sm_sessionDelegate = nullptr;
}

int GameCenter::compareVersions( const char* a, const char* b )
{
	// Walks both texts together until both end. A text that ends first compares its terminating
	// zero, so "4.1" is older than "4.1.2".
	while ( *a || *b )
	{
		if ( isdigit(static_cast<unsigned char>(*a)) && isdigit(static_cast<unsigned char>(*b)) )
		{
			const char* x;
			const char* y;
			int xLength, yLength;
			// "4.10" against "4.1" reaches the runs "10" and "1"; the lengths 2 and 1 decide,
			// giving 1. Leading zeros are dropped first, so "04" equals "4".
			digitRun( a, &x, &xLength );
			digitRun( b, &y, &yLength );
			// Without leading zeros the longer run is the larger number.
			if ( xLength != yLength )
				return xLength < yLength ? -1 : 1;
			// With equal lengths, the byte order of the digits is their numeric order.
			int order = memcmp( x, y, xLength );
			if ( order != 0 )
				return order < 0 ? -1 : 1;
			continue;
		}
		// Other characters compare as unsigned bytes.
		if ( *a != *b )
			return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
		++a;
		++b;
	}
	return 0;
}

bool GameCenter::isGameCenterAvailable() const
{
	// No local-player class means no service, whatever the version.
	if ( !m_service->hasLocalPlayerClass() )
		return false;
	return compareVersions( m_service->systemVersion().c_str(), MINIMUM_SYSTEM_VERSION ) >= 0;
}

void GameCenter::describeGame()
{
	if ( !m_game )
		return;
	lang::Array<lang::String> categories;
	lang::Array<lang::String> titles;
	lang::Array<GameCenterService::Description> achievements;
	lua::LuaState* lua = m_game->luaState();
	// Restores the Lua stack on every return, which pops the tables pushed below.
	lua::LuaStackRestore restore( lua );
	lua_State* l = lua->handle();
	if ( m_game->isTable("leaderboards") )
	{
		lua::LuaTable table = m_game->getTable( "leaderboards" );
		lua::LuaState::pushTable( l, &table );
		int index = lua_gettop( l );
		lua_pushnil( l );
		// lua_next leaves the key at -2 and the value at -1, and popping only the value keeps the
		// key for the next step. The order of pairs is Lua's own, but titles[i] and categories[i]
		// always come from one pair.
		while ( lua_next(l, index) )
		{
			// Only string keys are read: lua_tostring on a number key would turn it into a string
			// in place and upset lua_next.
			if ( lua_type(l, -2) == LUA_TSTRING && lua_type(l, -1) == LUA_TSTRING )
			{
				titles.add( lua_tostring(l, -2) );
				categories.add( lua_tostring(l, -1) );
			}
			lua_pop( l, 1 );
		}
	}
	if ( m_game->isTable("achievements") )
	{
		lua::LuaTable table = m_game->getTable( "achievements" );
		lua::LuaState::pushTable( l, &table );
		int index = lua_gettop( l );
		lua_pushnil( l );
		while ( lua_next(l, index) )
		{
			if ( lua_type(l, -2) == LUA_TSTRING && lua_type(l, -1) == LUA_TTABLE )
			{
				lua_getfield( l, -1, "id" );
				// Entries without a string id are skipped.
				if ( lua_type(l, -1) == LUA_TSTRING )
					achievements.add( GameCenterService::Description{lua_tostring(l, -1), lua_tostring(l, -3), ""} );
				lua_pop( l, 1 );
			}
			lua_pop( l, 1 );
		}
	}
	// Called even when both tables are missing, then with empty lists.
	m_service->describeGame( categories, titles, achievements );
}

void GameCenter::tellGame( const char* receiver, const std::function<void( GameLua* )>& call )
{
	if ( !m_game )
		return;
	// Only lang::Throwable is caught. The receiver runs before tellGame returns, so callers may
	// pass lambdas that capture locals by reference.
	try
	{
		call( m_game );
	}
	catch ( const lang::Throwable& e )
	{
		reportFailure( lang::String("GameCenter : ") + receiver + " failed", e );
	}
}

void GameCenter::firstInit()
{
	authenticate( false );
}

void GameCenter::init()
{
	authenticate( true );
}

void GameCenter::authenticate( bool show )
{
	// The handler captures only the flag, not the client, so it can still run after the client is
	// gone; it reaches the static delegate instead.
	m_service->authenticate( [show]( const GameCenterService::Error* error )
	{
		if ( !error )
		{
			lang::Debug::printf( "authenticateWithCompletionHandler succeeded!\n" );
			return;
		}
		// The delegate of the client living when the answer came, if any.
		if ( sm_sessionDelegate )
			sm_sessionDelegate->showAlert( *error, show );
		lang::Debug::printf( "authenticateWithCompletionHandler failed!\n" );
	} );
}

void GameCenter::enableGameCenter()
{
	if ( !m_service->isAuthenticated() )
		return;
	// Read now, while signed in, and passed by value into the receiver.
	lang::String id = m_service->playerID();
	lang::String alias = m_service->playerAlias();
	// prepareGameCenter gets the client itself. The loading indicator is hidden after it, even if
	// prepareGameCenter failed.
	tellGame( "prepareGameCenter", [this, id, alias]( GameLua* game )
	{
		game->prepareGameCenter( this, id, alias );
	} );
	tellGame( "hideLoadingInitGameCenter", []( GameLua* game ) {game->hideLoadingInitGameCenter();} );
}

void GameCenter::postHighscore( lang::String category, double value )
{
	if ( !m_service->isAuthenticated() )
		return;
	lang::Debug::printf( "GameCenter : postHighscore: %s, value: %f\n", category.c_str(), value );
	// NaN and the infinities have no 64-bit score, so they are dropped here.
	if ( !isfinite(value) )
	{
		lang::Debug::printf( "Score for %s is not a number; it is not reported.\n", category.c_str() );
		return;
	}
	// The handler keeps its own reference to the flag. The client may already be freed when the
	// handler runs, so it is used only after the flag is checked.
	std::shared_ptr<bool> alive = m_alive;
	m_service->reportScore( category, toServiceScore(value), [this, alive, category]( const GameCenterService::Error* error )
	{
		if ( error )
		{
			lang::Debug::printf( "reportScoreWithCompletionHandler failed for %s!\n", category.c_str() );
			return;
		}
		// Logging needs only captured values, so it happens even after the client is gone.
		lang::Debug::printf( "reportScoreWithCompletionHandler succeeded for %s!\n", category.c_str() );
		if ( *alive )
			tellGame( "highScoresPosted", [category]( GameLua* game ) {game->highScoresPosted( category );} );
	} );
}

void GameCenter::unlockAchievement( lang::String identifier, float percent )
{
	if ( !m_service->isAuthenticated() )
		return;
	lang::Debug::printf( "unlockAchievement: %s\n", identifier.c_str() );
	std::shared_ptr<bool> alive = m_alive;
	m_service->reportAchievement( identifier, percent, [this, alive, identifier]( const GameCenterService::Error* error )
	{
		if ( error )
		{
			lang::Debug::printf( "reportAchievementWithCompletionHandler failed for %s!\n", identifier.c_str() );
			return;
		}
		lang::Debug::printf( "reportAchievementWithCompletionHandler succeeded for %s!\n", identifier.c_str() );
		if ( *alive )
			tellGame( "showAchievementPopUp", [identifier]( GameLua* game ) {game->showAchievementPopUp( identifier );} );
	} );
}

void GameCenter::getLeaderboardScoresForRange( lang::String category, int location, int length )
{
	if ( !m_service->isAuthenticated() )
		return;
	std::shared_ptr<bool> alive = m_alive;
	// Location 1 and length 25 ask for ranks 1 to 25.
	m_service->loadScores( category, location, length,
		[this, alive, category]( const lang::Array<GameCenterService::Score>* scores, int maxRange, const GameCenterService::Score* local, const GameCenterService::Error* error )
	{
		// An empty range or any error tells the game nothing.
		if ( error || !scores || scores->size() == 0 || !*alive )
			return;
		lang::Array<GameLua::ScoreData> list;
		GameLua::ScoreData record;
		for ( int i = 0; i < scores->size(); ++i )
		{
			const GameCenterService::Score& score = (*scores)[i];
			record.playerID = score.playerID;
			record.rank = score.rank;
			// The game keeps 32-bit scores (see low32).
			record.score = low32( score.value );
			list.add( record );
		}
		// With no local score, the game gets rank 0 and score 0.
		int localRank = local ? local->rank : 0;
		int localScore = local ? low32( local->value ) : 0;
		// Capturing by reference works because tellGame runs the receiver before it returns.
		tellGame( "setLeaderboardScores", [&]( GameLua* game )
		{
			game->setLeaderboardScores( list, category, maxRange, localRank, localScore );
		} );
	} );
}

void GameCenter::loadLeaderboardCategories()
{
	if ( !m_service->isAuthenticated() )
		return;
	std::shared_ptr<bool> alive = m_alive;
	m_service->loadCategories( [this, alive]( const lang::Array<lang::String>* identifiers, const lang::Array<lang::String>* titles, const GameCenterService::Error* error )
	{
		if ( error || !identifiers || !titles )
		{
			lang::Debug::printf( "Error in loading leaderboardCategories.\n" );
			return;
		}
		if ( !*alive )
			return;
		GameLua::CategoryMap map;
		// Pairs by index up to the shorter list, so an identifier with no title is left out.
		for ( int i = 0; i < identifiers->size() && i < titles->size(); ++i )
			map.put( (*identifiers)[i], (*titles)[i] );
		tellGame( "setLeaderboardCategories", [&]( GameLua* game ) {game->setLeaderboardCategories( map );} );
	} );
}

void GameCenter::loadAchievementMetaData()
{
	if ( !m_service->isAuthenticated() )
		return;
	std::shared_ptr<bool> alive = m_alive;
	// The error is ignored; only a null list stops the handler, so a list that comes with an error
	// still reaches the game.
	m_service->loadAchievementDescriptions( [this, alive]( const lang::Array<GameCenterService::Description>* descriptions, const GameCenterService::Error* )
	{
		if ( !descriptions || !*alive )
			return;
		lang::Array<GameLua::AchievementData> list;
		GameLua::AchievementData record;
		for ( int i = 0; i < descriptions->size(); ++i )
		{
			const GameCenterService::Description& description = (*descriptions)[i];
			record.identifier = description.identifier;
			record.title = description.title;
			record.achievedText = description.achievedDescription;
			list.add( record );
		}
		tellGame( "setAchievementMetaData", [&]( GameLua* game ) {game->setAchievementMetaData( list );} );
	} );
}

void GameCenter::loadAchievements()
{
	if ( !m_service->isAuthenticated() )
		return;
	std::shared_ptr<bool> alive = m_alive;
	// As with the descriptions, only a null list stops the handler.
	m_service->loadAchievements( [this, alive]( const lang::Array<GameCenterService::Achievement>* achievements, const GameCenterService::Error* )
	{
		if ( !achievements || !*alive )
			return;
		lang::Array<GameLua::AchievementData> list;
		GameLua::AchievementData record;
		for ( int i = 0; i < achievements->size(); ++i )
		{
			const GameCenterService::Achievement& achievement = (*achievements)[i];
			record.identifier = achievement.identifier;
			record.completed = achievement.completed;
			record.hidden = achievement.hidden;
			// Narrowed from the service's double to the game's float.
			record.percentComplete = static_cast<float>( achievement.percentComplete );
			list.add( record );
		}
		tellGame( "setAchievements", [&]( GameLua* game ) {game->setAchievements( list );} );
	} );
}

void GameCenter::showAchievement()
{
	requestCategoriesBeforeView( GameCenterService::VIEW_ACHIEVEMENTS );
}

void GameCenter::showLeaderboards()
{
	requestCategoriesBeforeView( GameCenterService::VIEW_LEADERBOARD );
}

void GameCenter::requestCategoriesBeforeView( GameCenterService::View view )
{
	if ( !m_service->isAuthenticated() )
		return;
	std::shared_ptr<bool> alive = m_alive;
	// The categories are not used: the load only decides, by its error, between alert and view.
	m_service->loadCategories( [this, alive, view]( const lang::Array<lang::String>*, const lang::Array<lang::String>*, const GameCenterService::Error* error )
	{
		if ( !*alive )
			return;
		bool leaderboard = view == GameCenterService::VIEW_LEADERBOARD;
		// The menu animation stops whether or not the view opens.
		tellGame( "stopMainMenuAnimation", [leaderboard]( GameLua* game )
		{
			game->stopMainMenuAnimation( leaderboard ? "leaderboard" : "achievement" );
		} );
		if ( error )
			sm_sessionDelegate->showAlert( *error, true );
		else if ( leaderboard )
			sm_sessionDelegate->showLeaderboard();
		else
			sm_sessionDelegate->showAchievements();
	} );
}

void GameCenter::setOrientation( gr::Context::OrientationType orientation )
{
	// The delegate keeps the orientation and turns a view on screen with it.
	sm_sessionDelegate->setOrientationType( orientation );
}

void GameCenter::drawView( gr::Context* context )
{
	m_service->drawViews( context );
}

// False when no view is drawn into the frame, which is always the case for a service that keeps
// the default.
bool GameCenter::touchView()
{
	return m_service->touchViews();
}
