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
	/** Longest wait for a file to show its first frame before it counts as unplayable. */
	static const int	START_TIMEOUT_MS = 5000;

	bool	playFullscreen( const lang::String& path, VideoPlayerObserver* observer );

	/** True while a video plays. */
	static bool		isPlaying();
};


} // pf


#endif // _PF_VIDEOPLAYERIMPL_H
