#include <framework/iphone/WindowFrameRequest.h>
#include <SDL.h>
#include <chrono>
#include <thread>
// last: the X headers define short names (None, Status) that other headers use for their own
#include <SDL_syswm.h>
#include <X11/Xatom.h>


namespace framework
{


/** Pause between two looks for the answer; each look is a round trip to the X server. */
static const int ANSWER_POLL_MILLIS = 2;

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

// The answer is read from the property, not from the event queue, which stays SDL's:
// SDL then sees the property change and learns the frame the same way.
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
	if ( !managerAnswers(display, request) )
		return false;

	sendRequest( display, xWindow, request );
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds( ANSWER_WAIT_MILLIS );
	long edges[4] = { 0, 0, 0, 0 };
	bool answered = readFrameExtents( display, xWindow, extents, edges );
	while ( !answered && std::chrono::steady_clock::now() < deadline )
	{
		std::this_thread::sleep_for( std::chrono::milliseconds(ANSWER_POLL_MILLIS) );
		answered = readFrameExtents( display, xWindow, extents, edges );
	}
	if ( !answered )
		return false;
	*left = int( edges[0] );
	*right = int( edges[1] );
	*top = int( edges[2] );
	*bottom = int( edges[3] );
	return true;
}


} // framework
