#ifndef _PF_NOTIFICATIONSTORE_H
#define _PF_NOTIFICATIONSTORE_H


#include <lang/Array.h>
#include <lang/String.h>


namespace pf
{


/** One scheduled local notification. */
struct ScheduledNotification
{
	/** The name listeners are told; empty when the notification carries none. */
	lang::String	eventName;

	/** Seconds since 1970-01-01 UTC. */
	double			fireTime;

	lang::String	text;
	bool			sound;
	int				badge;

	ScheduledNotification() : fireTime(0), sound(false), badge(0) {}
};


/**
 * The scheduled local notifications, kept in a file of the application-data
 * folder so that they survive the application. The file is text: a header
 * line, then one line per notification with the fire time, the sound flag,
 * the badge number, the event name and the text separated by tabs; '%', tab
 * and line breaks inside names and texts are written as %25, %09, %0A and %0D.
 * Saving replaces the whole file at once, so a failed save keeps the old one.
 */
class NotificationStore
{
public:
	/** The file's name in the application-data folder. */
	static const char* const	FILE_NAME;

	/** First line of the file. */
	static const char* const	HEADER;

	/** A larger file is not ours and reads as empty. */
	static const int			MAX_FILE_SIZE = 1 << 20;

	/** The stored notifications in the order they were scheduled; none when the file is missing or unreadable. */
	static lang::Array<ScheduledNotification>	load();

	/** @exception io::IOException when the file cannot be written; the old file then stays. */
	static void		save( const lang::Array<ScheduledNotification>& notifications );

	/** The notifications in a file's bytes; lines that are not well-formed are skipped. */
	static lang::Array<ScheduledNotification>	parse( const char* data, int size );

	/** The file's bytes for the notifications. */
	static lang::String	format( const lang::Array<ScheduledNotification>& notifications );
};


} // pf


#endif // _PF_NOTIFICATIONSTORE_H
