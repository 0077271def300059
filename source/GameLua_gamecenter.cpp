/*
 * Links the scripts to a game service client. Script calls check the "gameCenter" table before
 * they pass anything to m_gameCenter. Receivers fill that table with "achievements" and
 * "leaderboards" subtables, set their "loading" flags and call script functions. prepareGameCenter
 * comes first: it stores the client, builds the table that leaderboardsTable and achievementsTable
 * read, and asks for categories and achievement data. The answers reach setLeaderboardCategories
 * and setAchievementMetaData, which then ask for score ranges and progress. The top-level content
 * tables "leaderboards" and "achievements" are separate from the subtables inside "gameCenter".
 */
#include "GameLua.h"
#include "GameApp.h"
#include "GameCenter.h"
#include "GameLuaRecords.h"
#include <lang/Debug.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <string.h>


// Game service: the script functions and the receivers of the client. The receivers keep
// "gameCenter" up to date and decide what is sent to the service at all.


namespace
{


/** Script numbers become whole numbers toward zero; values beyond the int range stop at its ends. */
int toInt( float value )
{
	// NaN is the only value not equal to itself, and it becomes 0.
	if ( !(value == value) )
		return 0;
	// 2147483647.0f rounds to 2^31 as a float, so every value from there up stops at the int
	// maximum.
	if ( value >= 2147483647.0f )
		return 2147483647;
	if ( value <= -2147483648.0f )
		return -2147483647 - 1;
	// Cuts toward zero, so -3.7 becomes -3.
	return static_cast<int>( value );
}

// A field that is missing or not a boolean counts as neither true nor false.
bool isTrue( const lua::LuaTable& table, const char* name )
{
	return table.isBoolean( name ) && table.getBoolean( name );
}

bool isFalse( const lua::LuaTable& table, const char* name )
{
	return table.isBoolean( name ) && !table.getBoolean( name );
}

/** Reads the field of the table at the stack index as text when it is a string or a number. */
bool fieldText( lua_State* lua, int index, const char* name, lang::String* text )
{
	// lua_getfield reads the index before it pushes, so -1 names the table. A number field is
	// turned into text only in the pushed copy, so the table itself does not change.
	lua_getfield( lua, index, name );
	int type = lua_type( lua, -1 );
	bool present = type == LUA_TSTRING || type == LUA_TNUMBER;
	if ( present )
	{
		size_t length = 0;
		const char* bytes = lua_tolstring( lua, -1, &length );
		// The length is passed, so text holding zero bytes is copied in full.
		text->assign( bytes, static_cast<int>(length) );
	}
	lua_pop( lua, 1 );
	return present;
}

/** Byte for byte over the whole length of the field's text. */
bool fieldEquals( lua_State* lua, int index, const char* name, const lang::String& expected )
{
	lua_getfield( lua, index, name );
	int type = lua_type( lua, -1 );
	bool equal = false;
	if ( type == LUA_TSTRING || type == LUA_TNUMBER )
	{
		size_t length = 0;
		const char* bytes = lua_tolstring( lua, -1, &length );
		// The lengths must match first, so "ab" does not equal "abc".
		equal = length == static_cast<size_t>( expected.length() ) && memcmp( bytes, expected.c_str(), length ) == 0;
	}
	lua_pop( lua, 1 );
	return equal;
}


} // namespace


// --- Script functions ---

void GameLua::postHighscore( lang::String category, float score, bool skip )
{
	// A post goes out only when the flag is true, the category entry exists with "posted" exactly
	// false, and a client is set. "posted" stays false until highScoresPosted sets it.
	if ( skip || !isTrue(*this, "gameCenterEnabled") || !isTable("gameCenter") )
		return;
	lua::LuaTable gc = getTable( "gameCenter" );
	if ( !gc.isTable("leaderboards") )
		return;
	lua::LuaTable leaderboards = gc.getTable( "leaderboards" );
	if ( !leaderboards.isTable(category) )
		return;
	if ( !isFalse(leaderboards.getTable(category), "posted") || !m_gameCenter )
		return;
	m_gameCenter->postHighscore( category, static_cast<double>(score) );
}

// The second argument is ignored. Only an achievement whose "completed" is exactly false is sent,
// and always at 100 percent.
void GameLua::unlockAchievement( lang::String id, lang::String )
{
	if ( !isTrue(*this, "gameCenterEnabled") || !isTable("gameCenter") )
		return;
	lua::LuaTable gc = getTable( "gameCenter" );
	if ( !gc.isTable("achievements") )
		return;
	lua::LuaTable achievements = gc.getTable( "achievements" );
	if ( !achievements.isTable(id) )
		return;
	if ( !isFalse(achievements.getTable(id), "completed") || !m_gameCenter )
		return;
	m_gameCenter->unlockAchievement( id, 100.0f );
}

void GameLua::initGameCenter()
{
	// Signing in needs no player yet: before the first sign-in the client is the application's.
	GameCenter* client = m_gameCenter;
	GameApp* app = dynamic_cast<GameApp*>( m_app );
	if ( !client && app )
		client = app->gameCenter();
	if ( client )
		client->init();
}

