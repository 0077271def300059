#ifndef _PF_SERVICELIBRARY_H
#define _PF_SERVICELIBRARY_H


#include <string>
#include <vector>

namespace pf
{


/**
 * A shared library of the engine that holds the desktop side of one platform
 * service (the web view, video, desktop notifications). The system libraries
 * behind those services are large and slow to map, so each is loaded the
 * first time a game uses its service, never at start-up.
 *
 * The library is looked for beside the running program, then in the folder
 * lib beside the program's folder (an installed bin/ and lib/, or a build
 * folder's programs and its lib/); never at a path fixed when the program was
 * built. Loading a library runs its code, so a library that anyone but the
 * user or root could have put or changed there is refused: one owned by
 * somebody else, or writable by group or others, or a link, or in a folder
 * that is, or under one (a sticky folder, where none can replace what is not
 * theirs, aside). The library is opened once and what was checked is what is
 * mapped, whatever its name leads to by then.
 * The library calls back into the engine, which the program exports for it;
 * it is never unloaded.
 */
class ServiceLibrary
{
public:
	/**
	 * @param fileName	The library's file name, e.g. "libqo3d-video.so".
	 * @param service	What the library is for, in words, for errors.
	 * @param package	The Debian package that holds the system library behind it.
	 */
	ServiceLibrary( const char* fileName, const char* service, const char* package );

	/** A library looked for in the given folders, in order, instead of the program's. */
	ServiceLibrary( const char* fileName, const char* service, const char* package, const std::vector<std::string>& folders );

	/**
	 * The address of one of the library's functions; loads the library on first use.
	 * @exception lang::Exception "Failed to load {0}: {1} (install the Debian package {2})",
	 * also when the library found is refused.
	 */
	void*	function( const char* name );

	/** True once the library is loaded. */
	bool	isLoaded() const						{return m_handle != nullptr;}

	/**
	 * Has hook called with a library's path once the library has passed its checks and
	 * before it is mapped, the moment at which a swap of the file would count; null for
	 * none. Tests stand there for a user who swaps the file.
	 */
	static void	setJudgedHook( void (*hook)( const std::string& path ) );

	/** The desktop side of pf::WebViewImpl: WebKitGTK. */
	static ServiceLibrary&	webView();

	/** The desktop side of pf::VideoPlayerImpl: GStreamer. */
	static ServiceLibrary&	video();

	/** The desktop side of pf::LocalNotificationsImpl: libnotify. */
	static ServiceLibrary&	notifications();

	ServiceLibrary( const ServiceLibrary& ) = delete;
	ServiceLibrary& operator=( const ServiceLibrary& ) = delete;

private:
	const char*		m_fileName;
	const char*		m_service;
	const char*		m_package;
	void*			m_handle;
	std::vector<std::string>	m_folders;

	void	load();
};


} // pf


#endif // _PF_SERVICELIBRARY_H
