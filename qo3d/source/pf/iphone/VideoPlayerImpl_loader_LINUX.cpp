#include <pf/VideoPlayerImpl.h>
#include <pf/iphone/ServiceEntries.h>
#include <pf/iphone/ServiceLibrary.h>
#include <lang/Debug.h>
#include <lang/Exception.h>


namespace pf
{


int VideoPlayerImpl::sm_startTimeoutMs = VideoPlayerImpl::START_TIMEOUT_MS;

// Playback lives in the video service library. Without it no video plays,
// which the caller hears as for any other video that cannot start.
bool VideoPlayerImpl::playFullscreen( const lang::String& path, VideoPlayerObserver* observer )
{
	decltype(&qo3dPlayVideo) play = nullptr;
	try
	{
		play = reinterpret_cast<decltype(&qo3dPlayVideo)>( ServiceLibrary::video().function("qo3dPlayVideo") );
	}
	catch ( const lang::Exception& e )
	{
		lang::Debug::printf( "VideoPlayer: %s\n", e.getMessage().format().c_str() );
		return false;
	}
	return play( path, observer );
}

bool VideoPlayerImpl::isPlaying()
{
	// nothing plays before the library is loaded, and asking must not load it
	ServiceLibrary& library = ServiceLibrary::video();
	if ( !library.isLoaded() )
		return false;
	auto isVideoPlaying = reinterpret_cast<decltype(&qo3dIsVideoPlaying)>( library.function("qo3dIsVideoPlaying") );
	return isVideoPlaying();
}

void VideoPlayerImpl::setStartTimeout( int ms )
{
	sm_startTimeoutMs = ms;
}

int VideoPlayerImpl::startTimeout()
{
	return sm_startTimeoutMs;
}


} // pf
