#include <framework/iphone/WindowFrameRequest.h>
#include <SDL.h>
#include <poll.h>
#include <algorithm>
#include <chrono>
// last: the X headers define short names (None, Status) that other headers use for their own
#include <SDL_syswm.h>
#include <X11/Xatom.h>


namespace framework
{


/**
 * Longest sleep between two looks at the event queue while the answer is awaited. The
 * answer's event wakes the wait at once; this only bounds a wake-up that a read of the
 * connection by another part of the process could have taken.
 */
static const int LONGEST_SLEEP_MILLIS = 100;

static bool s_errorSeen = false;

static int noteError( Display*, XErrorEvent* )
{
	s_errorSeen = true;
	return 0;
}

/**
 * While it lives, X errors of this thread's requests are noted instead of ending the
 * program: a window named by a property may be gone by the time it is looked at.
 */
class ErrorTrap
{
public:
	explicit ErrorTrap( Display* display ) : m_display( display )
	{
		XSync( m_display, False );
		s_errorSeen = false;
		m_handler = XSetErrorHandler( noteError );
	}

	~ErrorTrap()
	{
		XSync( m_display, False );
		XSetErrorHandler( m_handler );
	}

	/** Whether a request made so far failed. */
	bool failed()
	{
		XSync( m_display, False );
		return s_errorSeen;
	}

	ErrorTrap( const ErrorTrap& ) = delete;
	ErrorTrap& operator=( const ErrorTrap& ) = delete;

private:
	Display*		m_display;
	XErrorHandler	m_handler;
};

// A window property of one 32-bit item of the type, or None.
static unsigned long readWindowItem( Display* display, Window window, Atom property, Atom type )
{
	Atom actualType = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long left = 0;
	unsigned char* data = nullptr;
	unsigned long item = None;
	if ( XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &left, &data) == Success &&
		data && format == 32 && count == 1 )
		item = *reinterpret_cast<const unsigned long*>( data );
	if ( data )
		XFree( data );
	return item;
}

// A manager that runs names, on the root window, a window of its own that names itself
// the same way; a manager that ended leaves the root's names behind, and no such window.
static bool managerRuns( Display* display )
{
	const Atom check = XInternAtom( display, "_NET_SUPPORTING_WM_CHECK", True );
	if ( check == None )
		return false;
	const Window named = readWindowItem( display, DefaultRootWindow(display), check, XA_WINDOW );
	if ( named == None )
		return false;
	ErrorTrap trap( display );
	const Window itself = readWindowItem( display, named, check, XA_WINDOW );
	return !trap.failed() && itself == named;
}

// A manager lists the requests it answers in the root window's _NET_SUPPORTED.
static bool managerAnswers( Display* display, Atom request )
{
	const Atom supported = XInternAtom( display, "_NET_SUPPORTED", True );
	if ( supported == None )
		return false;
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long left = 0;
	unsigned char* data = nullptr;
	bool found = false;
	if ( XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 1024, False, XA_ATOM,
		&type, &format, &count, &left, &data) == Success && data && format == 32 )
	{
		const Atom* atoms = reinterpret_cast<const Atom*>( data );
		for ( unsigned long i = 0 ; i < count && !found ; ++i )
			found = atoms[i] == request;
	}
	if ( data )
		XFree( data );
	return found;
}

// The frame's edges as the manager set them on the window: left, right, top, bottom.
static bool readFrameExtents( Display* display, Window window, Atom extents, long edges[4] )
{
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long left = 0;
	unsigned char* data = nullptr;
	const bool read = XGetWindowProperty( display, window, extents, 0, 4, False, XA_CARDINAL,
		&type, &format, &count, &left, &data ) == Success && data && format == 32 && count == 4;
	if ( read )
	{
		// 32-bit items come as longs, whatever a long's size
		const long* values = reinterpret_cast<const long*>( data );
		for ( int i = 0 ; i < 4 ; ++i )
			edges[i] = values[i];
	}
	if ( data )
		XFree( data );
	return read;
}

static void sendRequest( Display* display, Window window, Atom request )
{
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = request;
	event.xclient.format = 32;
	XSendEvent( display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event );
	XFlush( display );
}

/** A change of one property of one window, looked for among the events received. */
struct PropertyChange
{
	Window			window;
	Atom			property;
	/** The serial of the request that last read the property: a change made after it has one as high. */
	unsigned long	since;
	bool			seen;
};

// Notes the change but leaves every event in the queue: the queue is SDL's, and SDL learns
// the frame from the same change.
static Bool notePropertyChange( Display*, XEvent* event, XPointer argument )
{
	PropertyChange* change = reinterpret_cast<PropertyChange*>( argument );
	if ( event->type == PropertyNotify && event->xproperty.window == change->window &&
		event->xproperty.atom == change->property && event->xany.serial >= change->since )
		change->seen = true;
	return False;
}

// Waits until the property changes, or the deadline passes; true when it changed.
static bool waitForChange( Display* display, PropertyChange* change, std::chrono::steady_clock::time_point deadline )
{
	change->seen = false;
	XEvent unused;
	XCheckIfEvent( display, &unused, notePropertyChange, reinterpret_cast<XPointer>(change) );
	while ( !change->seen )
	{
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds>( deadline - std::chrono::steady_clock::now() );
		if ( left.count() <= 0 )
			return false;
		pollfd connection = { ConnectionNumber(display), POLLIN, 0 };
		poll( &connection, 1, int(std::min<long long>(left.count(), LONGEST_SLEEP_MILLIS)) );
		XCheckIfEvent( display, &unused, notePropertyChange, reinterpret_cast<XPointer>(change) );
	}
	return true;
}

bool WindowFrameRequest::plausible( long top, long left, long bottom, long right )
{
	const long edges[] = { top, left, bottom, right };
	return std::all_of( edges, edges + 4, []( long edge ) { return edge >= 0 && edge <= MAX_EDGE; } );
}

// The answer is read from the property once its change arrives; the window's own events
// (SDL selects property changes on it) tell when.
bool WindowFrameRequest::ask( void* window, int* top, int* left, int* bottom, int* right )
{
	SDL_SysWMinfo info;
	SDL_VERSION( &info.version );
	if ( !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window), &info) || info.subsystem != SDL_SYSWM_X11 )
		return false;
	Display* display = info.info.x11.display;
	const Window xWindow = info.info.x11.window;
	const Atom request = XInternAtom( display, "_NET_REQUEST_FRAME_EXTENTS", False );
	const Atom extents = XInternAtom( display, "_NET_FRAME_EXTENTS", False );
	if ( !managerRuns(display) || !managerAnswers(display, request) )
		return false;

	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds( ANSWER_WAIT_MILLIS );
	PropertyChange change = { xWindow, extents, 0, false };
	sendRequest( display, xWindow, request );
	long edges[4] = { 0, 0, 0, 0 };
	bool answered = false;
	do
	{
		change.since = NextRequest( display );
		answered = readFrameExtents( display, xWindow, extents, edges );
	}
	while ( !answered && waitForChange(display, &change, deadline) );
	if ( !answered || !plausible(edges[2], edges[0], edges[3], edges[1]) )
		return false;
	*left = int( edges[0] );
	*right = int( edges[1] );
	*top = int( edges[2] );
	*bottom = int( edges[3] );
	return true;
}


} // framework
