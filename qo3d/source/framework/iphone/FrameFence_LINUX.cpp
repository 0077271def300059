/*
 * Implements FrameFence over EGL's KHR fence sync. The constructor checks the current display for
 * the extension and loads its three entry points into file-wide pointers. Each frameSwapped
 * inserts a fence and retires the oldest one once both places are full. The destructor drains
 * whatever is left. Without a usable display, every swap ends in glFinish instead.
 */
#include <framework/iphone/FrameFence.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <string.h>


namespace framework
{


namespace
{


PFNEGLCREATESYNCKHRPROC		createSync = nullptr;
PFNEGLDESTROYSYNCKHRPROC	destroySync = nullptr;
PFNEGLCLIENTWAITSYNCKHRPROC	clientWaitSync = nullptr;

bool hasExtension( EGLDisplay display, const char* name )
{
	const char* extensions = eglQueryString( display, EGL_EXTENSIONS );
	if ( !extensions )
		return false;
	const size_t length = strlen( name );
	// Matches whole names only: a hit that is part of a longer name is skipped, and the search
	// goes on after it.
	for ( const char* at = strstr(extensions, name) ; at ; at = strstr(at + length, name) )
	{
		const bool starts = at == extensions || at[-1] == ' ';
		const bool ends = at[length] == '\0' || at[length] == ' ';
		if ( starts && ends )
			return true;
	}
	return false;
}

bool loadSyncFunctions()
{
	// Addresses are looked up only while createSync is null; each call answers whether all three
	// were found.
	if ( !createSync )
	{
		createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>( eglGetProcAddress("eglCreateSyncKHR") );
		destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>( eglGetProcAddress("eglDestroySyncKHR") );
		clientWaitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>( eglGetProcAddress("eglClientWaitSyncKHR") );
	}
	return createSync && destroySync && clientWaitSync;
}


} // namespace


FrameFence::FrameFence() :
	m_display( nullptr ),
	m_pending()
{
	// a window system reached through another interface than EGL has no current
	// EGL display; its frames are finished one by one instead
	EGLDisplay display = eglGetCurrentDisplay();
	if ( display != EGL_NO_DISPLAY && hasExtension(display, "EGL_KHR_fence_sync") && loadSyncFunctions() )
		m_display = display;
}

FrameFence::~FrameFence()
{
	for ( int i = 0 ; i < FRAMES_IN_FLIGHT ; ++i )
		waitForOldest();
}

void FrameFence::frameSwapped()
{
	// The fence is made before any wait, so it follows this frame's commands.
	EGLSyncKHR sync = m_display ? createSync( m_display, EGL_SYNC_FENCE_KHR, nullptr ) : EGL_NO_SYNC_KHR;
	// Both places full means the frame two before is still pending. For example, on the third swap
	// the first frame's fence is waited for, and the third frame's fence then takes place 1.
	if ( m_pending[FRAMES_IN_FLIGHT - 1] )
		waitForOldest();
	if ( sync == EGL_NO_SYNC_KHR )
	{
		glFinish();
		return;
	}
	int next = 0;
	while ( m_pending[next] )
		++next;
	m_pending[next] = sync;
}

void FrameFence::waitForOldest()
{
	void* oldest = m_pending[0];
	if ( !oldest )
		return;
	clientWaitSync( m_display, oldest, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR );
	destroySync( m_display, oldest );
	for ( int i = 1 ; i < FRAMES_IN_FLIGHT ; ++i )
		m_pending[i - 1] = m_pending[i];
	m_pending[FRAMES_IN_FLIGHT - 1] = nullptr;
}


} // framework
