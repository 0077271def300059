/*
 * Builds and tears down the game object. Construction runs in a fixed order: the cipher keys, the
 * script functions, the script-visible fields, the physics world, the save tables, the
 * presentation, and then the platform services. Construction also attaches this object to the
 * shared callback relay. Destruction stops the level download first and detaches from the relay.
 * It then runs the play-time hook and saves the settings while the scripts and the save key still
 * exist. Last, it deletes the object records and the world, and wipes both keys.
 */
#include "GameLua.h"
#include "GameCallbacks.h"
#include "GameKeys.h"
#include "GameLuaRecords.h"
#include "MaskedImage.h"
#include "Particles.h"
#include "RollingSound.h"
#include "encrypt.h"
#include "reportFailure.h"
#include <box2d/box2d.h>
#include <framework/App.h>
#include <gr/Context.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Thread.h>
#include <lang/throwError.h>
#include <lua/LuaRawMethodDispatcher.h>
#include <lua/LuaSandbox.h>
#include <lua/LuaState.h>
#include <net/CancelFlag.h>
#include <pf/DeviceID.h>
#include <pf/LocalNotifications.h>
#include <pf/VideoPlayer.h>


// m_bgColor starts at -1, which as an int is the word 0xFFFFFFFF that getBGColor reports until a
// script sets a colour.
GameLua::GameLua( framework::App* app, game::Resources* resources, lua::LuaState* lua, gr::Context* context ) :
	lua::LuaObject( lua ),
	m_context( context ),
	m_app( app ),
	m_resources( resources ),
	m_keyPressed( lua ),
	m_keyReleased( lua ),
	m_keyHold( lua ),
	m_cursor( lua ),
	m_multitouchSweep( lua ),
	m_multitouchZoom( lua ),
	m_editing( false ),
	m_webView( lua ),
	m_scriptsLoaded( false ),
	m_levelLoading( false ),
	m_world( nullptr ),
	m_objects( lua ),
	m_physicsEnabled( false ),
	m_physicsSimulationScale( 1.0f ),
	m_interpolationState( 0 ),
	m_levelLimitMinX( 0 ),
	m_levelLimitMaxX( 0 ),
	m_bgColor( -1 ),
	m_clippedText( lua )
{
	// m_rollingClips has no member initializer, so every slot is set to -1 here, before any step
	// reads it.
	for ( int& clip : m_rollingClips )
		clip = -1;
	// The keys come first: the save files below are deciphered with the save key.
	GameKeys::readCipherKeys( &m_contentKey, &m_saveKey );
	// These steps run outside the try. m_world is still null until createWorld sets it, so a throw
	// before then leaves no world to delete.
	registerFunctions();
	publishFields();
	createWorld();
	try
	{
		// The catch below runs whichever of these three steps failed, including a failure that
		// comes before createServices attached this object to the relay.
		loadSaveFiles();
		createPresentation();
		createServices();
	}
	catch ( ... )
	{
		// No destructor runs for a failed construction: the world goes here.
		GameCallbacks::instance()->detach( this );
		// The members (tables, Ptr members, key arrays) are still destroyed by the language after
		// a throwing constructor; only the raw world pointer needs deleting by hand.
		delete m_world;
		// The original exception reaches the caller unchanged.
		throw;
	}
}

GameLua::~GameLua()
{
	// The download worker reads this object and its keys: it ends before anything goes.
	stopLevelDownload();
	// From here on, relayed platform callbacks no longer reach this object while it is being taken
	// apart.
	GameCallbacks::instance()->detach( this );
	// This runs before the records, the world and the keys go, because the settings are saved
	// enciphered and need the save key.
	saveSettingsAfterPlaytime();
	// The registry owns each RenderObjectData record. The records are deleted before the world
	// that their bodies belong to.
	for ( ObjectRegistry::Iterator it = m_objectRegistry.begin() ; it != m_objectRegistry.end() ; ++it )
		delete it->value;
	delete m_world;
	// The keys are wiped only after the settings save, the last user of the save key in this
	// destructor.
	wipeKey( m_contentKey.begin(), m_contentKey.size() );
	wipeKey( m_saveKey.begin(), m_saveKey.size() );
}

