#ifndef _FRAMEWORK_TOUCHEVENT_H
#define _FRAMEWORK_TOUCHEVENT_H


#include <stdint.h>


namespace framework
{


/** One finger on the screen, in the rendering context's screen coordinates. */
class TouchEvent
{
public:
	/** Same value for every event of one finger. */
	intptr_t	id;
	int			x;
	int			y;

	TouchEvent() : id(0), x(0), y(0) {}
	TouchEvent( intptr_t id_, int x_, int y_ ) : id(id_), x(x_), y(y_) {}
};


} // framework


#endif // _FRAMEWORK_TOUCHEVENT_H
