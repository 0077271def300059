/*
 * Tracks the session for the client. Once registered it hears sign-in changes, and it sorts
 * service errors into silent, support-removing or alerted. It presents and closes the two views,
 * with a held flag per view that keeps a view from being presented twice or dismissed when not
 * shown; the destructor dismisses whatever is still held. The display orientation is kept so a
 * view is turned when presented and on each later change, and it is turned by -π on close after an
 * odd number of changes.
 */
#include "GameCenterSessionDelegate.h"
#include "GameCenter.h"
#include "GameLua.h"
#include <lang/Debug.h>
#include <lang/Math.h>


GameCenterSessionDelegate::GameCenterSessionDelegate( GameCenterService* service ) :
	m_service( service ),
	m_gc( nullptr ),
	m_leaderboardController( false ),
	m_achievements( false ),
	m_orientation( 3 ),
	m_showingLeaderboard( false ),
	m_showingAchievements( false ),
	m_orientationChanged( false ),
	m_registered( false )
{
}

GameCenterSessionDelegate::~GameCenterSessionDelegate()
{
	// Unregisters first so the service never calls into a deleted observer.
	removeAuthenticationNotification();
	if ( m_leaderboardController )
		m_service->dismissView( GameCenterService::VIEW_LEADERBOARD );
	if ( m_achievements )
		m_service->dismissView( GameCenterService::VIEW_ACHIEVEMENTS );
}

void GameCenterSessionDelegate::setGameCenter( GameCenter* gc )
{
	m_gc = gc;
	// A new client starts with no view shown and no turn pending.
	m_orientation = 3;
	m_showingLeaderboard = false;
	m_showingAchievements = false;
	m_orientationChanged = false;
}

void GameCenterSessionDelegate::registerForAuthenticationNotification()
{
	// The flag makes registering and removing idempotent, so the destructor and the not-supported
	// policy can both remove without calling the service twice.
	if ( m_registered )
		return;
	m_service->addAuthenticationObserver( this );
	m_registered = true;
}

void GameCenterSessionDelegate::removeAuthenticationNotification()
{
	if ( !m_registered )
		return;
	m_service->removeAuthenticationObserver( this );
	m_registered = false;
}

void GameCenterSessionDelegate::authenticationChanged()
{
	if ( !m_gc )
		return;
	// A sign-in goes through enableGameCenter. A sign-out calls removeGameCenter, then hides the
	// loading indicator.
	if ( m_service->isAuthenticated() )
	{
		lang::Debug::printf( "authentication changed to enabled!\n" );
		m_gc->enableGameCenter();
		return;
	}
	lang::Debug::printf( "authentication changed to disabled!\n" );
	m_gc->tellGame( "removeGameCenter", []( GameLua* game ) {game->removeGameCenter();} );
	m_gc->tellGame( "hideLoadingInitGameCenter", []( GameLua* game ) {game->hideLoadingInitGameCenter();} );
}

void GameCenterSessionDelegate::showAlert( const GameCenterService::Error& error, bool show )
{
	// Only the service's own domain gets the special codes; an error from any other domain goes to
	// the alert, even with a matching code.
	if ( error.domain == GameCenterService::ERROR_DOMAIN )
	{
		if ( error.code == GameCenterService::ERROR_NOT_SUPPORTED )
		{
			// Stops listening for good. The game is told only when a client is bound.
			removeAuthenticationNotification();
			if ( m_gc )
				m_gc->tellGame( "removeSupport", []( GameLua* game ) {game->removeSupport();} );
			return;
		}
		if ( error.code == GameCenterService::ERROR_CANCELLED || error.code == GameCenterService::ERROR_AUTHENTICATION_IN_PROGRESS )
			return;
	}
	if ( show )
		m_service->showAlert( error.description, "OK" );
}

void GameCenterSessionDelegate::showAchievements()
{
	present( GameCenterService::VIEW_ACHIEVEMENTS );
}

void GameCenterSessionDelegate::showLeaderboard()
{
	present( GameCenterService::VIEW_LEADERBOARD );
}

void GameCenterSessionDelegate::present( GameCenterService::View view )
{
	bool leaderboard = view == GameCenterService::VIEW_LEADERBOARD;
	bool& held = leaderboard ? m_leaderboardController : m_achievements;
	// A view already on screen is closed first: it would otherwise be held twice.
	if ( held )
		close( view );
	// If the service cannot make the view, nothing is marked as shown.
	if ( !m_service->presentView(view, this) )
		return;
	held = true;
	( leaderboard ? m_showingLeaderboard : m_showingAchievements ) = true;
	m_orientationChanged = false;
	// A freshly shown view is turned to the current orientation without animation.
	m_service->setViewRotation( view, viewRotation(), false );
}

void GameCenterSessionDelegate::viewDidFinish( GameCenterService::View view )
{
	close( view );
}

void GameCenterSessionDelegate::close( GameCenterService::View view )
{
	bool leaderboard = view == GameCenterService::VIEW_LEADERBOARD;
	bool& held = leaderboard ? m_leaderboardController : m_achievements;
	if ( !held )
		return;
	m_service->dismissView( view );
	// Set when the display turned an odd number of times while the view was up; the closed view is
	// then turned by -π.
	if ( m_orientationChanged )
		m_service->setViewRotation( view, -lang::Math::PI, false );
	held = false;
	( leaderboard ? m_showingLeaderboard : m_showingAchievements ) = false;
}

void GameCenterSessionDelegate::setOrientationType( int orientation )
{
	m_orientation = orientation;
	if ( !m_showingLeaderboard && !m_showingAchievements )
		return;
	// With both views marked, only the leaderboard turns.
	GameCenterService::View view = m_showingLeaderboard ? GameCenterService::VIEW_LEADERBOARD : GameCenterService::VIEW_ACHIEVEMENTS;
	m_service->setViewRotation( view, viewRotation(), true );
	// Toggled, so two turns cancel each other and close leaves the view alone.
	m_orientationChanged = !m_orientationChanged;
}

float GameCenterSessionDelegate::viewRotation() const
{
	// Orientation 1 gives -1.5π (about -4.71 radians); every other value gives +1.5π.
	return m_orientation == 1 ? -1.5f * lang::Math::PI : 1.5f * lang::Math::PI;
}
