#ifndef _FRAMEWORK_REPLAY_H
#define _FRAMEWORK_REPLAY_H


#include <lang/Array.h>
#include <lang/String.h>


namespace framework
{


/**
 * Timed input read from a small text file, played into the game as if a player gave it.
 * One event a line: the time in seconds from the first frame, then what happens:
 *
 *     0.5   down X Y      a finger touches the screen at X, Y (screen pixels, as the game sees them)
 *     0.6   move X Y      the finger moves
 *     0.7   up X Y        the finger lifts
 *     1.0   key NAME down a key goes down (NAME as the key tables name it, e.g. KEY_BACK)
 *     1.1   key NAME up   the key comes up
 *     9.0   quit          the game is asked to quit
 *
 * Blank lines and lines starting with '#' are ignored. Times never go backwards.
 */
class Replay
{
public:
	enum EventType
	{
		EVENT_TOUCH_DOWN,
		EVENT_TOUCH_MOVE,
		EVENT_TOUCH_UP,
		EVENT_KEY_DOWN,
		EVENT_KEY_UP,
		EVENT_QUIT,
	};

	struct Event
	{
		float		time;
		EventType	type;
		float		x;
		float		y;
		int			key;
	};

	Replay();

	/**
	 * Reads the events of a replay text.
	 *
	 * @param name Shown in error messages.
	 * @exception lang::Exception "Replay {0} line {1}: {2}" for a line that is not an event.
	 */
	static Replay	parse( const lang::String& name, const char* text, int length );

	/**
	 * Reads a replay file.
	 *
	 * @exception io::IOException when the file cannot be read; lang::Exception as parse.
	 */
	static Replay	load( const lang::String& fileName );

	/** Next event due at the given time, or null when none is; each event is handed out once. */
	const Event*	nextDue( float time );

	int				events() const		{return m_events.size();}

	/** Whether every event has been handed out. */
	bool			finished() const	{return m_next >= m_events.size();}

private:
	lang::Array<Event>	m_events;
	int					m_next;
};


} // framework


#endif // _FRAMEWORK_REPLAY_H