void GameLua::getLeaderboardScoresForPlayers()
{
}

void GameLua::getLeaderboardScoresForRange( lang::String category, float location, float length )
{
	lua::LuaTable leaderboards = leaderboardsTable();
	if ( !leaderboards.isTable(category) )
		return;
	// "loading" is set even without a client, and only setLeaderboardScores clears it.
	leaderboards.getTable( category ).setBoolean( "loading", true );
	if ( m_gameCenter )
		m_gameCenter->getLeaderboardScoresForRange( category, toInt(location), toInt(length) );
}

void GameLua::showLeaderboards()
{
	lang::Debug::printf( "GameLua showLeaderboards \n" );
	if ( m_gameCenter )
		m_gameCenter->showLeaderboards();
}

void GameLua::showAchievements()
{
	lang::Debug::printf( "GameLua showAchievements \n" );
	if ( m_gameCenter )
		m_gameCenter->showAchievement();
}

// --- Receivers ---

void GameLua::prepareGameCenter( GameCenter* client, lang::String playerID, lang::String alias )
{
	// Fresh tables replace any earlier "gameCenter" and all its entries.
	m_gameCenter = client;
	setBoolean( "gameCenterEnabled", true );
	lua::LuaTable gc( luaState() );
	lua::LuaTable achievements( luaState() );
	lua::LuaTable leaderboards( luaState() );
	setTable( "gameCenter", gc );
	gc.setTable( "achievements", achievements );
	gc.setTable( "leaderboards", leaderboards );
	gc.setString( "localPlayerID", playerID );
	gc.setString( "localPlayerAlias", alias );
	// These requests need "gameCenter" in place, because leaderboardsTable and achievementsTable
	// read it.
	getLeaderboardCategories();
	getAchievements();
	call( "enableGameCenter" );
}

void GameLua::hideLoadingInitGameCenter()
{
	call( "hideLoadingInitGameCenter" );
}

void GameLua::removeGameCenter()
{
	// Script calls stop at the "gameCenterEnabled" check. m_gameCenter and the "gameCenter" table
	// stay as they were.
	setBoolean( "gameCenterEnabled", false );
	setNumber( "localPlayerID", 0.0f );
	call( "disableGameCenter" );
}

void GameLua::removeSupport()
{
	setBoolean( "gameCenterEnabled", false );
	// Also marks the service as unsupported, unlike removeGameCenter.
	setBoolean( "gameCenterSupported", false );
	setNumber( "localPlayerID", 0.0f );
	call( "disableGameCenter" );
}

void GameLua::getLeaderboardCategories()
{
	// "loading" is set before the request so the scripts can see that an answer is pending.
	leaderboardsTable().setBoolean( "loading", true );
	if ( m_gameCenter )
		m_gameCenter->loadLeaderboardCategories();
}

void GameLua::getAchievements()
{
	achievementsTable().setBoolean( "loading", true );
	if ( m_gameCenter )
		m_gameCenter->loadAchievementMetaData();
}

void GameLua::setLeaderboardCategories( CategoryMap& categories )
{
	lua::LuaTable leaderboards = leaderboardsTable();
	leaderboards.setBoolean( "loading", false );
	for ( CategoryMap::Iterator it = categories.begin(); it != categories.end(); ++it )
	{
		lua::LuaTable entry( luaState() );
		entry.setString( "title", it->value );
		// "posted" starts false, so postHighscore accepts this category.
		entry.setBoolean( "posted", false );
		leaderboards.setTable( it->key, entry );
		// Asks for one entry starting at rank 1, the top score of each category.
		getLeaderboardScoresForRange( it->key, 1.0f, 1.0f );
	}
}

void GameLua::setLeaderboardScores( lang::Array<ScoreData> scores, lang::String category, int size, int localRank, int localScore )
{
	lua::LuaTable leaderboards = leaderboardsTable();
	if ( !leaderboards.isTable(category) )
		return;
	lua::LuaTable entry = leaderboards.getTable( category );
	// "range" holds the size the client reported.
	entry.setNumber( "range", static_cast<float>(size) );
	entry.setNumber( "localRank", static_cast<float>(localRank) );
	entry.setNumber( "localScore", static_cast<float>(localScore) );
	entry.setBoolean( "loading", false );
	for ( int i = 0; i < scores.size(); ++i )
	{
		const ScoreData& record = scores[i];
		lua::LuaTable score( luaState() );
		score.setString( "playerID", record.playerID );
		score.setString( "alias", record.alias );
		score.setNumber( "rank", static_cast<float>(record.rank) );
		score.setNumber( "score", static_cast<float>(record.score) );
		score.setString( "formattedValue", record.formattedValue );
		score.setString( "category", record.category );
		// Each score is stored under its rank number, so a later reply with the same rank replaces
		// the earlier one.
		entry.setTable( record.rank, score );
	}
	leaderboards.setTable( category, entry );
	// The scripts are only called when they set "safeToRefresh" to true.
	if ( isTrue(gameCenterTable(), "safeToRefresh") )
		call( "setIndicatorPositions" );
}

