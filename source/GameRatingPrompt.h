#ifndef _GAMERATINGPROMPT_H
#define _GAMERATINGPROMPT_H


namespace lang {
class String;}

/**
 * Asks the player, once, to rate the game. On this platform the launches and the day
 * of the first launch are counted in the file "ratingPrompt.txt" of the
 * application-data folder; once the game has been launched often enough over enough
 * days, the question is due, and the game asks it in a system alert in its own
 * language once a frame of it is on the screen. There is no store to rate in: the
 * answer only ends the asking. An alert that could not be shown (no display) is asked
 * again at the next launch or return to the foreground.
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

	/** Shows the question and returns the pf::AlertBox result code of the answer. */
	typedef int		(*Asker)( const lang::String& title, const lang::String& question );

	/** Counts a launch; called once while the game starts. The question may then be due. */
	static void		appStarted();

	/** The game came to the foreground. The question may then be due. */
	static void		appBecameActive();

	/** Whether a launch or a return made the question due: until then no texts are needed for it. */
	static bool		questionDue();

	/** Asks the question in the texts given when a launch or a return made it due. */
	static void		askWhenDue( const lang::String& title, const lang::String& question );

	/** How the question is asked: a system alert unless a test puts its own (null) in. */
	static void		setAsker( Asker asker );
};


#endif // _GAMERATINGPROMPT_H
