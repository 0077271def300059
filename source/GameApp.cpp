#include "GameApp.h"
#include "GameAnalytics.h"
#include "GameCenter.h"
#include "GameKeys.h"
#include "GameLua.h"
#include "GameRatingPrompt.h"
#include <framework/GameHooks.h>
#include <framework/OSInterface.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <io/FileBundle.h>
#include <io/std/FileInputStream.h>
#include <lang/Debug.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <pf/Accelerometer.h>
#include <pf/OrientationObserver.h>
#include <io/FileNotFoundException.h>
#include <io/IOException.h>
#include <stdio.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <sys/stat.h>
#include <float.h>
#include <math.h>


lang::String	GameApp::s_datapath;
lang::String	GameApp::s_imagePath;
lang::String	GameApp::s_fontPath;
lang::String	GameApp::s_audioPath;
lang::String	GameApp::s_localizationPath;
lang::String	GameApp::s_levelPath;
lang::String	GameApp::s_scriptPath;
lang::String	GameApp::s_deviceModel;
lang::String	GameApp::s_keyFile;

const float		GameApp::VOLUME_STEP = 0.1f;


namespace
{


const float MIN_WORLD_SCALE = 0.01f;
const float MAX_WORLD_SCALE = 100.0f;
const float FLIP_THRESHOLD = 0.75f;

// Keys published to the scripts every frame, in this order.
const framework::App::KeyType FRAME_KEYS[] =
{
	framework::App::KEY_LBUTTON,
	framework::App::KEY_BACK,
	framework::App::KEY_MENU,
	framework::App::KEY_VOLUME_UP,
	framework::App::KEY_VOLUME_DOWN,
};

// The state of a two-finger pinch; there is one application object per process.
bool	zooming = false;
float	initialDistance = 0.0f;
float	initialScale = 0.0f;

float clamp( float value, float low, float high )
{
	return value < low ? low : ( value > high ? high : value );
}

float distance( const framework::TouchEvent& a, const framework::TouchEvent& b )
{
	float dx = float( a.x ) - float( b.x );
	float dy = float( a.y ) - float( b.y );
	return sqrtf( dx * dx + dy * dy );
}

// The shell keeps the game's first frame back, so the second is the first on the screen;
// a question asked before then would come over an empty window.
const int FRAMES_BEFORE_QUESTIONS = 2;

/** The text table of the game's texts. */
const char* const TEXTS = "TEXTS_BASIC";

/** The game's text of the id in the language it shows; the English text when the game has none. */
lang::String gameText( game::Resources* resources, const char* id, const char* english )
{
	try
	{
		lang::String text = resources->getString( TEXTS, id );
		if ( text != id )
			return text;
	}
	catch ( const lang::Exception& e )
	{
		lang::Debug::printf( "Text %s: %s\n", id, e.getMessage().format().c_str() );
	}
	return english;
}


} // namespace


void framework::configure( framework::App::Configuration& config, framework::OSInterface& )
{
	config.name = "Block Breaker";
	config.orientation = 3;
	config.fullscreen = true;
	GameApp::s_datapath = "data_ipad";
	GameApp::s_imagePath = "images";
	GameApp::s_fontPath = "fonts";
	GameApp::s_audioPath = "audio";
	GameApp::s_localizationPath = "localization";
	GameApp::s_levelPath = "levels";
	GameApp::s_scriptPath = "scripts";
	GameApp::s_deviceModel = "ipad";
	GameApp::s_keyFile = "gamekeys.bin";
}

framework::App* framework::init( framework::OSInterface* os, gr::Context* context )
{
	return new GameApp( context, os );
}


GameApp::GameApp( gr::Context* context, framework::OSInterface* os ) :
	framework::App( os ),
	m_worldScale( 1.0f ),
	m_maxWorldScale( MAX_WORLD_SCALE ),
	m_smoothZooming( false ),
	m_zoomReferenceScale( 1.0f ),
	m_audioActive( false ),
	m_multitouchWheelSimulation( false ),
	m_zoomFrom( 0.0f ),
	m_zoomTo( 0.0f ),
	m_zoomTime( -1.0f ),
	m_zoomDuration( -1.0f ),
	m_wheelGuardCount( 0 ),
	m_os( os )
{
	zooming = false;
	initialDistance = 0.0f;
	initialScale = 0.0f;
	for ( int i = 0; i < KEY_COUNT; ++i )
		m_keyPressedLatch[i] = m_keyReleasedLatch[i] = false;

	m_lua = new lua::LuaState;
	m_accelerometer = new pf::Accelerometer;
	m_resources = new game::LuaResources( m_lua, context );
	setDataPath( s_datapath );
	requireDataFolder();
	context->setShaderPath( path("shaders/") );
	m_resources->setPath( path("") );
	openBundle();
	try
	{
		startGame( context );
	}
	catch ( ... )
	{
		// The destructor does not run for a failed start: no stream may go on
		// looking into the index released with this object.
		forgetBundle();
		throw;
	}

	m_smoothZooming = true;
	m_zoomTime = -1.0f;
	m_zoomDuration = -1.0f;
}