void GameLua::highScoresPosted( lang::String category )
{
	lua::LuaTable leaderboards = leaderboardsTable();
	if ( !leaderboards.isTable(category) )
		return;
	leaderboards.getTable( category ).setBoolean( "posted", true );
	// From here the top-level content table is read, not the "gameCenter" subtable.
	if ( !isTable("leaderboards") )
		return;

	// The content table names the leaderboards whose top score is shown again after a post.
	bool listed = false;
	{
		lua::LuaState* lua = luaState();
		lua::LuaStackRestore restore( lua );
		lua::LuaTable content = getTable( "leaderboards" );
		lua::LuaState::pushTable( lua->handle(), &content );
		lua_State* l = lua->handle();
		int index = lua_gettop( l );
		lua_pushnil( l );
		// The loop stops at the first string value equal to the category, compared byte by byte.
		while ( !listed && lua_next(l, index) )
		{
			if ( lua_type(l, -2) == LUA_TSTRING && lua_type(l, -1) == LUA_TSTRING )
			{
				size_t length = 0;
				const char* value = lua_tolstring( l, -1, &length );
				listed = length == static_cast<size_t>( category.length() ) && memcmp( value, category.c_str(), length ) == 0;
			}
			// Only the value is popped; lua_next needs the key to find the next pair.
			// LuaStackRestore clears whatever is left when the loop ends early.
			lua_pop( l, 1 );
		}
	}
	if ( listed )
		getLeaderboardScoresForRange( category, 1.0f, 1.0f );
}

void GameLua::showAchievementPopUp( lang::String identifier )
{
	lua::LuaTable achievements = achievementsTable();
	// "showPopUpID" is set even for an unknown identifier; "completed" changes only for an entry
	// that exists.
	achievements.setString( "showPopUpID", identifier );
	if ( achievements.isTable(identifier) )
		achievements.getTable( identifier ).setBoolean( "completed", true );
	call( "showAchievementPopUp" );
}

void GameLua::setAchievementMetaData( lang::Array<AchievementData> descriptions )
{
	lua::LuaTable achievements = achievementsTable();
	for ( int i = 0; i < descriptions.size(); ++i )
	{
		const AchievementData& record = descriptions[i];
		// Each description gets a fresh entry with "completed" false, replacing any earlier entry
		// of that identifier.
		lua::LuaTable entry( luaState() );
		entry.setString( "title", record.title );
		entry.setString( "achievedText", record.achievedText );
		entry.setBoolean( "completed", false );
		achievements.setTable( record.identifier, entry );
		giveIcon( entry, record.identifier );
	}
	if ( m_gameCenter )
		m_gameCenter->loadAchievements();
}

void GameLua::giveIcon( lua::LuaTable& entry, const lang::String& identifier )
{
	lua::LuaState* lua = luaState();
	lua::LuaStackRestore restore( lua );
	lua::LuaTable content = getTable( "achievements" );
	lua::LuaState::pushTable( lua->handle(), &content );
	lua_State* l = lua->handle();
	int index = lua_gettop( l );
	lua_pushnil( l );
	// The first table entry whose "id" matches and that has "icon" text wins, in lua_next order.
	// The early return leaves pairs on the stack, and LuaStackRestore removes them.
	while ( lua_next(l, index) )
	{
		lang::String icon;
		if ( lua_type(l, -2) == LUA_TSTRING && lua_type(l, -1) == LUA_TTABLE &&
			fieldEquals(l, -1, "id", identifier) && fieldText(l, -1, "icon", &icon) )
		{
			entry.setString( "icon", icon );
			return;
		}
		lua_pop( l, 1 );
	}
}

void GameLua::setAchievements( lang::Array<AchievementData> progress )
{
	lua::LuaTable achievements = achievementsTable();
	for ( int i = 0; i < progress.size(); ++i )
	{
		const AchievementData& record = progress[i];
		// Progress for an identifier with no entry is dropped.
		if ( !achievements.isTable(record.identifier) )
			continue;
		lua::LuaTable entry = achievements.getTable( record.identifier );
		entry.setBoolean( "completed", record.completed );
		entry.setBoolean( "hidden", record.hidden );
		entry.setNumber( "percentComplete", record.percentComplete );
	}
	// "loading" is cleared only after every record is applied.
	achievements.setBoolean( "loading", false );
}

lua::LuaTable GameLua::gameCenterTable() const
{
	return getTable( "gameCenter" );
}

lua::LuaTable GameLua::leaderboardsTable() const
{
	// Each call reads the current "gameCenter" table, so it sees the subtables that
	// prepareGameCenter made last.
	return gameCenterTable().getTable( "leaderboards" );
}

lua::LuaTable GameLua::achievementsTable() const
{
	return gameCenterTable().getTable( "achievements" );
}
