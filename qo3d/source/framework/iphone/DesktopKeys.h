#ifndef _FRAMEWORK_DESKTOPKEYS_H
#define _FRAMEWORK_DESKTOPKEYS_H


#include <framework/App.h>


namespace framework
{


/**
 * The game's codes of one key of a desktop keyboard. A desktop has no back key of its
 * own, so Escape and Backspace are also KEY_BACK; every other key has at most one code.
 */
struct DesktopKeys
{
	App::KeyType	key;
	/** A second code of the same key, or KEY_NONE. */
	App::KeyType	alias;

	/** The codes of a key named by the window system's key code; KEY_NONE for a key the game has no code for. */
	static DesktopKeys	of( int windowSystemKey );
};


} // framework


#endif // _FRAMEWORK_DESKTOPKEYS_H
