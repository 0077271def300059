#ifndef _GAMELUA_H
#define _GAMELUA_H


#include <lua/LuaObject.h>
#include <lua/LuaTable.h>
#include <lua/WebViewLuaInterface.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <pf/LocalNotificationsListener.h>
#include <pf/VideoPlayerObserver.h>
#include <box2d/box2d.h>


namespace framework {
class App;}

namespace game {
class Resources;}

namespace gr {
class Context;}

namespace lua {
class LuaState;}

namespace pf {
class LocalNotifications;
class VideoPlayer;}

class GameApp;
class GameCenter;


/**
 * The game object: the one native object the game's scripts talk to. Its table holds
 * every script function of the game, and the main game script runs with that table as
 * its environment, so the script's own functions ("update", the collision handlers,
 * ...) live beside the native ones and native code finds them by name.
 *
 * The class is one, its implementation is spread over files by concern:
 * GameLua.cpp (construction, registration, destruction), GameLua_physics.cpp (objects,
 * joints, simulation step, contacts), GameLua_files.cpp (script, table and save files),
 * GameLua_levels.cpp (levels), GameLua_download.cpp (level download),
 * GameLua_drawing.cpp (camera, scene and drawing primitives), GameLua_themes.cpp,
 * GameLua_trajectories.cpp, GameLua_text.cpp (text clipping), GameLua_gamecenter.cpp
 * (game service), GameLua_notifications.cpp, GameLua_services.cpp (application
 * control, video, alerts, advertising) and GameLua_analytics.cpp.
 *
 * Each script function is a member taking lang::String, float and bool arguments by
 * position (or the interpreter, for the few that read the stack themselves); a function
 * whose work has not been built yet raises the script error "<name> is not available yet".
 */
