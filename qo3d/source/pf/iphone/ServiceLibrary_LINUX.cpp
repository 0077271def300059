#include <pf/iphone/ServiceLibrary.h>
#include <pf/Launcher.h>
#include <pf/PlatformLoop.h>
#include <pf/WebViewOrientationDispatcher.h>
#include <framework/GameHooks.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/String.h>
#include <lang/throwError.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>
#include <typeinfo>


namespace pf
{


namespace
{


// The parts of the engine that the service libraries call beyond the language
// layer. The program's linker never sees those calls, so they are named here,
// which links them into every program that can load a service library.
[[gnu::used]] const void* const USED_BY_SERVICE_LIBRARIES[] = {
	&gWebViewOrientationDispatcher,
	&gCurrentOrientation,
	reinterpret_cast<const void*>( &PlatformLoop::add ),
	reinterpret_cast<const void*>( &lang::Debug::printf ),
	&typeid( gr::Context ),
	&typeid( gr::Image ),
};
[[gnu::used]] bool (Launcher::* const OPEN_URL_USED_BY_WEB_VIEWS)( const lang::String& ) = &Launcher::openURL;

/** The folder of the running program, with its slash; empty when the system does not tell. */
std::string programFolder()
{
	char path[PATH_MAX];
	ssize_t length = readlink( "/proc/self/exe", path, sizeof(path) - 1 );
	if ( length <= 0 )
		return std::string();
	std::string folder( path, size_t(length) );
	return folder.substr( 0, folder.rfind('/') + 1 );
}

/** Beside the program, then in lib beside its folder; nowhere when the program's folder is unknown. */
std::vector<std::string> programLibraryFolders()
{
	const std::string folder = programFolder();
	if ( folder.empty() )
		return std::vector<std::string>();
	return std::vector<std::string>{ folder, folder + "../lib/" };
}

/** Why a file or folder that someone else could have written is not to be trusted; empty when it is. */
std::string distrustOf( const std::string& path, bool isFolder )
{
	struct stat info;
	if ( stat(path.c_str(), &info) != 0 )
		return path + " cannot be examined";
	if ( isFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode) )
		return path + (isFolder ? " is not a folder" : " is not a file");
	if ( info.st_uid != 0 && info.st_uid != geteuid() )
		return path + " belongs to another user";
	if ( (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 )
		return path + " can be written by others";
	return std::string();
}

/**
 * Why the library at path, found in folder, is refused; empty when it is not. Both
 * the folder it was found in and the file it names in the end, with that file's
 * folder, must be safe from others: any of them would let them swap the code.
 */
std::string refusalOf( const std::string& folder, const std::string& path )
{
	char resolved[PATH_MAX];
	if ( !realpath(path.c_str(), resolved) )
		return path + " cannot be resolved";
	const std::string file( resolved );
	const std::string fileFolder = file.substr( 0, std::max<size_t>(1, file.rfind('/')) );
	const std::string searched = folder.size() > 1 && folder.back() == '/' ? folder.substr( 0, folder.size() - 1 ) : folder;
	std::string why = distrustOf( searched, true );
	if ( why.empty() )
		why = distrustOf( fileFolder, true );
	if ( why.empty() )
		why = distrustOf( file, false );
	return why.empty() ? why : "refused " + path + ": " + why;
}

std::string folderList( const std::vector<std::string>& folders )
{
	std::string list;
	for ( const std::string& folder : folders )
		list += (list.empty() ? "" : ", ") + folder;
	return list.empty() ? "no folder" : list;
}


} // namespace


ServiceLibrary::ServiceLibrary( const char* fileName, const char* service, const char* package ) :
	ServiceLibrary( fileName, service, package, programLibraryFolders() )
{
}

ServiceLibrary::ServiceLibrary( const char* fileName, const char* service, const char* package, const std::vector<std::string>& folders ) :
	m_fileName( fileName ),
	m_service( service ),
	m_package( package ),
	m_handle( nullptr ),
	m_folders( folders )
{
	for ( std::string& folder : m_folders )
		if ( folder.empty() || folder.back() != '/' )
			folder += '/';
}

void ServiceLibrary::load()
{
	lang::String reason = lang::String( m_fileName ) + " is in none of " + folderList( m_folders ).c_str();
	for ( const std::string& folder : m_folders )
	{
		const std::string path = folder + m_fileName;
		struct stat info;
		if ( lstat(path.c_str(), &info) != 0 )
			continue;
		const std::string refusal = refusalOf( folder, path );
		if ( !refusal.empty() )
		{
			reason = refusal.c_str();
			break;
		}
		m_handle = dlopen( path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE );
		if ( m_handle )
			return;
		reason = dlerror();
		break;
	}
	lang::throwError( lang::Exception( lang::Format("Failed to load {0}: {1} (install the Debian package {2})",
		m_service, reason, m_package) ) );
}

void* ServiceLibrary::function( const char* name )
{
	if ( !m_handle )
		load();
	void* address = dlsym( m_handle, name );
	if ( !address )
		lang::throwError( lang::Exception( lang::Format("Failed to load {0}: {1} (install the Debian package {2})",
			m_service, lang::String(m_fileName) + " lacks " + name, m_package) ) );
	return address;
}

ServiceLibrary& ServiceLibrary::webView()
{
	static ServiceLibrary s_library( "libqo3d-webview.so", "the web view", "libwebkit2gtk-4.1-0" );
	return s_library;
}

ServiceLibrary& ServiceLibrary::video()
{
	static ServiceLibrary s_library( "libqo3d-video.so", "the video player", "libgstreamer-plugins-base1.0-0" );
	return s_library;
}

ServiceLibrary& ServiceLibrary::notifications()
{
	static ServiceLibrary s_library( "libqo3d-notify.so", "desktop notifications", "libnotify4" );
	return s_library;
}


} // pf
