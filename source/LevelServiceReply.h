#ifndef _LEVELSERVICEREPLY_H
#define _LEVELSERVICEREPLY_H


#include <lang/String.h>


/**
 * The level service's answer to a level query: comma-separated fields taken as
 * key, value pairs, as in "url,https://host/l.bin,today,2026-01-01,error,0".
 * Keys are compared exactly; a key met twice keeps its last value; unknown keys
 * are skipped. Text entries the reply did not name stay unset, so the caller can
 * keep what an earlier reply gave.
 */
class LevelServiceReply
{
public:
	/** A text entry and whether the reply named it. */
	struct Text
	{
		lang::String	value;
		bool			present = false;
	};

	/**
	 * Parses the reply text.
	 * @exception lang::Exception "Malformed response" when the fields do not pair up.
	 */
	explicit LevelServiceReply( const lang::String& text );

	Text	url;
	Text	today;
	Text	errorMessage;
	Text	uid;

	/** "seconds-to-next", truncated toward zero; -1 when absent. */
	int		secondsToNext;

	/** "error", truncated toward zero; 0 when absent. Any other value means the service refused. */
	int		error;

	/** A decimal number truncated toward zero and held within the int range; 0 for text that is no number. */
	static int	toInteger( const lang::String& text );
};


#endif // _LEVELSERVICEREPLY_H