class GameLua :
	public lua::LuaObject,
	public b2ContactListener,
	public b2ContactFilter,
	public pf::VideoPlayerObserver,
	public pf::LocalNotificationsListener
{
public:
	/** Size in bytes of each of the two cipher keys. */
	static const int	KEY_SIZE = 32;

	/**
	 * Builds the complete game object: keys, the script functions, the script-visible
	 * fields, the physics world and the save files. Owns none of the four arguments.
	 */
	GameLua( framework::App* app, game::Resources* resources, lua::LuaState* lua, gr::Context* context );

	/** Runs the scripts' play-time hook, saves the settings and tears everything down. */
	~GameLua() override;

	GameLua( const GameLua& ) = delete;
	GameLua& operator=( const GameLua& ) = delete;

	// --- Application control, video, alerts (GameLua_services.cpp) ---

	void	requestExit();
	void	captureMouse( bool capture );
	bool	isMouseCaptured();
	void	setFullScreenMode( bool fullscreen );
	void	setResolution( float width, float height );
	bool	isInFullScreenMode();
	void	setIsMultitouchMouseWheelSimulationEnabled( bool enabled );
	bool	doesMouseClickSetsTouchCount();
	void	setEditing( bool editing );
	void	goToTaskSwitcherLua();
	void	setGameOn( bool on );
	void	showAlertBox( lang::String title, lang::String text );
	void	playVideo( lang::String fileName );
	void	showAdvertisement();
	void	hideAdvertisement();
	void	showVideoAdvertisement();
	void	requestVideoAd( lang::String id );
	void	requestAndShowVideo( lang::String id );
	void	requestAd( lang::String id );
	void	enableiAds();
	void	disableiAds();
	void	requestInterstitial();
	void	showInterstitial();

	/** Tells the scripts that the game paused or resumed, once the main script has loaded. */
	void	activate( bool active );

	/** Runs the scripts' "createStartUpAssets" and sets the clip-count limits of the audio tracks. */
	void	createAssets();

	/** End of a full-screen video: frames and sound resume. */
	void	videoPlayEnded() override;

	/** Closes the game service's loading indicator of the kind ("leaderboard" or "achievement"). */
	void	stopMainMenuAnimation( lang::String kind );

	// --- Analytics events (GameLua_analytics.cpp) ---

	void	logAnalyticsEvent( lang::String name );
	void	logAnalyticsEventWithParam( lang::String name, lang::String key, lang::String value );
	void	logAnalyticsEventWithParams( lang::String name, lang::String tableName );

	// --- Script, table and save files (GameLua_files.cpp) ---

	void	print( lang::String text );
	int		loadLuaFileToObject( lua::LuaState* lua );
	void	saveLuaFile( lang::String fileName, lang::String tableName, bool appData );
	void	createDirectory( lang::String path );
	bool	checkDirectory( lang::String path );
	bool	checkForLuaFile( lang::String fileName );
	void	printGlobals();

	/** Runs a table file of the data folder into the named table (or this table when the name is empty). */
	void	loadLuaFile( const lang::String& fileName, const lang::String& tableName );

	/** Compiles and runs the main game script with this object's table as its environment. */
	void	compile( const lang::String& path );

	/** Reads a save file of the application-data folder into a new table; empty when it cannot be read. */
	lua::LuaTable	loadPersistentFile( const lang::String& fileName );

	// --- Levels and level download (GameLua_levels.cpp, GameLua_download.cpp) ---

	void	loadLevel( lang::String name );
	void	loadLevelFile( lang::String name, lang::String folder );
	void	loadLevelEditor( lang::String name );
	void	saveLevel( lang::String name );
	int		getLoadStatus( lua::LuaState* lua );

	// --- Physics objects, joints, simulation and contacts (GameLua_physics.cpp) ---

	void	createBoxLua( lang::String name, lang::String type, float x, float y, float width, float height, float angle, float density, float friction, bool isStatic, bool isSensor, float restitution );
	void	createCircleLua( lang::String name, lang::String type, float x, float y, float radius, float angle, float density, float friction, bool isStatic, float restitution );
	void	createPolygonLua( lang::String name, lang::String type, float x, float y, float width, float height, float angle, float density, float friction, bool isStatic, bool isSensor, float restitution );
	int		createJointLua( lua::LuaState* lua );
	int		setJointParameters( lua::LuaState* lua );
	void	checkJointLimits( lang::String name );
	void	destroyJointLua( lang::String name );
	void	clearVertices();
	void	addVertex( float x, float y );
	void	applyImpulse( lang::String name, float ix, float iy, float px, float py );
	void	applyForce( lang::String name, float fx, float fy, float px, float py );
	void	setPosition( lang::String name, float x, float y );
	void	setRotation( lang::String name, float angle );
	void	setVelocity( lang::String name, float vx, float vy );
	void	setAngularVelocity( lang::String name, float velocity );
	void	setPhysicsSimulationScale( float scale );
	void	setPhysicsEnabled( bool enabled );
	bool	isPhysicsEnabled();
	void	removeObject( lang::String name );
	void	setSprite( lang::String name, lang::String sprite );
	void	setMaterial( lang::String name, lang::String material );
	void	setTexture( lang::String name, lang::String texture );
	void	setSleeping( lang::String name, bool sleeping );
	void	setObjectParameter( lang::String name, float parameter, float value );
	void	setWorldGravity( float x, float y );
	float	getAngle( lang::String name );
	int		getWorldPoint( lua::LuaState* lua );
	int		getLocalPoint( lua::LuaState* lua );
	void	setMaxTranslation( float translation );

	/** One game frame: screen and touches to the scripts, physics steps, read-back, the scripts' "update". */
	void	update( float dt );

	void	BeginContact( b2Contact* contact ) override;
	void	EndContact( b2Contact* contact ) override;
	void	PreSolve( b2Contact* contact, const b2Manifold* oldManifold ) override;
	bool	ShouldCollide( b2Fixture* fixtureA, b2Fixture* fixtureB ) override;

	// --- Camera, scene and drawing primitives (GameLua_drawing.cpp) ---

	void	setBGColor( float red, float green, float blue );
	void	enableSmoothZooming( bool enabled );
	void	setTopLeft( float x, float y );
	void	setMaxWorldScale( float scale );
	void	setWorldScale( float scale );
	void	drawRect( float x, float y, float width, float height, float red, float green, float blue, float alpha, bool screenSpace );
	void	drawRectLines( float x, float y, float width, float height, float red, float green, float blue, float alpha, float lineWidth );
	void	drawTexturedRect( lang::String image, float x, float y, float width, float height, bool screenSpace );
	int		setRenderState( lua::LuaState* lua );
	void	drawGame();
	void	drawParticles();
	void	clearParticles();
	void	drawLine2D( float x0, float y0, float x1, float y1, float red, float green, float blue, float alpha, float width );
	void	setLevelLimits( float minX, float maxX, float minY, float maxY );

	/** The background colour word 0x00RRGGBB; 0xFFFFFFFF until a script sets one. */
	int		getBGColor() const									{return m_bgColor;}

	// --- Themes (GameLua_themes.cpp) ---

	void	createThemeSprite( lang::String name, lang::String sprite, float x, float y, float layer, float speedX, float speedY, float scale, float alpha );
	void	removeThemeSprite( lang::String name, float layer );
	void	modifyThemeSprite( lang::String name, float x, float y, float speedX, float speedY, float scale, float alpha );
	void	updateThemeSprite( float dt );
	void	drawBackground();
	void	drawLayer( float layer );
	void	setTheme( lang::String name );
	void	drawForegroundNative();

	// --- Launch trajectories (GameLua_trajectories.cpp) ---

	void	startNewTrajectory();
	void	addToTrajectory( float x, float y, float size );
	void	addPuffToTrajectory( float x, float y, float size );

	// --- Text clipping (GameLua_text.cpp) ---

	void	clipText( lang::String textSet, lang::String id, float width );

	// --- Game service (GameLua_gamecenter.cpp) ---

	/** One achievement from the game service: a description or the player's progress. */
	struct AchievementData
	{
		lang::String	identifier;
		lang::String	title;
		lang::String	achievedText;
		bool			completed = false;
		bool			hidden = false;
		float			percentComplete = 0.0f;
	};

	/** One score of a leaderboard range; the service fills player, rank and score only. */
	struct ScoreData
	{
		lang::String	playerID;
		lang::String	alias;
		int				rank = 0;
		int				score = 0;
		lang::String	formattedValue;
		lang::String	category;
	};

	/** Leaderboard category identifier to its title. */
	typedef lang::Hashtable<lang::String, lang::String, lang::Hash<lang::String> >	CategoryMap;

	void	postHighscore( lang::String category, float score, bool skip );
	void	unlockAchievement( lang::String id, lang::String unused );
	void	initGameCenter();
	void	getLeaderboardScoresForPlayers();
	void	getLeaderboardScoresForRange( lang::String category, float location, float length );
	void	showLeaderboards();
	void	showAchievements();

	// Receivers of the game-service client.
	void	prepareGameCenter( GameCenter* client, lang::String playerID, lang::String alias );
	void	hideLoadingInitGameCenter();
	void	removeGameCenter();
	void	removeSupport();
	void	setLeaderboardCategories( CategoryMap& categories );
	void	setLeaderboardScores( lang::Array<ScoreData> scores, lang::String category, int size, int localRank, int localScore );
	void	highScoresPosted( lang::String category );
	void	showAchievementPopUp( lang::String identifier );
	void	setAchievementMetaData( lang::Array<AchievementData> descriptions );
	void	setAchievements( lang::Array<AchievementData> achievements );

	/** Requests of the game object itself, made by the receivers. */
	void	getLeaderboardCategories();
	void	getAchievements();

	/** The client, once a player signed in; null before. */
	GameCenter*	gameCenter() const									{return m_gameCenter;}

	// --- Local notifications (GameLua_notifications.cpp) ---

	bool	addNotificationAfter( lang::String eventName, float seconds, lang::String text );
	bool	removeNotification( lang::String eventName );
	void	removeAllNotifications();
	void	setNotificationCallback( lang::String functionName );

	/** A local notification reached the running game: calls the script function named by "setNotificationCallback". */
	void	notificationReceived( const lang::String& eventName ) override;

	// --- Shared state ---

	/** The content key: deciphers scripts, tables and levels. Never changes after construction. */
	const lang::Array<unsigned char>&	contentKey() const		{return m_contentKey;}

	/** The save key: enciphers and deciphers the save files. */
	const lang::Array<unsigned char>&	saveKey() const			{return m_saveKey;}

	/** True once the main game script has been compiled and run. */
	bool	scriptsLoaded() const								{return m_scriptsLoaded;}

	lua::LuaTable&	keyPressedTable()							{return m_keyPressed;}
	lua::LuaTable&	keyReleasedTable()							{return m_keyReleased;}
	lua::LuaTable&	keyHoldTable()								{return m_keyHold;}
	lua::LuaTable&	cursorTable()								{return m_cursor;}

private:
	// Construction steps.
	void	registerFunctions();
	void	publishFields();
	void	createWorld();
	void	loadSaveFiles();
	void	createServices();
	void	saveSettingsAfterPlaytime();

	/** Registers a typed method under its script name. */
	template <class M> void	registerMethod( const char* name, M method );

	/** Raises the script error for a script function whose work is not there yet. */
	[[noreturn]] static void	notAvailableYet( const char* name );

	/** The application as the game's application object; null when the application is another kind. */
	GameApp*	gameApp() const;

	gr::Context*		m_context;
	framework::App*		m_app;
	game::Resources*	m_resources;

	lua::LuaTable		m_keyPressed;
	lua::LuaTable		m_keyReleased;
	lua::LuaTable		m_keyHold;
	lua::LuaTable		m_cursor;
	lua::LuaTable		m_multitouchSweep;
	lua::LuaTable		m_multitouchZoom;

	int					m_bgColor;

	b2World*			m_world;

	lua::LuaTable		m_objects;
	lua::LuaTable		m_clippedText;

	bool				m_physicsEnabled;
	bool				m_levelLoading;
	bool				m_editing;
	bool				m_scriptsLoaded;

	lang::Array<unsigned char>	m_saveKey;
	lang::Array<unsigned char>	m_contentKey;

	// Game service: the client, not owned, set by the first sign-in.
	GameCenter*			m_gameCenter = nullptr;

	lua::LuaTable	gameCenterTable() const;
	lua::LuaTable	leaderboardsTable() const;
	lua::LuaTable	achievementsTable() const;
	void			giveIcon( lua::LuaTable& entry, const lang::String& identifier );

	lang::Ptr<pf::LocalNotifications>	m_notifications;
	lang::String		m_notificationCallback;
	lang::Ptr<pf::VideoPlayer>			m_videoPlayer;
	lua::WebViewLuaInterface			m_webView;
};


#endif // _GAMELUA_H
