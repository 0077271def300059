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
#include <unistd.h>
#include <string>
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

bool isFile( const std::string& path )
{
	return access( path.c_str(), F_OK ) == 0;
}

/** Beside the program first, so an installed game never reaches into a build tree. */
std::string findLibrary( const char* fileName )
{
	std::string beside = programFolder() + fileName;
	if ( isFile(beside) )
		return beside;
	std::string built = std::string( QO_SERVICE_LIBRARY_DIR ) + "/" + fileName;
	if ( isFile(built) )
		return built;
	return std::string();
}


} // namespace


ServiceLibrary::ServiceLibrary( const char* fileName, const char* service, const char* package ) :
	m_fileName( fileName ),
	m_service( service ),
	m_package( package ),
	m_handle( nullptr )
{
}

void ServiceLibrary::load()
{
	std::string path = findLibrary( m_fileName );
	lang::String reason;
	if ( path.empty() )
	{
		reason = lang::String( m_fileName ) + " is neither beside the program nor in " + QO_SERVICE_LIBRARY_DIR;
	}
	else
	{
		m_handle = dlopen( path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE );
		if ( m_handle )
			return;
		reason = dlerror();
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
