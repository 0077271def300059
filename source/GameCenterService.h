#ifndef _GAMECENTERSERVICE_H
#define _GAMECENTERSERVICE_H


#include <lang/Array.h>
#include <lang/String.h>
#include <functional>
#include <stdint.h>


namespace gr {
class Context;}


/**
 * The platform's game service as the game-service client sees it: the local player and
 * its sign-in, score and achievement reports, the loads of categories, scores,
 * achievement descriptions and progress, the service's own two views, and the one-button
 * alert of the error policy.
 *
 * Every completion handler runs once, later, on the main thread; a handler never runs
 * inside the request that passed it. The authentication observers hear of every change
 * of the local player's signed-in state, also on the main thread.
 */
class GameCenterService
{
public:
	/** Error domain of the service's own errors. */
	static const char* const	ERROR_DOMAIN;

	/** Codes of the service's own errors that the client treats apart. */
	enum ErrorCode
	{
		ERROR_CANCELLED					= 2,
		ERROR_AUTHENTICATION_IN_PROGRESS	= 7,
		ERROR_NOT_SUPPORTED				= 16,
	};

	struct Error
	{
		lang::String	domain;
		int				code;
		lang::String	description;
	};

	struct Score
	{
		lang::String	playerID;
		int				rank;
		int64_t			value;
	};

	struct Achievement
	{
		lang::String	identifier;
		bool			completed;
		bool			hidden;
		double			percentComplete;
	};

	struct Description
	{
		lang::String	identifier;
		lang::String	title;
		lang::String	achievedDescription;
	};

	/** The two views of the service. */
	enum View
	{
		VIEW_ACHIEVEMENTS,
		VIEW_LEADERBOARD,
	};

	/** A null error means success; null lists mean the load failed. */
	typedef std::function<void( const Error* )>	Completion;
	typedef std::function<void( const lang::Array<lang::String>* identifiers, const lang::Array<lang::String>* titles, const Error* )>	CategoriesCompletion;
	typedef std::function<void( const lang::Array<Score>* scores, int maxRange, const Score* localPlayerScore, const Error* )>	ScoresCompletion;
	typedef std::function<void( const lang::Array<Description>* descriptions, const Error* )>	DescriptionsCompletion;
	typedef std::function<void( const lang::Array<Achievement>* achievements, const Error* )>	AchievementsCompletion;

	class AuthenticationObserver
	{
	public:
		virtual void	authenticationChanged() = 0;

	protected:
		~AuthenticationObserver() {}
	};

	class ViewObserver
	{
	public:
		/** The player closed the view. */
		virtual void	viewDidFinish( View view ) = 0;

	protected:
		~ViewObserver() {}
	};

	virtual ~GameCenterService() {}

	/** The service of this platform, made on first use and kept for the process. */
	static GameCenterService*	platform();

	/** The service's local-player class exists on this system. */
	virtual bool			hasLocalPlayerClass() const = 0;

	/** The system's version text, compared numerically against the oldest version with the service. */
	virtual lang::String	systemVersion() const = 0;

	/** The local player exists and is signed in. */
	virtual bool			isAuthenticated() const = 0;
	virtual lang::String	playerID() const = 0;
	virtual lang::String	playerAlias() const = 0;

	virtual void	authenticate( Completion done ) = 0;
	virtual void	addAuthenticationObserver( AuthenticationObserver* observer ) = 0;
	virtual void	removeAuthenticationObserver( AuthenticationObserver* observer ) = 0;

	virtual void	reportScore( const lang::String& category, int64_t value, Completion done ) = 0;
	virtual void	reportAchievement( const lang::String& identifier, double percentComplete, Completion done ) = 0;

	virtual void	loadCategories( CategoriesCompletion done ) = 0;

	/** Scores of all players over all time, ranks location .. location + length - 1. */
	virtual void	loadScores( const lang::String& category, int location, int length, ScoresCompletion done ) = 0;
	virtual void	loadAchievementDescriptions( DescriptionsCompletion done ) = 0;
	virtual void	loadAchievements( AchievementsCompletion done ) = 0;

	/** Shows the view over the game; false when it cannot be made. The observer hears when the player closes it. */
	virtual bool	presentView( View view, ViewObserver* observer ) = 0;

	/** Turns the view on screen by the angle, at once or in a short animation. */
	virtual void	setViewRotation( View view, float radians, bool animated ) = 0;
	virtual void	dismissView( View view ) = 0;

	/** A one-button alert that nothing waits for. */
	virtual void	showAlert( const lang::String& title, const lang::String& button ) = 0;

	/**
	 * The game's leaderboards (identifiers and titles) and achievements, for a service
	 * that has no catalogue of its own; a platform service keeps its own and ignores this.
	 */
	virtual void	describeGame( const lang::Array<lang::String>& categories, const lang::Array<lang::String>& categoryTitles, const lang::Array<Description>& achievements )
	{
		(void)categories; (void)categoryTitles; (void)achievements;
	}

	/** Draws the view on screen, if the service draws its views into the game's frame. */
	virtual void	drawViews( gr::Context* context )		{(void)context;}

	/** A touch while a view drawn into the frame is on screen closes it; true when the touch was taken. */
	virtual bool	touchViews()								{return false;}
};


#endif // _GAMECENTERSERVICE_H
