#ifndef _GAMELUA_H
#define _GAMELUA_H


#include "FixedStepClock.h"
#include "PhysicsGuard.h"
#include "RollingSound.h"
#include <lua/LuaObject.h>
#include <lua/LuaTable.h>
#include <lua/WebViewLuaInterface.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lang/Mutex.h>
#include <math/float2.h>
#include <pf/LocalNotificationsListener.h>
#include <pf/VideoPlayerObserver.h>
#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>
#include <chrono>
#include <exception>


class b2Shape;
class b2World;

namespace framework {
class App;}

namespace game {
class Resources;
class Sprite;}

namespace gr {
class Context;}

namespace lang {
class Thread;}

namespace lua {
class LuaSandbox;
class LuaState;}

namespace net {
class CancelFlag;}

namespace pf {
class LocalNotifications;
class VideoPlayer;}

class GameApp;
class GameCenter;
class LevelServiceReply;
class MaskedImage;
class Particles;


/**
 * The game object: the one native object the game's scripts talk to. Its table holds
 * every script function of the game, and the main game script runs with that table as
 * its environment, so the script's own functions ("update", the collision handlers,
 * ...) live beside the native ones and native code finds them by name.
 *
 * The class is one, its implementation is spread over files by concern, and this
 * declaration follows them, one block per file (its script functions, then its helpers
 * and members): GameLua.cpp (construction, registration, destruction),
 * GameLua_services.cpp (application control, video, alerts, advertising),
 * GameLua_analytics.cpp, GameLua_files.cpp (script, table and save files),
 * GameLua_levels.cpp, GameLua_download.cpp (level download), GameLua_physics.cpp
 * (objects), GameLua_joints.cpp, GameLua_step.cpp (the frame's simulation step and
 * read-back), GameLua_contacts.cpp (collision filter and block damage),
 * GameLua_drawing.cpp (camera, scene and drawing primitives), GameLua_themes.cpp,
 * GameLua_trajectories.cpp, GameLua_text.cpp (text clipping), GameLua_gamecenter.cpp
 * (game service) and GameLua_notifications.cpp. The accessors only the tests use close
 * the class. The records it keeps (objects, joints, scores, theme layers) are defined in
 * GameLuaRecords.h.
 *
 * Each script function is a member taking lang::String, float and bool arguments by
 * position (or the interpreter, for the few that read the stack themselves).
 */
