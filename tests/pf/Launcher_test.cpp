/*
 * Checks that pf::Launcher::openURL hands only web and mail addresses to the desktop opener found
 * on PATH, each as one argument, and refuses everything else without starting it. A recording
 * script put first on PATH captures what the opener receives, and a PATH with no opener shows that
 * a missing opener gives false.
 */
#include <pf/Launcher.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <TempFolder.h>


namespace
{


/**
 * Puts a stand-in opener first on the search path that writes each argument
 * it gets on a line of its own into a file of the folder.
 */
class RecordingOpener
{
public:
	RecordingOpener()
	{
		// The script appends to a .tmp file and then renames it, so "args" appears only once every
		// argument is written.
		m_folder.write( "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
			+ m_folder.file("args") + ".tmp\"\nmv \"" + m_folder.file("args") + ".tmp\" \""
			+ m_folder.file("args") + "\"\n" );
		chmod( m_folder.file("xdg-open").c_str(), 0700 );
		const char* path = getenv( "PATH" );
		m_oldPath = path ? path : "";
		// The folder goes first so its xdg-open is found before any installed one.
		setenv( "PATH", (m_folder.path() + ":" + m_oldPath).c_str(), 1 );
	}

	~RecordingOpener()
	{
		setenv( "PATH", m_oldPath.c_str(), 1 );
	}

	/** The arguments the opener got, once it has finished. */
	std::string arguments() const
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 120 );
		// Polls every 10 ms for up to 120 seconds, because the opener may run after openURL
		// returns.
		while ( m_folder.read("args") == "(missing)" && std::chrono::steady_clock::now() < end )
			usleep( 10000 );
		return m_folder.read( "args" );
	}

	bool ran() const	{return m_folder.read("args") != "(missing)";}

private:
	TempFolder	m_folder;
	std::string	m_oldPath;
};


} // namespace


TEST( Launcher, WebAndMailAddressesReachTheOpenerAsOneArgument )
{
	const char* urls[] =
	{
		"http://example.com/a b;echo x",
		"HTTPS://example.com/?q=$(touch /tmp/nothing)&r=`id`",
		"mailto:someone@example.com?subject=a'b\"c",
	};
	for ( const char* url : urls )
	{
		// A fresh opener per address, so each "args" file holds only that address's arguments.
		RecordingOpener opener;
		pf::Launcher launcher;
		EXPECT_TRUE( launcher.openURL(url) ) << url;
		// Shell characters in the address must arrive unchanged on a single line.
		EXPECT_EQ( std::string(url) + "\n", opener.arguments() );
	}
}

TEST( Launcher, OtherAddressesAreRefusedWithoutStartingAnything )
{
	const char* urls[] =
	{
		"", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "--help",
		"ftp://example.com/", "http", "http://example.com/\nfile:///etc/passwd",
	};
	RecordingOpener opener;
	pf::Launcher launcher;
	for ( const char* url : urls )
		EXPECT_FALSE( launcher.openURL(url) ) << url;
	// Gives an opener started in the background time to write before checking that none ran.
	usleep( 50000 );
	EXPECT_FALSE( opener.ran() );
}

TEST( Launcher, NoOpenerInstalledGivesFalse )
{
	TempFolder empty;
	const char* path = getenv( "PATH" );
	std::string oldPath = path ? path : "";
	setenv( "PATH", empty.path().c_str(), 1 );
	pf::Launcher launcher;
	bool opened = launcher.openURL( "http://example.com/" );
	// PATH is restored before checking, so the rest of the tests see the usual opener.
	setenv( "PATH", oldPath.c_str(), 1 );
	EXPECT_FALSE( opened );
}
