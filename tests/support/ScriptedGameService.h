/*
 * A game service for tests: each request method appends a text line to log and pushes its
 * completion handler onto the list for its kind, and the test later removes it with take and calls
 * it with the answer it chooses. The player fields are returned by the query methods as they stand
 * at the time of each call, and changeSignIn updates signedIn and then calls authenticationChanged
 * on every registered observer. Presented views, rotations and alerts are counted or recorded in
 * their own fields instead of waiting as handlers.
 */
#ifndef _TESTS_SUPPORT_SCRIPTEDGAMESERVICE_H
#define _TESTS_SUPPORT_SCRIPTEDGAMESERVICE_H


#include <GameCenterService.h>
#include <string>
#include <vector>


/**
 * A game service whose answers the test gives: every request is recorded in the log
 * and its completion handler waits in pending until the test calls it with the answer
 * it wants, success or any error code.
 */
class ScriptedGameService :
	public GameCenterService
{
public:
	// Read on each query, so a test can change them between calls to act as another platform or
	// player.
	bool				playerClass = true;
	std::string			version = "4.1";
	bool				signedIn = false;
	std::string			id = "P:1";
	std::string			alias = "Ann";

	// Holds the requests of all kinds in the order they were made, while the lists below hold only
	// handlers still unanswered.
	std::vector<std::string>	log;
	std::vector<AuthenticationObserver*>	observers;

	// reportScore and reportAchievement share this list, so take returns their handlers in report
	// order whatever their kind.
	std::vector<Completion>				authentications;
	std::vector<Completion>				reports;
	std::vector<CategoriesCompletion>	categoryLoads;
	std::vector<ScoresCompletion>		scoreLoads;
	std::vector<DescriptionsCompletion>	descriptionLoads;
	std::vector<AchievementsCompletion>	progressLoads;

	ViewObserver*		viewObserver = nullptr;
	int					viewsPresented = 0;
	int					viewsDismissed = 0;
	bool				presentFails = false;
	std::vector<std::string>	rotations;
	std::vector<std::string>	alerts;

	// Makes an Error in ERROR_DOMAIN with the code and text given, for a test to pass to a taken
	// handler so the request fails.
	static Error	serviceError( int code, const char* text = "The operation failed." )
	{
		return Error{ ERROR_DOMAIN, code, text };
	}

	/** Signs the player in or out and tells the observers, as the platform's notification does. */
	void	changeSignIn( bool in )
	{
		signedIn = in;
		// Iterating a copy lets an observer add or remove observers from inside
		// authenticationChanged without disturbing the loop; every observer registered at the
		// start is still called.
		std::vector<AuthenticationObserver*> copy = observers;
		for ( AuthenticationObserver* observer : copy )
			observer->authenticationChanged();
	}

	/** Takes the oldest waiting handler of the list. */
	template <class H> static H	take( std::vector<H>& list )
	{
		// The list must not be empty, since front() on an empty vector is undefined; handlers
		// leave first in, first out.
		H handler = list.front();
		list.erase( list.begin() );
		return handler;
	}

	bool			hasLocalPlayerClass() const override		{return playerClass;}
	lang::String	systemVersion() const override				{return version.c_str();}
	bool			isAuthenticated() const override			{return signedIn;}
	lang::String	playerID() const override					{return id.c_str();}
	lang::String	playerAlias() const override				{return alias.c_str();}

	void	authenticate( Completion done ) override
	{
		log.push_back( "authenticate" );
		authentications.push_back( done );
	}

	void	addAuthenticationObserver( AuthenticationObserver* observer ) override
	{
		observers.push_back( observer );
	}

	void	removeAuthenticationObserver( AuthenticationObserver* observer ) override
	{
		// After an erase, i-- makes the loop look at the same index again, so every copy of a
		// duplicated observer is removed, not only the first; at index 0 the unsigned wrap and
		// increment bring it back to 0.
		for ( size_t i = 0; i < observers.size(); ++i )
			if ( observers[i] == observer )
				observers.erase( observers.begin() + i-- );
	}

	void	reportScore( const lang::String& category, int64_t value, Completion done ) override
	{
		log.push_back( "score " + std::string(category.c_str()) + " " + std::to_string(value) );
		reports.push_back( done );
	}

	void	reportAchievement( const lang::String& identifier, double percent, Completion done ) override
	{
		// The percent is cut to a whole number for the log, so 99.9 logs as "achievement <id> 99".
		log.push_back( "achievement " + std::string(identifier.c_str()) + " " + std::to_string(int(percent)) );
		reports.push_back( done );
	}

	void	loadCategories( CategoriesCompletion done ) override
	{
		log.push_back( "categories" );
		categoryLoads.push_back( done );
	}

	void	loadScores( const lang::String& category, int location, int length, ScoresCompletion done ) override
	{
		log.push_back( "scores " + std::string(category.c_str()) + " " + std::to_string(location) + " " + std::to_string(length) );
		scoreLoads.push_back( done );
	}

	void	loadAchievementDescriptions( DescriptionsCompletion done ) override
	{
		log.push_back( "descriptions" );
		descriptionLoads.push_back( done );
	}

	void	loadAchievements( AchievementsCompletion done ) override
	{
		log.push_back( "progress" );
		progressLoads.push_back( done );
	}

	bool	presentView( View view, ViewObserver* observer ) override
	{
		// With presentFails set, the call returns false without logging, counting or keeping the
		// observer.
		if ( presentFails )
			return false;
		// Any view other than VIEW_LEADERBOARD is logged as achievements.
		log.push_back( view == VIEW_LEADERBOARD ? "present leaderboard" : "present achievements" );
		viewObserver = observer;
		++viewsPresented;
		return true;
	}

	void	setViewRotation( View, float radians, bool animated ) override
	{
		char text[64];
		// Written with four decimals, so 1.5707963 radians gives "1.5708", followed by " animated"
		// when animated.
		snprintf( text, sizeof(text), "%.4f%s", radians, animated ? " animated" : "" );
		rotations.push_back( text );
	}

	void	dismissView( View view ) override
	{
		log.push_back( view == VIEW_LEADERBOARD ? "dismiss leaderboard" : "dismiss achievements" );
		++viewsDismissed;
	}

	void	showAlert( const lang::String& title, const lang::String& button ) override
	{
		// Title and button are stored joined by "|", e.g. "Sign in|OK".
		alerts.push_back( std::string(title.c_str()) + "|" + button.c_str() );
	}
};


#endif // _TESTS_SUPPORT_SCRIPTEDGAMESERVICE_H
