#include <pf/LauncherImpl.h>
#include <lang/Debug.h>
#include <ctype.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;


namespace pf
{


/** Only web and mail addresses leave the game; anything else could open local files or programs. */
static bool hasOpenableScheme( const char* url )
{
	static const char* const schemes[] = { "http:", "https:", "mailto:" };
	for ( const char* scheme : schemes )
		if ( strncasecmp(url, scheme, strlen(scheme)) == 0 )
			return true;
	return false;
}

/** Control characters never belong in a URL and a desktop opener may split on them. */
static bool hasControlCharacters( const char* url )
{
	for ( const unsigned char* p = (const unsigned char*)url ; *p ; ++p )
		if ( iscntrl(*p) )
			return true;
	return false;
}

bool LauncherImpl::openURL( const lang::String& url )
{
	const char* text = url.c_str();
	if ( !hasOpenableScheme(text) || hasControlCharacters(text) )
		return false;

	// The URL goes to the opener as one argument, never through a shell.
	char program[] = "xdg-open";
	char* argv[] = { program, const_cast<char*>(text), nullptr };
	pid_t pid;
	if ( posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0 )
	{
		lang::Debug::printf( "Failed to start %s\n", program );
		return false;
	}

	// The opener may wait for the browser; reap it aside so the frame goes on.
	std::thread( [pid]() { int status; waitpid( pid, &status, 0 ); } ).detach();
	return true;
}


} // pf
