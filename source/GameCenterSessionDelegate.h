#ifndef _GAMECENTERSESSIONDELEGATE_H
#define _GAMECENTERSESSIONDELEGATE_H


#include "GameCenterService.h"


class GameCenter;


/**
 * The client's link to the service's session: hears the authentication changes,
 * applies the error policy, presents and closes the service's two views and turns
 * the one on screen with the display. One instance serves the client for its whole
 * life (GameCenter::sessionDelegate).
 */
class GameCenterSessionDelegate final :
	public GameCenterService::AuthenticationObserver,
	public GameCenterService::ViewObserver
{
public:
	explicit GameCenterSessionDelegate( GameCenterService* service );

	/** Stops listening and closes a view still on screen, so the service keeps no pointer to a freed delegate. */
	~GameCenterSessionDelegate();

	GameCenterSessionDelegate( const GameCenterSessionDelegate& ) = delete;
	GameCenterSessionDelegate& operator=( const GameCenterSessionDelegate& ) = delete;

	/** Binds the client; the orientation starts at 3 and no view is on screen. */
	void	setGameCenter( GameCenter* gc );

	void	registerForAuthenticationNotification();
	void	removeAuthenticationNotification();
	bool	isRegistered() const									{return m_registered;}

	/** The local player signed in or out. */
	void	authenticationChanged() override;

	/**
	 * The error policy. "Not supported" ends the registration and removes the game's
	 * support whatever the flag; "cancelled" and "authentication in progress" are
	 * silent; anything else shows an alert when show is set.
	 */
	void	showAlert( const GameCenterService::Error& error, bool show );

	void	showAchievements();
	void	showLeaderboard();

	/** The player closed a view. */
	void	viewDidFinish( GameCenterService::View view ) override;

	/** The display turned to the orientation; a view on screen turns with it. */
	void	setOrientationType( int orientation );

	int		orientation() const										{return m_orientation;}
	bool	showingLeaderboard() const								{return m_showingLeaderboard;}
	bool	showingAchievements() const								{return m_showingAchievements;}
	bool	orientationChanged() const								{return m_orientationChanged;}

private:
	GameCenterService*	m_service;
	GameCenter*			m_gc;
	bool				m_leaderboardController;
	bool				m_achievements;
	int					m_orientation;
	bool				m_showingLeaderboard;
	bool				m_showingAchievements;
	bool				m_orientationChanged;
	bool				m_registered;

	void	present( GameCenterService::View view );
	void	close( GameCenterService::View view );
	float	viewRotation() const;
};


#endif // _GAMECENTERSESSIONDELEGATE_H
