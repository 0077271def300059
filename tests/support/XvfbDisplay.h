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
 * Starts an X server of one screen of the given size ("1024x768x24"), which ends with the
 * test program however that ends; returns its display name (":N") and sets its process id.
 * The server picks a free display number itself and writes it to a pipe, so tests running
 * side by side never collide.
 */
inline std::string startXvfb( const std::string& screen, pid_t* pid )
{
	int fds[2];
	if ( pipe(fds) != 0 )
		throw std::runtime_error( "no pipe for Xvfb" );
	*pid = fork();
	if ( *pid == 0 )
	{
		// the server ends with the test program, however that ends
		prctl( PR_SET_PDEATHSIG, SIGTERM );
		close( fds[0] );
		int null = open( "/dev/null", O_RDWR );
		dup2( null, 1 );
		dup2( null, 2 );
		std::string fd = std::to_string( fds[1] );
		// -noreset: a server that resets whenever its last client leaves refuses the connections
		// made meanwhile, which a test's helpers, the game and its message box make one after another
		execlp( "Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
			(char*)nullptr );
		_exit( 127 );
	}
	close( fds[1] );
	std::string number;
	char c;
	while ( read(fds[0], &c, 1) == 1 && c != '\n' )
		number += c;
	close( fds[0] );
	if ( *pid < 0 || number.empty() )
		throw std::runtime_error( "Xvfb did not start" );
	return ":" + number;
}

/** An X server of its own for one test, with a screen of the size it needs; stopped when it goes. */
class XvfbServer
{
public:
	explicit XvfbServer( const std::string& screen ) : m_display( startXvfb(screen, &m_pid) ) {}

	~XvfbServer()
	{
		kill( m_pid, SIGTERM );
		int status;
		waitpid( m_pid, &status, 0 );
	}

	/** The display name, as DISPLAY takes it. */
	const std::string&	display() const	{return m_display;}

	XvfbServer( const XvfbServer& ) = delete;
	XvfbServer& operator=( const XvfbServer& ) = delete;

private:
	pid_t		m_pid = -1;
	std::string	m_display;
};


/**
 * A virtual X display for tests of windows, started before the first test
 * when the test program finds none. It is stopped when the program ends.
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

		setenv( "DISPLAY", startXvfb( "1024x768x24", &m_pid ).c_str(), 1 );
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
