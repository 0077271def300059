#ifndef _UNREADABLEFILE_H
#define _UNREADABLEFILE_H


#include <lang/String.h>


/**
 * A player's file in the application-data folder that does not read (a save, the
 * local game service's results, the rating prompt's count) is moved aside before the
 * next write replaces it, so that nothing it held is lost, and the player is told
 * where it went on the standard error.
 */
class UnreadableFile
{
public:
	/** Suffix of a file kept aside; later copies add ".2", ".3" and so on. */
	static const char* const	SUFFIX;

	/** How many kept copies of one file may pile up before the newest replaces the last. */
	static const int			MAX_KEPT_COPIES = 20;

	/**
	 * Renames the file at fullPath to the first free kept name and says so.
	 * @param kind What the file is, at the start of the message ("Save file").
	 * @param fileName The file's name as the game knows it, for the message.
	 * @param reason Why it does not read.
	 * @return The path it was kept under; empty when it could not be moved.
	 */
	static lang::String		keepAside( const char* kind, const lang::String& fileName, const lang::String& fullPath,
								const lang::String& reason );
};


#endif // _UNREADABLEFILE_H
