#include <pf/AlertBoxImpl.h>
#include <lang/Debug.h>
#include <SDL.h>
#include <vector>


namespace pf
{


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
	box.message = message.c_str();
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