class GameLua :
	public lua::LuaObject,
	public b2ContactListener,
	public b2ContactFilter,
	public pf::VideoPlayerObserver,
	public pf::LocalNotificationsListener
{
public:
	struct AchievementData;
	struct ScoreData;
	struct Pose;
	struct RenderObjectData;
	struct jointData;
	struct ThemeSpriteData;
	struct ThemeLayerData;

	// --- Construction, registration, destruction (GameLua.cpp) ---

	/**
	 * Builds the complete game object: keys, the script functions, the script-visible
	 * fields, the physics world and the save files. Owns none of the four arguments.
	 */
	GameLua( framework::App* app, game::Resources* resources, lua::LuaState* lua, gr::Context* context );

	/** Runs the scripts' play-time hook, saves the settings and tears everything down. */
	~GameLua() override;

	GameLua( const GameLua& ) = delete;
	GameLua& operator=( const GameLua& ) = delete;

	lua::LuaTable&	keyPressedTable()							{return m_keyPressed;}
	lua::LuaTable&	keyReleasedTable()							{return m_keyReleased;}
	lua::LuaTable&	keyHoldTable()								{return m_keyHold;}
	lua::LuaTable&	cursorTable()								{return m_cursor;}

private:
	void	registerFunctions();
	void	publishFields();
	void	createWorld();
	void	loadSaveFiles();
	void	createServices();
	bool	definesFunction( const char* name ) const;
	void	saveSettingsAfterPlaytime();

	/** Registers a typed method under its script name. */
	template <class M> void	registerMethod( const char* name, M method );

	gr::Context*		m_context;
	framework::App*		m_app;
	game::Resources*	m_resources;

	lua::LuaTable		m_keyPressed;
	lua::LuaTable		m_keyReleased;
	lua::LuaTable		m_keyHold;
	lua::LuaTable		m_cursor;
	lua::LuaTable		m_multitouchSweep;
	lua::LuaTable		m_multitouchZoom;

	lang::Array<unsigned char>	m_saveKey;
	lang::Array<unsigned char>	m_contentKey;

public:
	// --- Application control, video, alerts, advertising (GameLua_services.cpp) ---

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

private:
	/** The application as the game's application object; throws when the application is another kind. */
	GameApp*	gameApp() const;

	bool							m_editing;
	lang::Ptr<pf::VideoPlayer>		m_videoPlayer;
	lua::WebViewLuaInterface		m_webView;

public:
	// --- Analytics events (GameLua_analytics.cpp) ---

	void	logAnalyticsEvent( lang::String name );
	void	logAnalyticsEventWithParam( lang::String name, lang::String key, lang::String value );
	void	logAnalyticsEventWithParams( lang::String name, lang::String tableName );

	// --- Script, table and save files (GameLua_files.cpp) ---

	void	print( lang::String text );
	int		loadLuaFileToObject( lua::LuaState* lua );
	void	saveLuaFile( lang::String fileName, lang::String tableName, bool enciphered );
	void	createDirectory( lang::String path );
	bool	checkDirectory( lang::String path );
	bool	checkForLuaFile( lang::String fileName );
	void	printGlobals();

	/** Runs a table file of the data folder into the named table (or this table when the name is empty). */
	void	loadLuaFile( const lang::String& fileName, const lang::String& tableName );

	/**
	 * Compiles and runs the main game script with this object's table as its environment.
	 * The chunk is named by the path inside the data folder, which keeps error texts short.
	 * A failure is reported and kept for mainScriptFailure; start-up goes on.
	 */
	void	compile( const lang::String& path );

	/** Why the main game script failed to load, naming it; empty when it loaded or was not tried. */
	const lang::String&	mainScriptFailure() const		{return m_mainScriptFailure;}

	/** Reads a save file of the application-data folder into a new table; empty when it cannot be read. */
	lua::LuaTable	loadPersistentFile( const lang::String& fileName );

	/** As above, its text run in the sandbox given, whose time the saves of one start share. */
	lua::LuaTable	loadPersistentFile( const lang::String& fileName, lua::LuaSandbox* sandbox );

private:
	/** The data-folder path of a name from a script; names that lead out of the folder are refused. */
	lang::String	dataFilePath( const lang::String& name ) const;

	/** Moves a save file that could not be loaded out of the way of the next save, and says so. */
	void			keepUnreadableSaveFile( const lang::String& fileName, const lang::String& fullPath, const lang::String& reason );

	/** The analytics events of a table or save text that failed as a script, and of a failed main script. */
	void			reportLoadFailed( const lang::String& fileName, const lang::String& reason );
	void			reportMainScriptFailed( const lang::String& reason );

	/** A name of the data folder's path as scripts and error texts use it: relative to the folder. */
	lang::String	dataRelativeName( const lang::String& path ) const;

	bool				m_scriptsLoaded;
	lang::String		m_mainScriptFailure;

public:
	// --- Levels (GameLua_levels.cpp) ---
	// The level text and the load status are shared with the level download, which
	// writes them on its own thread: every access holds m_downloadLock.

	void	loadLevel( lang::String name );
	void	loadLevelFile( lang::String name, lang::String date );
	void	loadLevelEditor( lang::String name );
	void	saveLevel( lang::String name );

	/** How far "loadLevelFile" got: 0 searching, 1 data folder, 2 application-data copy, 3 downloaded, -1 failed. */
	int					loadStatus();

	/** A copy of the level text that "loadLevel" runs next. */
	lang::Array<char>	levelText();

	/** While a level loads, contacts reach no script. */
	void		setLevelLoading( bool loading )						{m_levelLoading = loading;}

private:
	/**
	 * Stage 1 and 2 of "loadLevelFile": true when the level text was found and checked;
	 * otherwise stage 1 tells why, for the level's author. Their checks run in the one
	 * sandbox given, so that both together take no more time than one.
	 */
	bool			loadLevelFromDataFolder( const lang::String& name, lua::LuaSandbox* sandbox, lang::String* problem );
	bool			loadLevelFromAppData( const lang::String& date, lua::LuaSandbox* sandbox );

	/**
	 * Replaces the level text with text and runs it as a check in the sandbox, under the
	 * lock; its errors name the chunk. The table the check filled is kept for "loadLevel".
	 */
	void			takeCheckedLevelText( const lang::Array<char>& text, int status, const lang::String& chunkName, lua::LuaSandbox* sandbox );

	/** The level of the level text: the checked table when it is kept, else the text run now. Under the lock. */
	lua::LuaTable	levelTableOfText();

	/** Forgets the checked table: the level text changed or was used. Under the lock, on the frame thread. */
	void			dropCheckedLevel();

	/** Fills a level table from objects as the level-editor file holds it. */
	lua::LuaTable	levelTableFromObjects();

	bool				m_levelLoading;
	lang::Mutex			m_downloadLock;
	lang::Array<char>	m_levelText;
	int					m_loadStatus = 0;

	// The table that checking m_levelText on the frame thread filled. The download worker
	// only clears m_checkedLevelKept when it replaces the text: the table belongs to the
	// frame thread's interpreter.
	lua::LuaTable		m_checkedLevel;
	bool				m_checkedLevelKept = false;

public:
	// --- Level download (GameLua_download.cpp) ---
	// One download at a time, on a joinable worker: a new one and the destructor cancel
	// and join the one before. The members below are shared with the worker under
	// m_downloadLock; a cancelled worker writes none of them.

	int		getLoadStatus( lua::LuaState* lua );

	/** Largest level-service reply and level file taken, in bytes. */
	static constexpr int	MAX_REPLY_BYTES = 4 << 10;
	static constexpr int	MAX_LEVEL_BYTES = 1 << 20;

	/** Longest a whole download (reply and level file) may take. */
	static constexpr int	DOWNLOAD_SECONDS = 60;

	/** Shortens the time a download may take, for downloads started afterwards (tests). */
	void	setDownloadTimeLimit( std::chrono::milliseconds limit )	{m_downloadTimeLimit = limit;}

	/** Longest date accepted; it names the level's application-data copy. */
	static constexpr int	MAX_LEVEL_DATE_LENGTH = 32;

	/** Application-data folder of the downloaded levels' copies, apart from the saves so no date can name one. */
	static constexpr const char*	LEVEL_COPY_FOLDER = "levels";

	/** The application-data name of the copy of the level of date. */
	static lang::String	levelCopyName( const lang::String& date );

	/**
	 * The worker: asks the level service at address, fetches, deciphers and checks the
	 * level, keeps the file as the application-data copy copyName when the game's level
	 * check lets the game play it, and sets the load status to 3, or to -1 on any failure.
	 */
	void	loadLevelFileOnline( lang::String address, lang::String copyName );

	/** Cancels the running download, if any, and waits for its thread to end. */
	void	stopLevelDownload();

private:
	typedef std::chrono::steady_clock::time_point	Deadline;

	/** Stage 3 of "loadLevelFile": starts the level download; throws when it cannot. */
	void			startLevelDownload( const lang::String& date );

	lang::String	uidQueryPart();
	lang::Array<unsigned char>	fetch( const lang::String& url, int maxBytes, Deadline deadline );
	static lang::String			textOf( const lang::Array<unsigned char>& bytes );
	lang::String	takeReply( const LevelServiceReply& reply );
	void			readLevelCheckTexts();
	lang::String	downloadedLevelProblem( const lang::Array<char>& text, net::CancelFlag* cancel, Deadline deadline ) const;
	static void		keepLevelCopy( const lang::String& copyName, const lang::Array<unsigned char>& file );
	void			setDownloadOutcome( int status );

	lang::String	m_levelUrl;
	lang::String	m_levelToday;
	lang::String	m_levelErrorMsg;
	lang::String	m_levelUid;
	int				m_levelTimeToNext = -1;
	int				m_levelError = 0;
	std::chrono::milliseconds	m_downloadTimeLimit = std::chrono::seconds( DOWNLOAD_SECONDS );
	lang::Ptr<net::CancelFlag>	m_downloadCancel;
	lang::Ptr<lang::Thread>		m_downloadThread;
	// The game's level check (its block definitions, particle effects and script), read from the data
	// folder on the frame thread before a worker starts; empty when the game has none.
	lang::Array<char>			m_downloadCheckBlocks;
	lang::Array<char>			m_downloadCheckScript;
	lang::Array<char>			m_downloadCheckParticles;

public:
	// --- Physics objects (GameLua_physics.cpp) ---

	void	createBoxLua( lang::String name, lang::String sprite, float x, float y, float width, float height, float density, float friction, float restitution, bool collides, bool isProjectile, float zOrder );
	void	createCircleLua( lang::String name, lang::String sprite, float x, float y, float radius, float density, float friction, float restitution, bool isProjectile, float zOrder );
	void	createPolygonLua( lang::String name, lang::String sprite, float x, float y, float width, float height, float density, float friction, float restitution, bool collides, bool isProjectile, float zOrder );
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
	void	setTexture( lang::String name, lang::String sheet );
	void	setSleeping( lang::String name, bool sleeping );
	void	setObjectParameter( lang::String name, float parameter, float value );
	void	setWorldGravity( float x, float y );
	float	getAngle( lang::String name );
	int		getWorldPoint( lua::LuaState* lua );
	int		getLocalPoint( lua::LuaState* lua );
	void	setMaxTranslation( float translation );

	typedef lang::Hashtable<lang::String, RenderObjectData*, lang::Hash<lang::String> >	ObjectRegistry;

	/** The named object's body; null when no object has the name. */
	b2Body*		getBody( const lang::String& name );

	/** Body builders: the record, the name (unused), position, size, density, friction, restitution. */
	b2Body*		createBox( RenderObjectData* record, lang::String name, float x, float y, float width, float height, float density, float friction, float restitution );
	b2Body*		createPolygon( RenderObjectData* record, lang::String name, float x, float y, float width, float height, float density, float friction, float restitution );
	b2Body*		createCircle( RenderObjectData* record, lang::String name, float x, float y, float radius, float density, float friction, float restitution );

	b2World*	world() const										{return m_world;}

	/**
	 * Level loading: destroys every object and joint, empties the registry and
	 * both joint lists, sets the translation limit back to 2 and the step clock to 0.
	 * The tables in objects.world and objects.joints stay for the scripts.
	 */
	void		clearPhysics();

private:
	enum ObjectKind {OBJECT_BOX, OBJECT_POLYGON, OBJECT_CIRCLE};

	/** The arguments every creation function shares. */
	struct ObjectSpec
	{
		ObjectKind		kind;
		lang::String	name;
		lang::String	spriteName;
		float			x, y, width, height, radius;
		float			density, friction, restitution;
		bool			collides, isProjectile;
		float			zOrder;
	};

	void				createObject( const ObjectSpec& spec );
	lua::LuaTable		newObjectTable( const ObjectSpec& spec, b2Body* body );
	b2Body*				createBody( RenderObjectData* record, float x, float y, float density, const b2Shape& shape, float friction, float restitution );
	void				destroyRecord( RenderObjectData* record );
	void				dropJointsNaming( const lang::String& name );
	void				dropDestroyLinksNaming( const lang::String& name );
	void				requirePossibleObject( const ObjectSpec& spec ) const;
	void				requireUnlockedWorld( const char* action ) const;
	RenderObjectData*	findObject( const lang::String& name );
	RenderObjectData&	requireObject( const lang::String& name );
	void				setTransformOf( RenderObjectData& record, float x, float y, float angle );
	game::Sprite*		findSprite( const lang::String& name ) const;

	b2World*					m_world;
	lua::LuaTable				m_objects;
	bool						m_physicsEnabled;
	ObjectRegistry				m_objectRegistry;
	lang::Array<b2Vec2>			m_vertices;
	float						m_physicsSimulationScale;

public:
	// --- Joints (GameLua_joints.cpp) ---

	int		createJointLua( lua::LuaState* lua );
	int		setJointParameters( lua::LuaState* lua );
	void	checkJointLimits( lang::String name );
	void	destroyJointLua( lang::String name );

private:
	void				createJoint( lua::LuaState* lua, const lua::LuaTable& table );
	jointData*			findJoint( const lang::String& name );
	void				requirePossibleChanges( const jointData& record, const lua::LuaTable& table, const lua::LuaTable& changes ) const;

	lang::Array<jointData>		m_joints;
	lang::Array<jointData>		m_destroyLinks;

public:
	// --- Simulation step and read-back (GameLua_step.cpp) ---

	/** One game frame: screen and touches to the scripts, physics steps, read-back, the scripts' "update". */
	void	update( float dt );

	/** The level's side limits, whole numbers; objects read back beyond them are frozen. */
	void		setLevelLimitsX( int minX, int maxX )				{m_levelLimitMinX = minX; m_levelLimitMaxX = maxX;}

	/**
	 * Whether the physics guard watches the steps (it does unless turned off): a world
	 * it finds out of bounds stops (physics disabled) and the scripts find the reason in
	 * "physicsStopped". Off only to measure what the guard costs.
	 */
	void		setPhysicsGuarded( bool guarded )					{m_physicsGuarded = guarded;}

private:
	void				stepWorld();
	bool				stepGuarded();
	void				applyPendingVelocities();
	void				recordPoses();
	void				interpolate( float dt );
	void				readBack( float* rollingVolumes );
	void				readBackJoints();
	void				playRollingSounds( const float* rollingVolumes );
	void				restartAudio( GameApp* app );
	void				publishScreen();
	void				followZoom( GameApp* app );
	void				publishTouches();

	FixedStepClock				m_stepClock;
	PhysicsGuard				m_physicsGuard;
	bool						m_physicsGuarded = true;
	int							m_interpolationState;
	int							m_rollingClips[ROLLING_SOUND_COUNT];
	int							m_levelLimitMinX;
	int							m_levelLimitMaxX;

public:
	// --- Collision filter, contacts and block damage (GameLua_contacts.cpp) ---

	void	BeginContact( b2Contact* contact ) override;
	void	EndContact( b2Contact* contact ) override;
	void	PreSolve( b2Contact* contact, const b2Manifold* oldManifold ) override;
	bool	ShouldCollide( b2Fixture* fixtureA, b2Fixture* fixtureB ) override;

private:
	void				projectileHitsBlock( RenderObjectData* projectile, RenderObjectData* block, b2Contact* contact );
	void				projectilesMeet( RenderObjectData* a, RenderObjectData* b );
	void				blocksMeet( RenderObjectData* a, RenderObjectData* b );

	/** A script error raised inside a step's callback; raised again once the step is over. */
	std::exception_ptr			m_contactError;

public:
	// --- Camera, scene, particles and drawing primitives (GameLua_drawing.cpp) ---

	void	setBGColor( float red, float green, float blue );
	void	enableSmoothZooming( bool enabled );
	void	setTopLeft( float x, float y );
	void	setMaxWorldScale( float scale );
	void	setWorldScale( float scale );
	void	drawRect( float red, float green, float blue, float alpha, float x1, float y1, float x2, float y2, bool keepState );
	void	drawRectLines( float x1, float y1, float x2, float y2, float unused, float red, float green, float blue, float alpha );
	void	drawTexturedRect( lang::String spriteName, float x1, float y1, float x2, float y2, bool unused );
	int		setRenderState( lua::LuaState* lua );
	void	drawGame();
	void	drawParticles();
	void	clearParticles();
	void	drawLine2D( float x0, float y0, float x1, float y1, float width, float red, float green, float blue, float alpha );
	void	setLevelLimits( float minX, float minY, float maxX, float maxY );

	/** Scene units drawn for one physics unit. */
	static constexpr float	SCENE_UNITS_PER_PHYSICS_UNIT = 20.f;

	/** The background colour word 0x00RRGGBB; 0xFFFFFFFF until a script sets one. */
	int			getBGColor() const									{return m_bgColor;}

	float		cameraLeft() const									{return m_cameraLeft;}
	float		cameraTop() const									{return m_cameraTop;}
	/** Screen pixels per scene unit of the scene drawing. */
	float		sceneWorldScale() const								{return m_sceneWorldScale;}

	/** End of a frame: particles advance while physics runs, and again while "enableMenuParticles" is set. */
	void		advanceParticles( float dt );

private:
	void		createPresentation();
	bool		menuParticlesEnabled();
	void		installDefaultRenderState();
	void		rotatedDraw( RenderObjectData* object, float x, float y );

	int								m_bgColor;
	float							m_cameraLeft = 0.f;
	float							m_cameraTop = 0.f;
	float							m_sceneWorldScale = 1.f;
	float							m_minWorldScale = 0.f;
	lang::Ptr<MaskedImage>			m_maskedImages;
	lang::Ptr<Particles>			m_particles;

public:
	// --- Themes (GameLua_themes.cpp) ---

	void	createThemeSprite( lang::String name, lang::String spriteName, float x, float y, float scaleX, float scaleY, float angle, float velocity, float layer );
	void	removeThemeSprite( lang::String name, float layer );
	void	modifyThemeSprite( lang::String name, float x, float y, float scaleX, float scaleY, float angle, float layer );
	void	updateThemeSprite( float dt );
	void	drawBackground();
	void	drawLayer( float index );
	void	setTheme( lang::String name );
	void	drawForegroundNative();

private:
	ThemeLayerData*	themeLayer( float index );
	ThemeLayerData	readLayer( const lua::LuaTable& row, bool background );
	void		setBGColorFromTheme();
	bool		tileLayer( const ThemeLayerData& layer, double phase, bool keepFraction );
	void		drawThemeSprites( const ThemeLayerData& layer, float horizontalFactor );
	void		drawGroundFill();

	lang::Array<ThemeLayerData>		m_bgLayers;
	lang::Array<ThemeLayerData>		m_fgLayers;
	float							m_themeColor[3] = {0.f, 0.f, 0.f};
	float							m_groundColor[3] = {0.f, 0.f, 0.f};

public:
	// --- Launch trajectories (GameLua_trajectories.cpp) ---

	void	startNewTrajectory();
	void	addToTrajectory( float path, float x, float y );
	void	addPuffToTrajectory( float path, float x, float y );

	/** Number of launch trajectory slots: two shots of three paths. */
	static const int	TRAJECTORY_SLOTS = 6;

	/** Level loading: empties the points and puffs of all six slots; the current group stays. */
	void		clearTrajectories();

private:
	void		drawTrajectories();
	int			trajectorySlot( float path ) const;

	lang::Array<math::float2>		m_trajectoryPoints[TRAJECTORY_SLOTS];
	lang::Array<math::float2>		m_trajectoryPuffs[TRAJECTORY_SLOTS];
	int								m_trajectoryGroup = 0;

public:
	// --- Text clipping (GameLua_text.cpp) ---

	void	clipText( lang::String textSet, lang::String id, float width );

private:
	lua::LuaTable		m_clippedText;

public:
	// --- Game service (GameLua_gamecenter.cpp) ---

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
	void	setAchievements( lang::Array<AchievementData> progress );

	/** Requests of the game object itself, made by the receivers. */
	void	getLeaderboardCategories();
	void	getAchievements();

	/** The client, once a player signed in; null before. */
	GameCenter*	gameCenter() const									{return m_gameCenter;}

private:
	lua::LuaTable	gameCenterTable() const;
	lua::LuaTable	leaderboardsTable() const;
	lua::LuaTable	achievementsTable() const;
	void			giveIcon( lua::LuaTable& entry, const lang::String& identifier );

	/** The client, not owned, set by the first sign-in. */
	GameCenter*			m_gameCenter = nullptr;

public:
	// --- Local notifications (GameLua_notifications.cpp) ---

	bool	addNotificationAfter( lang::String eventName, float seconds, lang::String text );
	bool	removeNotification( lang::String eventName );
	void	removeAllNotifications();
	void	setNotificationCallback( lang::String functionName );

	/** A local notification reached the running game: calls the script function named by "setNotificationCallback". */
	void	notificationReceived( const lang::String& eventName ) override;

private:
	lang::Ptr<pf::LocalNotifications>	m_notifications;
	lang::String						m_notificationCallback;

public:
	// --- Read by the tests only ---

	/** The content key: deciphers scripts, tables and levels. Never changes after construction. */
	const lang::Array<unsigned char>&	contentKey() const		{return m_contentKey;}

	/** The save key: enciphers and deciphers the save files. */
	const lang::Array<unsigned char>&	saveKey() const			{return m_saveKey;}

	/** True once the main game script has been compiled and run. */
	bool	scriptsLoaded() const								{return m_scriptsLoaded;}

	/** True while "loadLevel" runs: contacts then reach no script. */
	bool	levelLoading() const								{return m_levelLoading;}

	/** True from the start of a download until stopLevelDownload; the worker may have ended already. */
	bool	levelDownloadRunning() const;

	ObjectRegistry&						objectRegistry()			{return m_objectRegistry;}
	const lang::Array<jointData>&		joints() const				{return m_joints;}
	const lang::Array<jointData>&		destroyLinks() const		{return m_destroyLinks;}
	float		physicsSimulationScale() const						{return m_physicsSimulationScale;}

	float		minWorldScale() const								{return m_minWorldScale;}

	/** The particle effects; the frame advances them, level loading clears and resets them. */
	Particles*	particles() const									{return m_particles;}
	MaskedImage*	maskedImages() const							{return m_maskedImages;}

	const lang::Array<ThemeLayerData>&	backgroundLayers() const	{return m_bgLayers;}
	const lang::Array<ThemeLayerData>&	foregroundLayers() const	{return m_fgLayers;}

	/** First slot of the current shot: 0 or 3. */
	int			trajectoryGroup() const								{return m_trajectoryGroup;}
	const lang::Array<math::float2>&	trajectoryPoints( int slot ) const	{return m_trajectoryPoints[slot];}
	const lang::Array<math::float2>&	trajectoryPuffs( int slot ) const	{return m_trajectoryPuffs[slot];}
};


#endif // _GAMELUA_H