GameApp::~GameApp()
{
	GameAnalytics::endSession();
	delete m_gameCenter;
	m_gameCenter = nullptr;
	m_resources = nullptr;
	m_accelerometer = nullptr;
	m_game = nullptr;
	m_lua = nullptr;
	forgetBundle();
	m_bundle = nullptr;
}

void GameApp::startGame( gr::Context* context )
{
	GameKeys::setKeyFile( path(s_keyFile) );
	m_game = new GameLua( this, m_resources->getResources(), m_lua, context );
	publishPaths();
	// a main script that cannot even be read ends the start before the tables beside it
	// are tried, whose failures would only bury the reason in the output
	const lang::String mainScript = readableMainScript();
	loadContentTables();
	m_game->compile( mainScript );
	forgetFolderNames();

	try
	{
		clearKeyTables();
		m_game->createAssets();
		m_resources->getResources()->loadLocale( TEXTS, "en_EN" );
		m_resources->getResources()->useLocale( "en_EN" );
		setStartVolume();
		startServices();
		startGameService( context );
	}
	catch ( const lang::Exception& )
	{
		// Start-up goes on after a main script that failed, and then stops at the first
		// function the script did not define: the script's own failure is the reason, told
		// alone (what then failed says only that a function was missing).
		const lang::String cause = m_game->mainScriptFailure();
		if ( cause.length() == 0 )
			throw;
		lang::throwError( lang::Exception(lang::Format("{0}", cause)) );
	}
	if ( m_game->mainScriptFailure().length() > 0 )
		fprintf( stderr, "%s\n", m_game->mainScriptFailure().c_str() );
}

void GameApp::forgetBundle()
{
	// Streams must not consult an index that is gone.
	if ( m_bundle && io::FileInputStream::sm_fileBundle == m_bundle.ptr() )
		io::FileInputStream::sm_fileBundle = nullptr;
}

void GameApp::requireDataFolder()
{
	// Without its data the game cannot run at all: say so instead of failing later
	// on the first file it misses.
	lang::String folder = path( "" );
	struct stat info;
	if ( stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) )
		lang::throwError( io::FileNotFoundException(lang::Format("Game data folder {0} not found", folder)) );
}

void GameApp::openBundle()
{
	const lang::String indexPath = path( "bundleIndex.idx" );
	try
	{
		m_bundle = new io::FileBundle;
		m_bundle->parseIndex( indexPath, path("") );
		io::FileInputStream::sm_fileBundle = m_bundle;
	}
	catch ( const lang::Throwable& e )
	{
		lang::Debug::printf( "Can't find bundle, using files directly...\n" );
		// Without an index the files lie in the folder itself; an index that is there
		// but cannot be used is a damaged data folder, whose files will be missed later.
		struct stat info;
		if ( stat(indexPath.c_str(), &info) == 0 )
		{
			m_bundleProblem = e.getMessage().format();
			fprintf( stderr, "The bundle index %s cannot be used (%s); the data files are looked for in the folder itself\n",
				indexPath.c_str(), m_bundleProblem.c_str() );
		}
	}
}

void GameApp::publishPaths()
{
	m_game->setString( "imagePath", s_imagePath );
	m_game->setString( "fontPath", s_fontPath );
	m_game->setString( "audioPath", s_audioPath );
	m_game->setString( "localizationPath", s_localizationPath );
	m_game->setString( "levelPath", s_levelPath );
	m_game->setString( "scriptPath", s_scriptPath );
	m_game->setString( "deviceModel", s_deviceModel );
	m_game->setBoolean( "isLiteVersion", s_liteVersion );
	m_game->setBoolean( "isBetaVersion", s_betaVersion );
	m_game->setBoolean( "isHDVersion", s_isHDVersion );
}