template <class M> void GameLua::registerMethod( const char* name, M method )
{
	// The functor binds this object to the member pointer. The dispatcher type is instantiated
	// from M, so each signature gets its own positional conversion of script arguments.
	lua::LuaFunctor functor( this, method );
	registerClosure( name, &functor, lua::LuaRawMethodDispatcher<GameLua, M>::dispatch );
}

void GameLua::registerFunctions()
{
	// The scripts see these under these names, in this order.
	registerMethod( "requestExit", &GameLua::requestExit );
	registerMethod( "print", &GameLua::print );
	registerMethod( "setBGColor", &GameLua::setBGColor );
	registerMethod( "captureMouse", &GameLua::captureMouse );
	registerMethod( "isMouseCaptured", &GameLua::isMouseCaptured );
	registerMethod( "setFullScreenMode", &GameLua::setFullScreenMode );
	registerMethod( "setResolution", &GameLua::setResolution );
	registerMethod( "isInFullScreenMode", &GameLua::isInFullScreenMode );
	registerMethod( "setIsMultitouchMouseWheelSimulationEnabled", &GameLua::setIsMultitouchMouseWheelSimulationEnabled );
	registerMethod( "doesMouseClickSetsTouchCount", &GameLua::doesMouseClickSetsTouchCount );
	registerMethod( "enableSmoothZooming", &GameLua::enableSmoothZooming );
	registerMethod( "createBox", &GameLua::createBoxLua );
	registerMethod( "createCircle", &GameLua::createCircleLua );
	registerMethod( "createPolygon", &GameLua::createPolygonLua );
	// registerLuaMethod is used for the members that take the interpreter and return a count: they
	// read the script stack themselves instead of typed arguments.
	registerLuaMethod( "createJoint", this, &GameLua::createJointLua );
	registerLuaMethod( "setJointParameters", this, &GameLua::setJointParameters );
	registerMethod( "checkJointLimits", &GameLua::checkJointLimits );
	registerMethod( "destroyJoint", &GameLua::destroyJointLua );
	registerMethod( "createThemeSprite", &GameLua::createThemeSprite );
	registerMethod( "removeThemeSprite", &GameLua::removeThemeSprite );
	registerMethod( "modifyThemeSprite", &GameLua::modifyThemeSprite );
	registerMethod( "updateThemeSprite", &GameLua::updateThemeSprite );
	registerMethod( "clearVertices", &GameLua::clearVertices );
	registerMethod( "addVertex", &GameLua::addVertex );
	registerMethod( "applyImpulse", &GameLua::applyImpulse );
	registerMethod( "applyForce", &GameLua::applyForce );
	registerMethod( "setPosition", &GameLua::setPosition );
	registerMethod( "setRotation", &GameLua::setRotation );
	registerMethod( "setVelocity", &GameLua::setVelocity );
	registerMethod( "setAngularVelocity", &GameLua::setAngularVelocity );
	registerMethod( "setPhysicsSimulationScale", &GameLua::setPhysicsSimulationScale );
	registerMethod( "setPhysicsEnabled", &GameLua::setPhysicsEnabled );
	registerMethod( "isPhysicsEnabled", &GameLua::isPhysicsEnabled );
	registerMethod( "setTopLeft", &GameLua::setTopLeft );
	registerMethod( "setMaxWorldScale", &GameLua::setMaxWorldScale );
	registerMethod( "removeObject", &GameLua::removeObject );
	registerMethod( "setEditing", &GameLua::setEditing );
	registerMethod( "setWorldScale", &GameLua::setWorldScale );
	registerMethod( "drawRect", &GameLua::drawRect );
	registerMethod( "drawRectLines", &GameLua::drawRectLines );
	registerMethod( "drawTexturedRect", &GameLua::drawTexturedRect );
	registerLuaMethod( "setRenderState", this, &GameLua::setRenderState );
	registerLuaMethod( "loadLuaFileToObject", this, &GameLua::loadLuaFileToObject );
	registerMethod( "loadLevel", &GameLua::loadLevel );
	registerMethod( "loadLevelFile", &GameLua::loadLevelFile );
	registerMethod( "loadLevelEditor", &GameLua::loadLevelEditor );
	registerLuaMethod( "getLoadStatus", this, &GameLua::getLoadStatus );
	registerMethod( "saveLevel", &GameLua::saveLevel );
	registerMethod( "saveLuaFile", &GameLua::saveLuaFile );
	registerMethod( "createDirectory", &GameLua::createDirectory );
	registerMethod( "checkDirectory", &GameLua::checkDirectory );
	// Several script names differ from their members: "drawGameNative" calls drawGame, and
	// "createBox" calls createBoxLua.
	registerMethod( "drawGameNative", &GameLua::drawGame );
	registerMethod( "drawBackgroundNative", &GameLua::drawBackground );
	registerMethod( "drawLayer", &GameLua::drawLayer );
	registerMethod( "drawParticlesNative", &GameLua::drawParticles );
	registerMethod( "clearParticlesNative", &GameLua::clearParticles );
	registerMethod( "setSprite", &GameLua::setSprite );
	registerMethod( "setMaterial", &GameLua::setMaterial );
	registerMethod( "setTexture", &GameLua::setTexture );
	registerMethod( "setTheme", &GameLua::setTheme );
	registerMethod( "setSleeping", &GameLua::setSleeping );
	registerMethod( "drawLine2D", &GameLua::drawLine2D );
	registerMethod( "drawForegroundNative", &GameLua::drawForegroundNative );
	registerMethod( "setObjectParameter", &GameLua::setObjectParameter );
	registerMethod( "clipText", &GameLua::clipText );
	registerMethod( "startNewTrajectory", &GameLua::startNewTrajectory );
	registerMethod( "addToTrajectory", &GameLua::addToTrajectory );
	registerMethod( "addPuffToTrajectory", &GameLua::addPuffToTrajectory );
	registerMethod( "setLevelLimits", &GameLua::setLevelLimits );
	registerMethod( "goToTaskSwitcherLua", &GameLua::goToTaskSwitcherLua );
	registerMethod( "setGameOn", &GameLua::setGameOn );
	registerMethod( "checkForLuaFile", &GameLua::checkForLuaFile );
	registerMethod( "postHighscore", &GameLua::postHighscore );
	registerMethod( "unlockAchievement", &GameLua::unlockAchievement );
	registerMethod( "setWorldGravity", &GameLua::setWorldGravity );
	registerMethod( "showAlertBox", &GameLua::showAlertBox );
	registerMethod( "initGameCenter", &GameLua::initGameCenter );
	registerMethod( "getLeaderboardScoresForPlayers", &GameLua::getLeaderboardScoresForPlayers );
	registerMethod( "getLeaderboardScoresForRange", &GameLua::getLeaderboardScoresForRange );
	registerMethod( "showLeaderboards", &GameLua::showLeaderboards );
	registerMethod( "showAchievements", &GameLua::showAchievements );
	registerMethod( "showAdvertisement", &GameLua::showAdvertisement );
	registerMethod( "hideAdvertisement", &GameLua::hideAdvertisement );
	registerMethod( "showVideoAdvertisement", &GameLua::showVideoAdvertisement );
	registerMethod( "requestVideoAd", &GameLua::requestVideoAd );
	registerMethod( "requestAndShowVideo", &GameLua::requestAndShowVideo );
	registerMethod( "requestAd", &GameLua::requestAd );
	registerMethod( "enableiAds", &GameLua::enableiAds );
	registerMethod( "disableiAds", &GameLua::disableiAds );
	registerMethod( "requestInterstitial", &GameLua::requestInterstitial );
	registerMethod( "showInterstitial", &GameLua::showInterstitial );
	registerMethod( "addNotificationAfter", &GameLua::addNotificationAfter );
	registerMethod( "removeNotification", &GameLua::removeNotification );
	registerMethod( "removeAllNotifications", &GameLua::removeAllNotifications );
	registerMethod( "setNotificationCallback", &GameLua::setNotificationCallback );
	registerMethod( "logAnalyticsEvent", &GameLua::logAnalyticsEvent );
	registerMethod( "logAnalyticsEventWithParam", &GameLua::logAnalyticsEventWithParam );
	registerMethod( "logAnalyticsEventWithParams", &GameLua::logAnalyticsEventWithParams );
	registerMethod( "getAngle", &GameLua::getAngle );
	registerLuaMethod( "getWorldPoint", this, &GameLua::getWorldPoint );
	registerLuaMethod( "getLocalPoint", this, &GameLua::getLocalPoint );
	registerMethod( "printGlobals", &GameLua::printGlobals );
	registerMethod( "playVideo", &GameLua::playVideo );
	registerMethod( "setMaxTranslation", &GameLua::setMaxTranslation );
}

