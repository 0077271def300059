#ifndef _FRAMEWORK_FRAMEFENCE_H
#define _FRAMEWORK_FRAMEFENCE_H


namespace framework
{


/**
 * Keeps at most one shown frame queued behind the one being made.
 *
 * A swap hands the frame to the driver and returns; a driver that renders on the CPU
 * and has no display to wait for (a headless run) would otherwise take frames as fast
 * as they come and queue them without bound, in memory. After each swap the fence of
 * the frame before is waited for, so that frame's rasterising overlaps the next
 * frame's game work, but no more, and frames are counted as they are finished.
 */
class FrameFence
{
public:
	/** Uses fences of the current GL context's display when it has them, else finishes each frame. */
	FrameFence();

	/** Waits for the frame still in flight; the GL context must still be current. */
	~FrameFence();

	/** Marks the end of the frame just swapped and waits until the frame before it is finished. */
	void	frameSwapped();

	FrameFence( const FrameFence& ) = delete;
	FrameFence& operator=( const FrameFence& ) = delete;

private:
	/** The EGL display whose fences are used; null when there are none. */
	void*	m_display;
	/** The fence of the frame in flight, if any. */
	void*	m_pending;

	void	waitForPending();
};


} // framework


#endif // _FRAMEWORK_FRAMEFENCE_H
