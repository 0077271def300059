#ifndef _GAMEANALYTICS_H
#define _GAMEANALYTICS_H


#include <lang/Hash.h>
#include <lang/Hashtable.h>
#include <lang/String.h>


/**
 * Usage-analytics events of the game. On this platform the events of a session go to
 * the JSON-lines file "analytics.jsonl" of the application-data folder, one object per
 * line, each appended on its own; nothing is recorded unless a session was started with
 * a well-formed key, and the key itself is never written anywhere.
 */
class GameAnalytics
{
public:
	typedef lang::Hashtable<lang::String, lang::String, lang::Hash<lang::String> >	Parameters;

	/** Name of the event file in the application-data folder. */
	static const char* const	LOG_FILE;

	/** Largest size of the event file; past it the older half of the records goes. */
	static const int			MAX_LOG_BYTES = 1 << 20;

	/** Starts the session with the application key (20 capital letters and digits); without one, events are dropped. */
	static void		startSession( const char* key );

	/** Nothing to do: the session's records are complete as they are written. */
	static void		endSession();

	static void		logEvent( const lang::String& name );
	static void		logEvent( const lang::String& name, const lang::String& key, const lang::String& value );
	static void		logEvent( const lang::String& name, const Parameters& parameters );

	/** True between a session start with a well-formed key and the end of the process. */
	static bool		sessionStarted();
};


#endif // _GAMEANALYTICS_H
