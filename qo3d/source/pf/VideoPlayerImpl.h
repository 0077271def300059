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
	 * Longest wait for a file to show its first frame before it counts as unplayable.
	 * The wait ends as soon as the first frame is ready or the decoder fails, which on
	 * a local file takes well under a second; only a pipeline that stalls without an
	 * error waits it out. It is long because a busy or slow machine (or one running
	 * instrumented code) can take several seconds to load the decoders, and refusing
	 * a good video there is worse than a stalled start that still ends within a minute.
	 */
	static const int	START_TIMEOUT_MS = 60000;

	bool	playFullscreen( const lang::String& path, VideoPlayerObserver* observer );

	/** True while a video plays. */
	static bool		isPlaying();
};


} // pf


#endif // _PF_VIDEOPLAYERIMPL_H
