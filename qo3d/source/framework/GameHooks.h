#ifndef _FRAMEWORK_GAMEHOOKS_H
#define _FRAMEWORK_GAMEHOOKS_H


#include <framework/App.h>


namespace gr {
class Context;}

namespace pf {
class OrientationObserver;}


namespace framework
{


class OSInterface;

/**
 * Provided by the game: adjusts the start-up configuration (orientation,
 * full screen, data folder names) before any application object exists.
 */
void	configure( App::Configuration& config, OSInterface& os );

/** Provided by the game: creates the application object. Start-up errors pass to the caller. */
App*	init( OSInterface* os, gr::Context* context );


} // framework


/** Set by the web views' start-up; told whenever the game turns the display. */
extern pf::OrientationObserver*	gOrientationObserver;

/** The display orientation the game last turned to, 0..3; 3 at program start. */
extern int						gCurrentOrientation;


#endif // _FRAMEWORK_GAMEHOOKS_H
