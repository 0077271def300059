#ifndef _GAMECENTER_H
#define _GAMECENTER_H


#include "GameCenterService.h"
#include <gr/Context.h>
#include <lang/String.h>
#include <functional>
#include <memory>


class GameApp;
class GameLua;
class GameCenterSessionDelegate;


/**
 * The game-service client: decides whether the service exists, signs the local player
 * in, reports scores and achievements, loads categories, score ranges, achievement
 * descriptions and progress, and shows the service's views. Every result goes to a
 * receiver of the game object; the client touches no script table itself.
 *
 * A receiver that fails (a script error inside it) is reported and dropped at the
 * completion handler that called it: the handlers run from the platform's delivery,
 * where nothing else could catch it.
 */
class GameCenter
{
public:
	/** The oldest system version with the service. */
	static const char* const	MINIMUM_SYSTEM_VERSION;

	/**
	 * Binds the client to the application, the game object and the context and hands
	 * it to the session delegate, which listens for authentication changes when the
	 * service is available. Null service means the platform's own.
	 */
	GameCenter( GameApp* app, GameLua* game, gr::Context* context, GameCenterService* service = nullptr );

	/** Stops listening for authentication changes, then releases the session delegate. */
	~GameCenter();

	GameCenter( const GameCenter& ) = delete;
	GameCenter& operator=( const GameCenter& ) = delete;

	bool	isGameCenterAvailable() const;

	/**
	 * Tells the service the leaderboards and achievements that the content tables
	 * "leaderboards" (name to category identifier) and "achievements" (name to a table
	 * with "id") name, each titled by its name; only a service without a catalogue of
	 * its own uses them.
	 */
	void	describeGame();

	/** Sign-in at start-up: errors show no alert. */
	void	firstInit();

	/** Sign-in asked for by the player: errors show an alert. */
	void	init();

	/** Hands the signed-in player to the game object. */
	void	enableGameCenter();

	void	postHighscore( lang::String category, double value );
	void	unlockAchievement( lang::String identifier, float percent );
	void	getLeaderboardScoresForRange( lang::String category, int location, int length );
	void	loadLeaderboardCategories();
	void	loadAchievementMetaData();
	void	loadAchievements();
	void	showAchievement();
	void	showLeaderboards();
	void	setOrientation( gr::Context::OrientationType orientation );

	/** Draws a view of the service that is drawn into the game's frame. */
	void	drawView( gr::Context* context );

	/** A touch closes a view drawn into the frame; true when it was taken. */
	bool	touchView();

	GameApp*			app() const									{return m_app;}
	GameLua*			game() const								{return m_game;}
	gr::Context*		context() const								{return m_context;}
	GameCenterService*	service() const								{return m_service;}

	/** The session delegate of the living client; null when there is none. */
	static GameCenterSessionDelegate*	sessionDelegate()			{return sm_sessionDelegate;}

	/** Numeric comparison of version texts: -1, 0 or 1; runs of digits compare by value. */
	static int	compareVersions( const char* a, const char* b );

	/** Runs a receiver of the game object; a failure is reported with the receiver's name and dropped. */
	void	tellGame( const char* receiver, const std::function<void( GameLua* )>& call );

private:
	GameApp*			m_app;
	GameLua*			m_game;
	gr::Context*		m_context;
	GameCenterService*	m_service;

	// Completion handlers may outlive the client: they hold this and do nothing once it is false.
	std::shared_ptr<bool>	m_alive;

	static GameCenterSessionDelegate*	sm_sessionDelegate;

	void	authenticate( bool show );
	void	requestCategoriesBeforeView( GameCenterService::View view );
};


#endif // _GAMECENTER_H
