#include <pf/AlertBoxImpl.h>
#include <pf/MessageLayout.h>
#include <lang/Debug.h>
#include <SDL.h>
#include <locale.h>
#include <string>
#include <vector>
// last: the X headers define short names (None, Status) that other headers use for their own
#include <X11/Xlib.h>


namespace pf
{


// SDL's message box on X draws each line of its message in this font set, measured in the
// user's locale, and is as wide as its widest line: one long line makes a box wider than
// the screen, with its button off it. The message is laid out in lines measured the same way.
static const char BOX_FONT[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
/** The part of the screen's width that the box's text may take; the box's margins and some screen stay around it. */
static const int TEXT_WIDTH_PERCENT = 75;

// The box stands on the first display when SDL knows the displays, else on the X screen.
static int boxScreenWidth( Display* display )
{
	SDL_Rect usable;
	if ( SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 )
		return usable.w;
	return WidthOfScreen( DefaultScreenOfDisplay(display) );
}

static std::string fitToScreen( Display* display, const std::string& message )
{
	char** missing = nullptr;
	int missingCount = 0;
	char* fallback = nullptr;
	XFontSet font = XCreateFontSet( display, BOX_FONT, &missing, &missingCount, &fallback );
	if ( missing )
		XFreeStringList( missing );
	if ( !font )
		return message;
	const int width = boxScreenWidth( display ) * TEXT_WIDTH_PERCENT / 100;
	const std::string fitted = MessageLayout::fitToWidth( message, width, [font]( const std::string& line ) {
		XRectangle ink;
		XRectangle logical;
		Xutf8TextExtents( font, line.data(), int(line.size()), &ink, &logical );
		return int( logical.width );
	} );
	XFreeFontSet( display, font );
	return fitted;
}

// Without an X display (a Wayland session's box wraps its own text) the message stays as it is.
static lang::String fitToScreen( const lang::String& message )
{
	Display* display = XOpenDisplay( nullptr );
	if ( !display )
		return message;
	const char* current = setlocale( LC_ALL, nullptr );
	const std::string locale = current ? current : "C";
	setlocale( LC_ALL, "" );
	const std::string fitted = fitToScreen( display, message.c_str() );
	setlocale( LC_ALL, locale.c_str() );
	XCloseDisplay( display );
	return lang::String( fitted.c_str() );
}

// SDL's message box is modal and runs its own event loop until a button is
// pressed, so the frame loop stands still meanwhile as it must. Without a
// display it fails at once, which callers see as -1.
int AlertBoxImpl::systemPrompt( const lang::String& title, const lang::String& message,
	const char* const* buttons, int buttonCount )
{
	std::vector<SDL_MessageBoxButtonData> data( buttonCount );
	for ( int i = 0 ; i < buttonCount ; ++i )
	{
		data[i].flags = 0;
		data[i].buttonid = i;
		data[i].text = buttons[i];
	}
	if ( buttonCount > 0 )
	{
		data[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
		data[buttonCount-1].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
	}

	SDL_MessageBoxData box = {};
	box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
	box.window = SDL_GL_GetCurrentWindow();
	box.title = title.c_str();
	const lang::String shown = fitToScreen( message );
	box.message = shown.c_str();
	box.numbuttons = buttonCount;
	box.buttons = data.data();

	int pressed = -1;
	if ( SDL_ShowMessageBox(&box, &pressed) != 0 )
	{
		lang::Debug::printf( "AlertBox: %s\n", SDL_GetError() );
		return -1;
	}
	// closed by the window manager without a button
	return pressed < 0 ? buttonCount : pressed;
}


} // pf