void GameLua::publishFields()
{
	{
		// The device object lives only in this block, long enough to publish its ID hash.
		pf::DeviceID device;
		setString( "uniqueDeviceId", device.getDeviceIDHash() );
	}
	// The screen size is published once, as it is at construction.
	setNumber( "screenWidth", static_cast<float>( m_context->width() ) );
	setNumber( "screenHeight", static_cast<float>( m_context->height() ) );
	// Native code fills these member tables through the accessors, and the scripts read them under
	// these names.
	setTable( "keyPressed", m_keyPressed );
	setTable( "keyReleased", m_keyReleased );
	setTable( "keyHold", m_keyHold );
	setTable( "cursor", m_cursor );
	setTable( "multitouchSweep", m_multitouchSweep );
	setTable( "multitouchZoom", m_multitouchZoom );
	m_multitouchZoom.setNumber( "zoomCoolingTime", -1.0f );
	setTable( "clippedText", m_clippedText );
	setTable( "objects", m_objects );
}

void GameLua::createWorld()
{
	// Positive y gravity makes bodies fall toward increasing y, at 20 units per second squared.
	m_world = new b2World( b2Vec2(0.0f, 20.0f) );
	m_world->SetAllowSleeping( true );
	// Forces are cleared once a frame, after all of that frame's steps.
	m_world->SetAutoClearForces( false );
	// This object receives the world's contact and filter callbacks during each step. The world
	// must therefore go before this object does, which the destructor and the constructor's catch
	// ensure.
	m_world->SetContactListener( static_cast<b2ContactListener*>(this) );
	m_world->SetContactFilter( static_cast<b2ContactFilter*>(this) );
}

