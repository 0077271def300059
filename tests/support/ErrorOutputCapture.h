#ifndef _TESTS_SUPPORT_ERROROUTPUTCAPTURE_H
#define _TESTS_SUPPORT_ERROROUTPUTCAPTURE_H


#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <string>


/**
 * Captures what the process writes to its error output, as a test that checks a message
 * needs, into an unnamed file. A sanitizer's report ends in an abort, and it would be
 * written into the capture and lost with it: should the process abort while capturing, the
 * captured text goes to the real error output first, so that the test's log shows why it
 * aborted. One capture at a time.
 */
class ErrorOutputCapture
{
public:
	ErrorOutputCapture()
	{
		fflush( stderr );
		char name[] = "/tmp/error-output-XXXXXX";
		sm_file = mkstemp( name );
		if ( sm_file < 0 )
			return;
		unlink( name );
		sm_saved = dup( 2 );
		dup2( sm_file, 2 );
		struct sigaction action = {};
		action.sa_handler = onAbort;
		sigaction( SIGABRT, &action, &m_previousAbort );
	}

	~ErrorOutputCapture()
	{
		take();
	}

	/** Ends the capture and returns what was written meanwhile (the second call: empty). */
	std::string take()
	{
		if ( sm_file < 0 )
			return std::string();
		fflush( stderr );
		sigaction( SIGABRT, &m_previousAbort, nullptr );
		dup2( sm_saved, 2 );
		close( sm_saved );
		std::string text;
		char buffer[4096];
		lseek( sm_file, 0, SEEK_SET );
		for ( ssize_t got ; (got = read(sm_file, buffer, sizeof(buffer))) > 0 ; )
			text.append( buffer, size_t(got) );
		close( sm_file );
		sm_file = -1;
		sm_saved = -1;
		return text;
	}

	ErrorOutputCapture( const ErrorOutputCapture& ) = delete;
	ErrorOutputCapture& operator=( const ErrorOutputCapture& ) = delete;

private:
	struct sigaction	m_previousAbort = {};

	static inline int	sm_file = -1;
	static inline int	sm_saved = -1;

	/** Only calls that are safe in a signal handler: the capture is copied out, then the abort goes on. */
	static void onAbort( int signal )
	{
		if ( sm_file >= 0 && sm_saved >= 0 )
		{
			dup2( sm_saved, 2 );
			static const char heading[] = "\n--- the error output captured until the abort ---\n";
			ssize_t written = write( 2, heading, sizeof(heading) - 1 );
			char buffer[4096];
			lseek( sm_file, 0, SEEK_SET );
			for ( ssize_t got ; (got = read(sm_file, buffer, sizeof(buffer))) > 0 ; )
				written = write( 2, buffer, size_t(got) );
			(void)written;
		}
		::signal( signal, SIG_DFL );
		raise( signal );
	}
};


#endif // _TESTS_SUPPORT_ERROROUTPUTCAPTURE_H
