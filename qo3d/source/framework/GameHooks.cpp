#include <framework/GameHooks.h>


// The engine defines these so that the web views link without the game;
// the game writes them when it turns the display.
pf::OrientationObserver*	gOrientationObserver = nullptr;
int							gCurrentOrientation = 3;
