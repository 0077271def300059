#ifndef _PF_VIDEOPLAYER_H
#define _PF_VIDEOPLAYER_H


#include <pf/VideoPlayerImpl.h>
#include <lang/Ptr.h>


namespace pf
{


class VideoPlayerObserver;


/**
 * Plays a video file full screen over the application's view, without
 * controls; a key press or a touch ends it early. The frames are drawn from
 * the application shell's loop (pf::PlatformLoop) while the game's updates
 * are stopped.
 */
class VideoPlayer :
	public lang::Object
{
public:
	VideoPlayer();

	/**
	 * Starts playing the file. The observer, when given, is told once when the
	 * playback is over, never from inside this call.
	 * @return False, with nothing started and no call to the observer, when the
	 *         file does not exist, cannot be decoded or holds no video.
	 */
	bool	playFullscreen( const lang::String& path, VideoPlayerObserver* observer );

private:
	lang::Ptr<VideoPlayerImpl>	m_impl;
};


} // pf


#endif // _PF_VIDEOPLAYER_H
