#ifndef _PF_VIDEOPLAYERIMPL_H
#define _PF_VIDEOPLAYERIMPL_H


#include <lang/Object.h>
#include <lang/String.h>


namespace pf
{


class VideoPlayerObserver;


/**
 * The platform side of pf::VideoPlayer. One video plays at a time: starting
 * another ends the one that plays, which tells its observer.
 */
class VideoPlayerImpl :
	public lang::Object
{
public:
	/**
	 * Longest wait, by default, for a file to show its first frame before it counts as
	 * unplayable. The wait ends as soon as the first frame is ready or the decoder fails,
	 * which on a local file takes well under a second; only a pipeline that stalls
	 * without an error waits it out, and it holds the frame thread while it does.
	 */
	static constexpr int	START_TIMEOUT_MS = 5000;

	bool	playFullscreen( const lang::String& path, VideoPlayerObserver* observer );

	/**
	 * Sets the longest wait for a first frame, for every later start. Tests on a busy
	 * or instrumented machine, where loading the decoders alone can take several
	 * seconds, give themselves a longer one.
	 */
	static void		setStartTimeout( int ms );

	/** The longest wait for a first frame. */
	static int		startTimeout();

	/** True while a video plays. */
	static bool		isPlaying();

private:
	static int		sm_startTimeoutMs;
};


} // pf


#endif // _PF_VIDEOPLAYERIMPL_H
