#ifndef _FRAMEWORK_WINDOWFRAMEREQUEST_H
#define _FRAMEWORK_WINDOWFRAMEREQUEST_H


namespace framework
{


/**
 * Asks the window manager, before a window is shown, for the frame it will put around
 * the window, so that the window can take its final size and place before it first
 * appears. No manager, or one that offers no such answer, is not waited for. A running
 * manager that offers it is waited for until its answer arrives, at most
 * ANSWER_WAIT_MILLIS: a busy machine may keep it from answering for seconds, and a
 * manager that stalls longer would not show the window meanwhile either.
 *
 * The widths come from another program: they are taken only within [0, MAX_EDGE].
 */
class WindowFrameRequest
{
public:
	/** Longest wait for the answer of a running manager that offers it. */
	static constexpr int	ANSWER_WAIT_MILLIS = 30000;

	/** Widest edge of a frame taken as a manager's word; a wider or negative one is a broken answer. */
	static constexpr long	MAX_EDGE = 512;

	/**
	 * Asks for the frame of an SDL window not yet shown. True, with the widths of the
	 * frame's edges in pixels, when the manager told them in time and they are plausible.
	 */
	static bool		ask( void* window, int* top, int* left, int* bottom, int* right );

	/** Whether every edge's width lies within [0, MAX_EDGE]. */
	static bool		plausible( long top, long left, long bottom, long right );
};


} // framework


#endif // _FRAMEWORK_WINDOWFRAMEREQUEST_H
