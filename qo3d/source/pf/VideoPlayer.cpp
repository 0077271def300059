/*
 * Forwards playback to a VideoPlayerImpl that each player creates on construction.
 */
#include <pf/VideoPlayer.h>


namespace pf
{


VideoPlayer::VideoPlayer() :
	m_impl( new VideoPlayerImpl )
{
}

bool VideoPlayer::playFullscreen( const lang::String& path, VideoPlayerObserver* observer )
{
	return m_impl->playFullscreen( path, observer );
}


} // pf