void GameApp::loadContentTables()
{
	lang::String deviceFolder = s_scriptPath + "/" + s_deviceModel;
	m_game->loadLuaFile( s_scriptPath + "/starLimits.lua", "starTable" );
	m_game->loadLuaFile( s_scriptPath + "/particles.lua", "particleTable" );
	m_game->loadLuaFile( deviceFolder + "/leaderboards.lua", "leaderboards" );
	m_game->loadLuaFile( deviceFolder + "/achievements.lua", "" );
	m_game->loadLuaFile( s_scriptPath + "/loadlist.lua", "" );
}

lang::String GameApp::readableMainScript()
{
	const lang::String mainScript = framework::App::get()->path( s_scriptPath + "/gamelogic.lua" );
	requireReadable( mainScript, "main script" );
	return mainScript;
}

void GameApp::requireReadable( const lang::String& file, const char* what )
{
	// Without it the game would stop later at the first script function it lacks;
	// say what is missing, and why, instead.
	try
	{
		io::FileInputStream in( file );
	}
	catch ( const io::IOException& e )
	{
		lang::String cause = e.getMessage().format();
		if ( io::FileInputStream::sm_fileBundle == m_bundle.ptr() && m_bundle->containsFile(file) )
			cause = lang::Format( "its bundle file {0} cannot be opened", m_bundle->getBundle(file) ).format();
		else if ( m_bundleProblem.length() > 0 )
			cause = lang::Format( "the bundle index was not used: {0}", m_bundleProblem ).format();
		lang::throwError( io::IOException(lang::Format("The game's {0} {1} cannot be read: {2}", what, file, cause)) );
	}
}

void GameApp::forgetFolderNames()
{
	s_datapath = "";
	s_imagePath = "";
	s_fontPath = "";
	s_audioPath = "";
	s_localizationPath = "";
	s_levelPath = "";
	s_scriptPath = "";
	s_deviceModel = "";
	s_keyFile = "";
}

void GameApp::clearKeyTables()
{
	for ( int i = 0; i < KEY_COUNT; ++i )
		m_keyPressedLatch[i] = m_keyReleasedLatch[i] = false;
	for ( int code = 0; code < KEY_COUNT; ++code )
	{
		const char* name = toString( KeyType(code) );
		m_game->keyPressedTable().setBoolean( name, false );
		m_game->keyReleasedTable().setBoolean( name, false );
		m_game->keyHoldTable().setBoolean( name, false );
	}
}

void GameApp::setStartVolume()
{
	float volume = 1.0f;
	if ( m_game->isTable("settings") )
	{
		lua::LuaTable settings = m_game->getTable( "settings" );
		if ( settings.isNumber("volume") )
			volume = settings.getNumber( "volume" );
	}
	m_resources->getResources()->setMasterVolume( volume );
}

void GameApp::startServices()
{
	m_accelerometer->start();
	GameRatingPrompt::appStarted();
	GameAnalytics::startSession( GameKeys::analyticsKey().c_str() );
}

void GameApp::startGameService( gr::Context* context )
{
	m_gameCenter = new GameCenter( this, m_game, context );
	if ( !m_gameCenter->isGameCenterAvailable() )
	{
		lang::Debug::printf( "GameCenter support not available.\n" );
		m_game->setBoolean( "gameCenterSupported", false );
		return;
	}
	m_game->setBoolean( "gameCenterSupported", true );
	m_gameCenter->describeGame();
	m_gameCenter->firstInit();
}

void GameApp::update( float dt, gr::Context* context, int )
{
	const lang::Array<framework::TouchEvent>& touches = this->touches();
	stepSmoothZoom( dt );
	pinchZoom( touches );
	takeTouchForGameServiceView();
	publishKeys();
	stepVolume( "VOLUME_UP", "ADD", VOLUME_STEP );
	stepVolume( "VOLUME_DOWN", "SUBTRACT", -VOLUME_STEP );
	followDevice( context );
	switchResolution( context );
	askQuestionsWhenShown();
	runFrame( dt, context );
}

void GameApp::askQuestionsWhenShown()
{
	if ( m_framesBegun < FRAMES_BEFORE_QUESTIONS )
	{
		++m_framesBegun;
		return;
	}
	// every frame passes here: the texts are looked up only for a question to ask
	if ( !GameRatingPrompt::questionDue() )
		return;
	game::Resources* resources = m_resources->getResources();
	GameRatingPrompt::askWhenDue( gameText(resources, "RATE_TITLE", "Rate this game"),
		gameText(resources, "RATE_QUESTION", "If you enjoy playing, would you take a moment to rate it?") );
}

