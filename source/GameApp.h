#ifndef _GAMEAPP_H
#define _GAMEAPP_H


#include <framework/App.h>
#include <lang/Ptr.h>
#include <lang/String.h>


namespace framework {
class OSInterface;}

namespace game {
class LuaResources;}

namespace gr {
class Context;}

namespace io {
class FileBundle;}

namespace lua {
class LuaState;}

namespace pf {
class Accelerometer;}

class GameCenter;
class GameLua;


/**
 * The game's application object. Its constructor starts the game: script state,
 * accelerometer, resources and "res", the content bundle, the game object, the
 * content tables and the main script, the start-up assets, locale and volume, the
 * rating prompt and the analytics session. Each frame it turns touches, wheel and keys
 * into zoom and script tables, steps the volume, follows the device between its two
 * landscape orientations, switches resolution on the scripts' request and runs one
 * game frame between clearing and presenting the screen.
 */
class GameApp :
	public framework::App
{
public:
	/** Names of the data folders and the key file, filled by framework::configure and used up by the constructor. */
	static lang::String	s_datapath;
	static lang::String	s_imagePath;
	static lang::String	s_fontPath;
	static lang::String	s_audioPath;
	static lang::String	s_localizationPath;
	static lang::String	s_levelPath;
	static lang::String	s_scriptPath;
	static lang::String	s_deviceModel;
	static lang::String	s_keyFile;

	static const bool	s_liteVersion = false;
	static const bool	s_betaVersion = false;
	static const bool	s_isHDVersion = false;

	/** Master volume step of one press of a volume key. */
	static const float	VOLUME_STEP;

	/**
	 * Starts the game. Failures of the content tables and of the main script are
	 * reported by the game object and start-up goes on; any other failure leaves here.
	 */
	GameApp( gr::Context* context, framework::OSInterface* os );

	/** Ends the analytics session and releases everything; the game object saves the settings. */
	~GameApp() override;

	void	update( float dt, gr::Context* context, int flags ) override;
	void	keyDown( KeyType key ) override;
	void	keyUp( KeyType key ) override;
	void	resolutionChanged() override;
	void	mouseMove( int x, int y ) override;
	void	mouseWheel( int delta ) override;
	void	activate( bool active ) override;
	bool	activateAudio( bool active ) override;

	framework::OSInterface*	os() const						{return m_os;}
	GameLua*				game() const					{return m_game;}
	GameCenter*				gameCenter() const				{return m_gameCenter;}
	game::LuaResources*		resources() const				{return m_resources;}

	float	worldScale() const								{return m_worldScale;}
	float	zoomReferenceScale() const						{return m_zoomReferenceScale;}
	float	maxWorldScale() const							{return m_maxWorldScale;}
	bool	smoothZooming() const							{return m_smoothZooming;}
	bool	audioActive() const								{return m_audioActive;}
	bool	multitouchWheelSimulation() const				{return m_multitouchWheelSimulation;}

	void	setWorldScale( float scale )					{m_worldScale = scale;}
	void	setZoomReferenceScale( float scale )			{m_zoomReferenceScale = scale;}
	void	setMaxWorldScale( float scale )					{m_maxWorldScale = scale;}
	void	setSmoothZooming( bool enabled )				{m_smoothZooming = enabled;}
	void	setMultitouchWheelSimulation( bool enabled )	{m_multitouchWheelSimulation = enabled;}

	GameApp( const GameApp& ) = delete;
	GameApp& operator=( const GameApp& ) = delete;

private:
	float	m_worldScale;
	float	m_maxWorldScale;
	bool	m_smoothZooming;
	float	m_zoomReferenceScale;
	bool	m_audioActive;
	bool	m_multitouchWheelSimulation;
	float	m_zoomFrom;
	float	m_zoomTo;
	float	m_zoomTime;
	float	m_zoomDuration;
	int		m_wheelGuardCount;
	int		m_framesBegun = 0;

	framework::OSInterface*				m_os;
	lang::Ptr<io::FileBundle>			m_bundle;
	lang::String						m_bundleProblem;
	lang::Ptr<lua::LuaState>			m_lua;
	lang::Ptr<GameLua>					m_game;
	lang::Ptr<pf::Accelerometer>		m_accelerometer;
	lang::Ptr<game::LuaResources>		m_resources;
	GameCenter*							m_gameCenter = nullptr;

	bool	m_keyPressedLatch[KEY_COUNT];
	bool	m_keyReleasedLatch[KEY_COUNT];

	// Start-up steps.
	void	requireDataFolder();
	void	openBundle();
	void	forgetBundle();
	void	startGame( gr::Context* context );
	void	publishPaths();
	void	loadContentTables();
	lang::String	readableMainScript();
	void	requireReadable( const lang::String& file, const char* what );
	void	clearKeyTables();
	void	setStartVolume();
	void	startServices();
	void	startGameService( gr::Context* context );
	static void	forgetFolderNames();

	// Frame steps.
	void	takeTouchForGameServiceView();
	void	stepSmoothZoom( float dt );
	void	pinchZoom( const lang::Array<framework::TouchEvent>& touches );
	void	publishKeys();
	void	stepVolume( const char* key, const char* altKey, float step );
	void	followDevice( gr::Context* context );
	void	switchResolution( gr::Context* context );
	void	askQuestionsWhenShown();
	void	runFrame( float dt, gr::Context* context );

	void	turnTo( int orientation );
	float	wheelStep() const;
	bool	hasAudioOutput() const;
};


#endif // _GAMEAPP_H
