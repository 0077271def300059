#ifndef _LOCALGAMESERVICE_H
#define _LOCALGAMESERVICE_H


#include "GameCenterService.h"
#include "GameServiceStore.h"
#include <pf/PlatformLoop.h>
#include <memory>


class GameServiceView;


/**
 * The game service of a system without one: a single local player, signed in by the
 * first authentication after start-up; the best score of each leaderboard and the
 * progress of each achievement kept in the application-data file STORE_FILE, saved whole
 * after every change; the two views drawn as a plain list over the game until a touch.
 * There is no network and there are no other players.
 *
 * Answers are queued and handed out by deliver(), which the shell's loop runs every
 * pass (pf::PlatformLoop), so no completion handler runs inside its request.
 */
class LocalGameService :
	public GameCenterService,
	public pf::PlatformLoop::Client
{
public:
	static const char* const	STORE_FILE;

	/** Error domain of failures of this service. */
	static const char* const	LOCAL_ERROR_DOMAIN;

	/** Reads what an earlier run kept. */
	LocalGameService();
	~LocalGameService() override;

	LocalGameService( const LocalGameService& ) = delete;
	LocalGameService& operator=( const LocalGameService& ) = delete;

	/** Runs the queued answers, also those queued while running; returns how many ran. */
	int		deliver();

	/** Takes part in the shell's loop until destroyed. */
	void	joinPlatformLoop();

	bool	pump( gr::Context* context ) override;

	const GameServiceStore&	store() const						{return m_store;}
	const GameServiceView*	viewOnScreen() const				{return m_view.get();}

	bool			hasLocalPlayerClass() const override;
	lang::String	systemVersion() const override;
	bool			isAuthenticated() const override;
	lang::String	playerID() const override;
	lang::String	playerAlias() const override;

	void	authenticate( Completion done ) override;
	void	addAuthenticationObserver( AuthenticationObserver* observer ) override;
	void	removeAuthenticationObserver( AuthenticationObserver* observer ) override;
	void	reportScore( const lang::String& category, int64_t value, Completion done ) override;
	void	reportAchievement( const lang::String& identifier, double percentComplete, Completion done ) override;
	void	loadCategories( CategoriesCompletion done ) override;
	void	loadScores( const lang::String& category, int location, int length, ScoresCompletion done ) override;
	void	loadAchievementDescriptions( DescriptionsCompletion done ) override;
	void	loadAchievements( AchievementsCompletion done ) override;
	bool	presentView( View view, ViewObserver* observer ) override;
	void	setViewRotation( View view, float radians, bool animated ) override;
	void	dismissView( View view ) override;
	void	showAlert( const lang::String& title, const lang::String& button ) override;
	void	describeGame( const lang::Array<lang::String>& categories, const lang::Array<lang::String>& categoryTitles, const lang::Array<Description>& achievements ) override;
	void	drawViews( gr::Context* context ) override;
	bool	touchViews() override;

private:
	GameServiceStore							m_store;
	lang::Array<std::function<void()>>			m_queue;
	lang::Array<AuthenticationObserver*>		m_observers;
	bool										m_authenticated;
	bool										m_inLoop;
	lang::Array<lang::String>					m_categories;
	lang::Array<lang::String>					m_categoryTitles;
	lang::Array<Description>					m_descriptions;
	std::unique_ptr<GameServiceView>			m_view;
	View										m_viewKind;
	ViewObserver*								m_viewObserver;

	void	load();
	bool	save();
	void	collectCategories( lang::Array<lang::String>* identifiers, lang::Array<lang::String>* titles ) const;
	void	collectDescriptions( lang::Array<Description>* descriptions ) const;
	lang::String	categoryTitle( const lang::String& category ) const;
	lang::Array<lang::String>	leaderboardRows() const;
	lang::Array<lang::String>	achievementRows() const;
	static Error	saveError();
};


#endif // _LOCALGAMESERVICE_H
