#ifndef _GAMESERVICESTORE_H
#define _GAMESERVICESTORE_H


#include <lang/Array.h>
#include <lang/String.h>
#include <stdint.h>


/**
 * What the local game service keeps for its one player: the best score of each
 * leaderboard and the progress of each achievement, as text.
 *
 * The text is a first line "gameservice 1", then one record a line:
 * "score<TAB>category<TAB>value" or "achievement<TAB>identifier<TAB>percent".
 * Backslash, tab and line breaks inside names are written as \\, \t, \n and \r.
 * Reading takes at most MAX_BYTES and MAX_RECORDS and skips lines it cannot read.
 */
class GameServiceStore
{
public:
	static const int	MAX_BYTES = 1 << 20;
	static const int	MAX_RECORDS = 10000;
	static const int	MAX_NAME_BYTES = 1024;

	struct ScoreRecord
	{
		lang::String	category;
		int64_t			value;
	};

	struct AchievementRecord
	{
		lang::String	identifier;
		double			percent;
	};

	/** The best score of the category; false when there is none. */
	bool	bestScore( const lang::String& category, int64_t* value ) const;

	/** Keeps the value when it beats the best so far; true when it was kept. */
	bool	offerScore( const lang::String& category, int64_t value );

	/** Progress of the achievement, 0 when there is none. */
	double	percentComplete( const lang::String& identifier ) const;

	/** Keeps the progress when it is above the progress so far; true when it was kept. */
	bool	offerProgress( const lang::String& identifier, double percent );

	const lang::Array<ScoreRecord>&			scores() const				{return m_scores;}
	const lang::Array<AchievementRecord>&	achievements() const		{return m_achievements;}

	/**
	 * Replaces the contents with what the text holds.
	 * @return False when some of the text did not read (another first line, a line
	 * that is no record, more than MAX_BYTES or MAX_RECORDS): saving the contents
	 * would lose it.
	 */
	bool			parse( const char* text, int size );
	lang::String	format() const;

private:
	lang::Array<ScoreRecord>		m_scores;
	lang::Array<AchievementRecord>	m_achievements;

	int		findScore( const lang::String& category ) const;
	int		findAchievement( const lang::String& identifier ) const;
	bool	parseLine( const char* p, const char* end );
};


#endif // _GAMESERVICESTORE_H
