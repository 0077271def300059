#ifndef _GAMERATINGPROMPT_H
#define _GAMERATINGPROMPT_H


/**
 * Asks the player, once, to rate the game. On this platform the launches and the day
 * of the first launch are counted in the file "ratingPrompt.txt" of the
 * application-data folder; once the game has been launched often enough over enough
 * days, the question comes in a system alert. An alert that could not be shown (no
 * display) is asked again later.
 */
class GameRatingPrompt
{
public:
	/** Name of the counting file in the application-data folder. */
	static const char* const	STATE_FILE;

	/** Launches, and days since the first of them, before the question comes. */
	static const int			LAUNCHES_BEFORE_ASKING = 5;
	static const int			DAYS_BEFORE_ASKING = 3;

	/** What the counting file holds. */
	struct Count
	{
		long	launches = 0;
		long	firstDay = -1;
		int		asked = 0;
	};

	/**
	 * Reads the counting file's text ("launches N", "firstDay D", "asked 0|1", a line each).
	 * @return False, with the count left as it was, for any other text.
	 */
	static bool		readCount( const char* text, int size, Count* count );

	/** Counts a launch; called once while the game starts. */
	static void		appStarted();

	/** The game came to the foreground. */
	static void		appBecameActive();
};


#endif // _GAMERATINGPROMPT_H