void GameApp::takeTouchForGameServiceView()
{
	// A touch that closes the service's view is not the game's.
	if ( m_gameCenter && m_keyPressedLatch[KEY_LBUTTON] && m_gameCenter->touchView() )
		m_keyPressedLatch[KEY_LBUTTON] = false;
}

void GameApp::stepSmoothZoom( float dt )
{
	if ( !m_smoothZooming || !(m_zoomTime > -1.0f) )
		return;
	m_zoomTime += dt;
	float p = m_zoomTime / m_zoomDuration;
	float eased = ( p - 1.0f ) * ( p - 1.0f ) * ( p - 1.0f ) + 1.0f;
	m_worldScale = m_zoomFrom + eased * ( m_zoomTo - m_zoomFrom );
	if ( m_zoomTime > m_zoomDuration )
	{
		m_worldScale = m_zoomTo;
		m_zoomTime = -1.0f;
	}
	m_worldScale = clamp( m_worldScale, MIN_WORLD_SCALE, MAX_WORLD_SCALE );
}

void GameApp::pinchZoom( const lang::Array<framework::TouchEvent>& touches )
{
	if ( touches.size() != 2 )
	{
		zooming = false;
		return;
	}
	if ( !zooming )
	{
		zooming = true;
		initialDistance = distance( touches[0], touches[1] );
		initialScale = m_worldScale;
	}
	// A pinch that starts with both fingers on one point has no scale to follow.
	if ( initialDistance > FLT_MIN && initialDistance < FLT_MAX )
		m_worldScale = initialScale * ( distance(touches[0], touches[1]) / initialDistance );
}

void GameApp::publishKeys()
{
	for ( KeyType key : FRAME_KEYS )
	{
		const char* name = toString( key );
		m_game->keyPressedTable().setBoolean( name, m_keyPressedLatch[key] );
		m_game->keyReleasedTable().setBoolean( name, m_keyReleasedLatch[key] );
		m_game->keyHoldTable().setBoolean( name, isKeyDown(key) );
		m_keyPressedLatch[key] = false;
		m_keyReleasedLatch[key] = false;
	}
}

void GameApp::stepVolume( const char* key, const char* altKey, float step )
{
	lua::LuaTable& pressed = m_game->keyPressedTable();
	if ( !pressed.getBoolean(key) && !pressed.getBoolean(altKey) )
		return;

	// Without an audio output the master volume reads 0: the step then starts from
	// the player's saved volume, so a press does not throw that away.
	bool settingsTable = m_game->isTable( "settings" );
	float volume = 1.0f;
	if ( hasAudioOutput() )
		volume = m_resources->getMasterVolume();
	else if ( settingsTable )
	{
		lua::LuaTable settings = m_game->getTable( "settings" );
		if ( settings.isNumber("volume") )
			volume = settings.getNumber( "volume" );
	}
	volume = clamp( volume + step, 0.0f, 1.0f );
	m_resources->setMasterVolume( volume );
	// Scripts may replace "settings" by something else; the frame goes on without saving the volume then.
	if ( settingsTable )
		m_game->getTable( "settings" ).setNumber( "volume", volume );
}

void GameApp::followDevice( gr::Context* context )
{
	float y = m_accelerometer->getDataFiltered().y;
	if ( context->orientation() == 1 )
	{
		if ( y > FLIP_THRESHOLD )
			turnTo( 3 );
	}
	else if ( y <= -FLIP_THRESHOLD )
	{
		turnTo( 1 );
	}
}

void GameApp::turnTo( int orientation )
{
	m_os->setOrientation( gr::Context::OrientationType(orientation) );
	if ( m_gameCenter )
		m_gameCenter->setOrientation( gr::Context::OrientationType(orientation) );
	gCurrentOrientation = orientation;
	if ( gOrientationObserver )
		gOrientationObserver->onOrientationChanged( orientation );
}

void GameApp::switchResolution( gr::Context* context )
{
	if ( !m_game )
		return;
	if ( !m_game->isString("deviceModel") || m_game->getString("deviceModel") != "iphone4" )
		return;
	if ( !m_game->isBoolean("changeResolution") || !m_game->getBoolean("changeResolution") )
		return;
	if ( m_game->isString("wantedResolution") && m_game->getString("wantedResolution") == "FULL" )
	{
		m_os->setResolution( context->nativeWidth(), context->nativeHeight() );
		lang::Debug::printf( "Retina resolution\n" );
	}
	else
	{
		m_os->setResolution( context->nativeWidth() / 2, context->nativeHeight() / 2 );
		lang::Debug::printf( "Half resolution\n" );
	}
	m_game->setBoolean( "changeResolution", false );
}

