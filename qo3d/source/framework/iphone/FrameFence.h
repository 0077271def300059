#ifndef _FRAMEWORK_FRAMEFENCE_H
#define _FRAMEWORK_FRAMEFENCE_H


namespace framework
{


/**
 * Keeps at most two shown frames queued behind the one being made.
 *
 * A swap hands the frame to the driver and returns; a driver that renders on the CPU
 * and has no display to wait for (a headless run) would otherwise take frames as fast
 * as they come and queue them without bound, in memory. After each swap the fence of
 * the frame two before is waited for: the frame before may still be rasterising while
 * the next frame's game work runs, and a frame whose game work is briefly slower than
 * its rasterising does not leave the rasteriser without a queued frame. Frames are
 * counted as they are finished.
 */
class FrameFence
{
public:
	/** Uses fences of the current GL context's display when it has them, else finishes each frame. */
	FrameFence();

	/** Waits for the frames still in flight; the GL context must still be current. */
	~FrameFence();

	/** Marks the end of the frame just swapped and waits until the frame two before it is finished. */
	void	frameSwapped();

	FrameFence( const FrameFence& ) = delete;
	FrameFence& operator=( const FrameFence& ) = delete;

private:
	enum { FRAMES_IN_FLIGHT = 2 };

	/** The EGL display whose fences are used; null when there are none. */
	void*	m_display;
	/** The fences of the frames in flight, oldest first; unused places are null. */
	void*	m_pending[FRAMES_IN_FLIGHT];

	void	waitForOldest();
};


} // framework


#endif // _FRAMEWORK_FRAMEFENCE_H
