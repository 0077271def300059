/*
 * Keeps the rating prompt's launch count as a small text in the application-data folder.
 * appStarted reads the count, adds the launch, stamps the first day and writes it back. Both
 * appStarted and appBecameActive then set a process-wide due flag from the count. askWhenDue uses
 * up that flag, reads the file again, and calls the asker only if the count is still due. Any
 * answer other than not-shown marks the count asked and saves it.
 */
#include "GameRatingPrompt.h"
#include "UnreadableFile.h"
#include <io/IOException.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>
#include <pf/AlertBox.h>
#include <stdio.h>
#include <time.h>
#include <string>


const char* const	GameRatingPrompt::STATE_FILE = "ratingPrompt.txt";


namespace
{


typedef GameRatingPrompt::Count PromptState;

// Longer counting files are not ours.
const int MAX_COUNT_TEXT = 4096;

long today()
{
	// These are whole days since the epoch by integer division, so each day changes at midnight
	// UTC, not local midnight.
	return long( time(nullptr) / 86400 );
}

// No file starts the count afresh; a file that does not read is kept for the player
// before the count starts afresh over it.
PromptState readState()
{
	PromptState state;
	lang::String fullPath;
	std::string text;
	try
	{
		io::AppDataInputStream in( GameRatingPrompt::STATE_FILE );
		// The path is only set once the stream has opened, so a file that fails to open leaves it
		// empty and nothing is kept aside.
		fullPath = in.toString();
		int size = in.available();
		// An oversized file is read as MAX_COUNT_TEXT + 1 bytes, which readCount rejects by its
		// size, so the file is kept aside.
		if ( size > MAX_COUNT_TEXT )
			size = MAX_COUNT_TEXT + 1;
		if ( size > 0 )
		{
			text.resize( size_t(size) );
			// The text shrinks to the bytes actually read.
			text.resize( size_t(in.read(&text[0], size)) );
		}
	}
	catch ( const io::IOException& e )
	{
		if ( fullPath.length() > 0 )
			UnreadableFile::keepAside( "Rating prompt file", GameRatingPrompt::STATE_FILE, fullPath, e.getMessage().format() );
		return state;
	}
	// An empty file starts from the default count without being kept aside.
	if ( !text.empty() && !GameRatingPrompt::readCount(text.data(), int(text.size()), &state) )
		UnreadableFile::keepAside( "Rating prompt file", GameRatingPrompt::STATE_FILE, fullPath, "it holds no launch count" );
	return state;
}

void writeState( const PromptState& state )
{
	char text[128];
	int length = snprintf( text, sizeof(text), "launches %ld\nfirstDay %ld\nasked %d\n", state.launches, state.firstDay, state.asked );
	try
	{
		io::AppDataOutputStream out( GameRatingPrompt::STATE_FILE );
		out.write( text, length );
		out.close();
	}
	catch ( const lang::Throwable& e )
	{
		// A failed write is only logged; the next read finds the older file or no file.
		lang::Debug::printf( "Rating prompt state not saved: %s\n", e.getMessage().format().c_str() );
	}
}

bool isDue( const PromptState& state )
{
	// All three conditions must hold. For example, with firstDay 100, today 102 and 6 launches, 2
	// days is below 3, so the question is not due yet.
	return !state.asked && state.launches >= GameRatingPrompt::LAUNCHES_BEFORE_ASKING &&
		today() - state.firstDay >= GameRatingPrompt::DAYS_BEFORE_ASKING;
}

int askInAlert( const lang::String& title, const lang::String& question )
{
	return pf::AlertBox().show( title, question, pf::AlertBox::TYPE_YES_NO, nullptr );
}

// setAsker replaces this pointer; a null argument puts this default back.
GameRatingPrompt::Asker sAsker = askInAlert;

// Set by a launch or a return that found the question due; the question itself waits
// for the game's first frame on the screen and its language.
bool sDue = false;


} // namespace


bool GameRatingPrompt::readCount( const char* text, int size, Count* count )
{
	if ( size <= 0 || size > MAX_COUNT_TEXT )
		return false;
	// The copy adds the terminator that sscanf needs.
	std::string copy( text, size_t(size) );
	Count read;
	char end = 0;
	// The trailing %c takes the character after the asked value. Text that ends right after that
	// number reads 3 fields, text followed by a newline reads 4, and any other following character
	// is rejected.
	int fields = sscanf( copy.c_str(), "launches %ld\nfirstDay %ld\nasked %d%c", &read.launches, &read.firstDay, &read.asked, &end );
	if ( fields < 3 || (fields == 4 && end != '\n') || read.launches < 0 || read.firstDay < 0 || (read.asked != 0 && read.asked != 1) )
		return false;
	*count = read;
	return true;
}

void GameRatingPrompt::appStarted()
{
	lang::Debug::printf( "Rating prompt: application launched\n" );
	PromptState state = readState();
	++state.launches;
	// firstDay is kept from the first counted launch; only a fresh or reset count takes today.
	if ( state.firstDay < 0 )
		state.firstDay = today();
	writeState( state );
	sDue = isDue( state );
}

void GameRatingPrompt::appBecameActive()
{
	lang::Debug::printf( "Rating prompt: application entered the foreground\n" );
	sDue = isDue( readState() );
}

bool GameRatingPrompt::questionDue()
{
	return sDue;
}

void GameRatingPrompt::askWhenDue( const lang::String& title, const lang::String& question )
{
	if ( !sDue )
		return;
	// The flag is cleared before asking, so one due flag gives at most one question, even if the
	// alert is not shown.
	sDue = false;
	// the count may have changed since, in another run of the game
	PromptState state = readState();
	// Not shown leaves asked at 0; with the flag already cleared, the question waits for the next
	// launch or return.
	if ( !isDue(state) || sAsker(title, question) == pf::AlertBox::RESULT_NOT_SHOWN )
		return;
	state.asked = 1;
	writeState( state );
}

void GameRatingPrompt::setAsker( Asker asker )
{
	sAsker = asker ? asker : askInAlert;
}
