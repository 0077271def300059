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
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>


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

/** An open descriptor, closed when it goes unless released. */
class OpenDescriptor
{
public:
	explicit OpenDescriptor( int descriptor = -1 ) :
		m_descriptor( descriptor )
	{
	}

	~OpenDescriptor()
	{
		if ( m_descriptor >= 0 )
			close( m_descriptor );
	}

	OpenDescriptor( OpenDescriptor&& other ) :
		m_descriptor( other.release() )
	{
	}

	OpenDescriptor& operator=( OpenDescriptor&& other )
	{
		std::swap( m_descriptor, other.m_descriptor );
		return *this;
	}

	int		get() const		{return m_descriptor;}

	/** The descriptor, left open for good. */
	int		release()		{const int descriptor = m_descriptor; m_descriptor = -1; return descriptor;}

	OpenDescriptor( const OpenDescriptor& ) = delete;
	OpenDescriptor& operator=( const OpenDescriptor& ) = delete;

private:
	int		m_descriptor;
};

// Folders above a library that are looked at, at most; a deeper tree is refused.
const int MAX_FOLDER_DEPTH = 256;

void (*s_judgedHook)( const std::string& path ) = nullptr;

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

/** Why a file or folder of this status is not to be trusted, as words after its name; empty when it is. */
std::string distrustOf( const struct stat& info, bool isFolder )
{
	if ( isFolder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode) )
		return isFolder ? " is not a folder" : " is not a file";
	if ( info.st_uid != 0 && info.st_uid != geteuid() )
		return " belongs to another user";
	// in a sticky folder none but their owners can move or replace its entries
	const bool sticky = isFolder && (info.st_mode & S_ISVTX) != 0;
	if ( (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky )
		return " can be written by others";
	return std::string();
}

/** The path that the open descriptor names now, for messages; the one it was opened by when the system does not tell. */
std::string pathOf( int descriptor, const std::string& opened )
{
	char link[32];
	snprintf( link, sizeof(link), "/proc/self/fd/%d", descriptor );
	char path[PATH_MAX];
	const ssize_t length = readlink( link, path, sizeof(path) - 1 );
	return length > 0 ? std::string( path, size_t(length) ) : opened;
}

/**
 * Why the open folder, or a folder above it up to the root, is not to be trusted;
 * empty when none is. Whoever can write one of them can swap what lies below it.
 */
std::string distrustOfFolders( int folder, const std::string& opened )
{
	OpenDescriptor current( fcntl(folder, F_DUPFD_CLOEXEC, 0) );
	for ( int depth = 0 ; current.get() >= 0 && depth < MAX_FOLDER_DEPTH ; ++depth )
	{
		struct stat info;
		if ( fstat(current.get(), &info) != 0 )
			break;
		const std::string why = distrustOf( info, true );
		if ( !why.empty() )
			return pathOf( current.get(), opened ) + why;

		OpenDescriptor parent( openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC) );
		struct stat parentInfo;
		if ( parent.get() < 0 || fstat(parent.get(), &parentInfo) != 0 )
			break;
		if ( parentInfo.st_dev == info.st_dev && parentInfo.st_ino == info.st_ino )
			return std::string();
		current = std::move( parent );
	}
	return pathOf( current.get() >= 0 ? current.get() : folder, opened ) + " cannot be examined";
}

/** Why the library opened as descriptor, or that failed to open with openError, is not to be trusted; empty when it is. */
std::string distrustOfLibrary( int descriptor, const std::string& path, int openError )
{
	if ( descriptor < 0 )
		return path + (openError == ELOOP ? " is a link" : " cannot be opened");
	struct stat info;
	if ( fstat(descriptor, &info) != 0 )
		return path + " cannot be examined";
	const std::string why = distrustOf( info, false );
	return why.empty() ? why : path + why;
}

/**
 * Opens the library fileName in folder once, and judges what was opened: the file and
 * every folder from its own up to the root. Judging names and then opening the name
 * again would map whatever others put there in between.
 * @return the open library, or none: then refusal tells why, or is empty when the
 * library is not in that folder.
 */
OpenDescriptor openTrusted( const std::string& folder, const char* fileName, std::string& refusal )
{
	const std::string path = folder + fileName;
	OpenDescriptor folderDescriptor( open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) );
	if ( folderDescriptor.get() < 0 )
		return OpenDescriptor();
	// without waiting for a writer, should a FIFO be in the library's place
	OpenDescriptor library( openat(folderDescriptor.get(), fileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK) );
	const int openError = library.get() < 0 ? errno : 0;
	if ( openError == ENOENT )
		return OpenDescriptor();

	std::string why = distrustOfFolders( folderDescriptor.get(), folder );
	if ( why.empty() )
		why = distrustOfLibrary( library.get(), path, openError );
	if ( why.empty() )
		return library;
	refusal = "refused " + path + ": " + why;
	return OpenDescriptor();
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
		std::string refusal;
		OpenDescriptor library = openTrusted( folder, m_fileName, refusal );
		if ( library.get() < 0 && refusal.empty() )
			continue;
		if ( library.get() < 0 )
		{
			reason = refusal.c_str();
			break;
		}
		const std::string path = folder + m_fileName;
		if ( s_judgedHook )
			s_judgedHook( path );
		// the file judged, by its descriptor, whatever its name now leads to
		char opened[32];
		snprintf( opened, sizeof(opened), "/proc/self/fd/%d", library.get() );
		m_handle = dlopen( opened, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE );
		if ( m_handle )
		{
			// Kept open for good, as the library stays mapped: the loader knows it by this
			// name, and would take another library opened under the same number for it.
			library.release();
			return;
		}
		reason = lang::String( path.c_str() ) + ": " + dlerror();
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

void ServiceLibrary::setJudgedHook( void (*hook)( const std::string& path ) )
{
	s_judgedHook = hook;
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
