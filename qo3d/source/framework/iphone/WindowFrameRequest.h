#ifndef _FRAMEWORK_WINDOWFRAMEREQUEST_H
#define _FRAMEWORK_WINDOWFRAMEREQUEST_H


namespace framework
{


/**
 * Asks the window manager, before a window is shown, for the frame it will put around
 * the window, so that the window can take its final size before it first appears. A
 * manager that offers no such answer, or no manager at all, is not waited for; one
 * that offers it is waited for at most ANSWER_WAIT_MILLIS.
 */
class WindowFrameRequest
{
public:
	/** Longest wait for a manager that offers the answer; it gives it at once when it is not stalled. */
	static constexpr int	ANSWER_WAIT_MILLIS = 2000;

	/**
	 * Asks for the frame of an SDL window not yet shown. True, with the widths of the
	 * frame's edges in pixels, when the manager told them in time.
	 */
	static bool		ask( void* window, int* top, int* left, int* bottom, int* right );
};


} // framework


#endif // _FRAMEWORK_WINDOWFRAMEREQUEST_H
