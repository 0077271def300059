/*
 * Maps an SDL key code to the game's codes. Escape and Backspace are checked first, then the
 * contiguous letter, digit and F1 to F12 ranges by offset, then a linear search of a table of
 * named keys; anything else gets no code.
 */
#include <framework/iphone/DesktopKeys.h>
#include <SDL.h>


namespace framework
{


namespace
{


struct NamedKey
{
	SDL_Keycode		sdl;
	App::KeyType	key;
};

// Several SDL keys share one game key, such as both Shift keys or the keypad and main Enter; the
// search returns the first matching entry.
const NamedKey NAMED_KEYS[] =
{
	{SDLK_PAGEDOWN, App::KEY_PAGEDOWN}, {SDLK_PAGEUP, App::KEY_PAGEUP}, {SDLK_HOME, App::KEY_HOME},
	{SDLK_END, App::KEY_END}, {SDLK_INSERT, App::KEY_INSERT}, {SDLK_DELETE, App::KEY_DELETE},
	{SDLK_RETURN, App::KEY_RETURN}, {SDLK_KP_ENTER, App::KEY_RETURN},
	{SDLK_LSHIFT, App::KEY_SHIFT}, {SDLK_RSHIFT, App::KEY_SHIFT},
	{SDLK_LCTRL, App::KEY_CONTROL}, {SDLK_RCTRL, App::KEY_CONTROL},
	{SDLK_LALT, App::KEY_ALT}, {SDLK_RALT, App::KEY_ALT},
	{SDLK_TAB, App::KEY_TAB}, {SDLK_SPACE, App::KEY_SPACE}, {SDLK_PAUSE, App::KEY_PAUSE},
	{SDLK_LEFT, App::KEY_LEFT}, {SDLK_RIGHT, App::KEY_RIGHT}, {SDLK_UP, App::KEY_UP}, {SDLK_DOWN, App::KEY_DOWN},
	{SDLK_KP_MULTIPLY, App::KEY_MULTIPLY}, {SDLK_KP_PLUS, App::KEY_ADD}, {SDLK_PLUS, App::KEY_ADD},
	{SDLK_KP_MINUS, App::KEY_SUBTRACT}, {SDLK_MINUS, App::KEY_SUBTRACT}, {SDLK_KP_DIVIDE, App::KEY_DIVIDE},
	{SDLK_ASTERISK, App::KEY_ASTERISK}, {SDLK_HASH, App::KEY_HASH}, {SDLK_CLEAR, App::KEY_CLEAR},
	{SDLK_VOLUMEUP, App::KEY_VOLUME_UP}, {SDLK_VOLUMEDOWN, App::KEY_VOLUME_DOWN},
	{SDLK_MENU, App::KEY_MENU}, {SDLK_APPLICATION, App::KEY_MENU}, {SDLK_AC_BACK, App::KEY_BACK},
};


} // namespace


DesktopKeys DesktopKeys::of( int windowSystemKey )
{
	const SDL_Keycode sdl = windowSystemKey;
	if ( sdl == SDLK_ESCAPE )
		return { App::KEY_ESCAPE, App::KEY_BACK };
	if ( sdl == SDLK_BACKSPACE )
		return { App::KEY_BACKSPACE, App::KEY_BACK };
	// The code is an offset from the range's first key: SDLK_c gives KEY_A + 2, which counts on
	// the game's letter codes following KEY_A in order.
	if ( sdl >= SDLK_a && sdl <= SDLK_z )
		return { App::KeyType(App::KEY_A + (sdl - SDLK_a)), App::KEY_NONE };
	if ( sdl >= SDLK_0 && sdl <= SDLK_9 )
		return { App::KeyType(App::KEY_0 + (sdl - SDLK_0)), App::KEY_NONE };
	if ( sdl >= SDLK_F1 && sdl <= SDLK_F12 )
		return { App::KeyType(App::KEY_F1 + (sdl - SDLK_F1)), App::KEY_NONE };
	for ( const NamedKey& named : NAMED_KEYS )
	{
		if ( named.sdl == sdl )
			return { named.key, App::KEY_NONE };
	}
	// Keys past these cases, F13 and above included, give KEY_NONE in both places.
	return { App::KEY_NONE, App::KEY_NONE };
}


} // framework