void GameLua::loadSaveFiles()
{
	// The saves share one sandbox's time, so that costly ones do not add up at every start,
	// and each keeps a share of its own: a costly save cannot leave the ones after it
	// unread, and the settings it would leave unread would be written over at shutdown.
	const struct {const char* file; const char* table;} saves[] =
	{
		{"highscores.lua", "highscores"}, {"settings.lua", "settings"}, {"levelStarLimits.lua", "levelStarTable"},
	};
	lua::LuaSandbox sandbox( luaState() );
	// The share count follows the array: with three entries, sizeof(saves) / sizeof(saves[0]) is
	// 3, and adding an entry raises it with no other change.
	sandbox.keepSharesFor( static_cast<int>(sizeof(saves) / sizeof(saves[0])) );
	for ( const auto& save : saves )
		setTable( save.table, loadPersistentFile(save.file, &sandbox) );
}

void GameLua::createServices()
{
	m_videoPlayer = new pf::VideoPlayer;
	m_notifications = new pf::LocalNotifications;
	// The platform keeps its listeners and a running video keeps its observer for as
	// long as it likes; both reach this object through a relay that forgets it when
	// it is destroyed.
	GameCallbacks::instance()->attach( this );
	// The platform is given the relay, not this object, as its notification listener.
	m_notifications->addListener( GameCallbacks::instance() );
}

bool GameLua::definesFunction( const char* name ) const
{
	lua_State* lua = luaState()->handle();
	// The member is looked up in this object's table. A name that is missing there pushes nil, so
	// the type check below gives false.
	pushMember( name );
	const bool defined = lua_type( lua, -1 ) == LUA_TFUNCTION;
	// Popping the one pushed value leaves the interpreter's stack as it was before the lookup.
	lua_pop( lua, 1 );
	return defined;
}

void GameLua::saveSettingsAfterPlaytime()
{
	// Shutdown must not lose the player's settings: a failing play-time hook is
	// reported and the save goes on; a failing save is reported too.
	try
	{
		// The call throws when the hook fails, and also when no hook by this name exists.
		call( "calculatePlaytime" );
	}
	catch ( const lang::Throwable& e )
	{
		// after a main script that did not load, its hook is missing as a matter of course,
		// and the reason was told already
		if ( m_scriptsLoaded || definesFunction("calculatePlaytime") )
			reportFailure( "calculatePlaytime failed at shutdown", e );
	}
	try
	{
		// The settings are saved enciphered, and this runs whether or not the hook succeeded.
		saveLuaFile( "settings.lua", "settings", true );
	}
	catch ( const lang::Throwable& e )
	{
		reportFailure( "Saving settings.lua failed", e );
	}
}