void GameApp::runFrame( float dt, gr::Context* context )
{
	{
		gr::Context::RenderScene scene( context );
		context->clear( unsigned(m_game->getBGColor()), true, true, true );
		m_game->update( dt );
		// The service's own view, where it is drawn into the frame, lies over the game.
		if ( m_gameCenter )
			m_gameCenter->drawView( context );
	}
	context->present();
	context->statistics.reset();
	m_game->cursorTable().setBoolean( "wheelTriggered", false );
}

void GameApp::keyDown( KeyType key )
{
	m_keyPressedLatch[key] = true;
}

void GameApp::keyUp( KeyType key )
{
	m_keyReleasedLatch[key] = true;
}

void GameApp::resolutionChanged()
{
}

void GameApp::mouseMove( int x, int y )
{
	if ( !m_game )
		return;
	lua::LuaTable& cursor = m_game->cursorTable();
	float oldX = cursor.isNumber( "x" ) ? cursor.getNumber( "x" ) : 0.0f;
	float oldY = cursor.isNumber( "y" ) ? cursor.getNumber( "y" ) : 0.0f;
	cursor.setNumber( "x", float(x) );
	cursor.setNumber( "y", float(y) );
	cursor.setNumber( "dx", float(x) - oldX );
	cursor.setNumber( "dy", float(y) - oldY );
}

float GameApp::wheelStep() const
{
	float step = m_worldScale < 1.0f ? 0.1f : 0.2f;
	if ( isKeyDown(KEY_SHIFT) )
		step *= 0.05f;
	return step;
}

void GameApp::mouseWheel( int delta )
{
	if ( m_wheelGuardCount >= 1 && m_wheelGuardCount <= 3 && !m_multitouchWheelSimulation )
		return;

	if ( m_smoothZooming )
	{
		m_zoomReferenceScale = m_worldScale;
		float step = wheelStep();
		if ( m_zoomTime > -1.0f && m_worldScale > 0.6f && m_worldScale < m_maxWorldScale )
		{
			m_zoomTo = clamp( m_zoomTo + float(delta) * 0.5f * step, MIN_WORLD_SCALE, MAX_WORLD_SCALE );
			m_zoomFrom = m_worldScale;
			m_zoomDuration = 1.0f - m_zoomTime;
			m_zoomTime = 0.0f;
		}
		else
		{
			m_zoomTo = clamp( m_worldScale + step * float(delta), MIN_WORLD_SCALE, MAX_WORLD_SCALE );
			m_zoomFrom = m_worldScale;
			m_zoomTime = 0.0f;
			m_zoomDuration = 0.5f;
		}
	}
	else if ( !isKeyDown(KEY_CONTROL) )
	{
		m_zoomReferenceScale = m_worldScale;
		float step = wheelStep();
		if ( (delta < 0 && m_worldScale > MIN_WORLD_SCALE) || (delta > 0 && m_worldScale < MAX_WORLD_SCALE) )
			m_worldScale += step * float(delta);
		m_worldScale = clamp( m_worldScale, MIN_WORLD_SCALE, MAX_WORLD_SCALE );
	}

	if ( m_game )
	{
		m_game->cursorTable().setNumber( "wheel", float(delta) );
		m_game->cursorTable().setBoolean( "wheelTriggered", true );
	}
}

void GameApp::activate( bool active )
{
	framework::App::activate( active );
	if ( m_game )
		m_game->activate( active );
	if ( m_accelerometer )
	{
		if ( active )
			m_accelerometer->start();
		else
			m_accelerometer->stop();
	}
	if ( active )
		GameRatingPrompt::appBecameActive();
}

bool GameApp::activateAudio( bool active )
{
	m_audioActive = active;
	bool enabled = true;
	if ( m_game && m_game->isTable("settings") )
	{
		lua::LuaTable settings = m_game->getTable( "settings" );
		if ( settings.isBoolean("audioEnabled") )
			enabled = settings.getBoolean( "audioEnabled" );
	}

	game::Resources* resources = m_resources->getResources();
	if ( !active )
	{
		resources->stopAudioInput();
		resources->stopAudioOutput();
		return true;
	}
	bool result = true;
	if ( enabled && resources->getAudioOutput() )
		result = resources->startAudioOutput();
	if ( resources->getAudioInput() )
		resources->startAudioInput();
	return result;
}

bool GameApp::hasAudioOutput() const
{
	return m_resources->getResources()->getAudioOutput() != nullptr;
}
