#ifndef _TESTS_SUPPORT_XVFBDISPLAY_H
#define _TESTS_SUPPORT_XVFBDISPLAY_H


#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <stdexcept>
#include <string>


/**
 * A virtual X display for tests of windows, started before the first test
 * when the test program finds none. The server picks a free display number itself and writes it
 * to a pipe, so tests running side by side never collide. It is stopped when
 * the program ends.
 *
 *     static XvfbDisplay& display = XvfbDisplay::ensure();
 */
class XvfbDisplay :
	public ::testing::Environment
{
public:
	/** The one display of the program, started before the first test unless DISPLAY is set. */
	static XvfbDisplay& ensure()
	{
		static XvfbDisplay* s_display = nullptr;
		if ( !s_display )
		{
			s_display = new XvfbDisplay;
			::testing::AddGlobalTestEnvironment( s_display );
		}
		return *s_display;
	}

	// Only a run of tests starts the server, not a listing of them.
	void SetUp() override
	{
		const char* display = getenv( "DISPLAY" );
		if ( display && *display )
			return;

		int fds[2];
		if ( pipe(fds) != 0 )
			throw std::runtime_error( "no pipe for Xvfb" );
		m_pid = fork();
		if ( m_pid == 0 )
		{
			// the server ends with the test program, however that ends
			prctl( PR_SET_PDEATHSIG, SIGTERM );
			close( fds[0] );
			int null = open( "/dev/null", O_RDWR );
			dup2( null, 1 );
			dup2( null, 2 );
			std::string fd = std::to_string( fds[1] );
			execlp( "Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", (char*)nullptr );
			_exit( 127 );
		}
		close( fds[1] );
		std::string number;
		char c;
		while ( read(fds[0], &c, 1) == 1 && c != '\n' )
			number += c;
		close( fds[0] );
		if ( m_pid < 0 || number.empty() )
			throw std::runtime_error( "Xvfb did not start" );
		setenv( "DISPLAY", (":" + number).c_str(), 1 );
	}

	void TearDown() override
	{
		if ( m_pid > 0 )
		{
			kill( m_pid, SIGTERM );
			int status;
			waitpid( m_pid, &status, 0 );
			m_pid = -1;
		}
	}

private:
	pid_t	m_pid = -1;

	XvfbDisplay() {}
};


#endif // _TESTS_SUPPORT_XVFBDISPLAY_H
