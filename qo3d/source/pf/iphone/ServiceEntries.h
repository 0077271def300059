#ifndef _PF_SERVICEENTRIES_H
#define _PF_SERVICEENTRIES_H


namespace lang {
class String;}

namespace pf {
class WebView;
class WebViewImpl;
class VideoPlayerObserver;
struct ScheduledNotification;}


/*
 * The functions through which the engine reaches the service libraries
 * (pf::ServiceLibrary): each library defines its own, and the engine looks
 * them up by these names once the library is loaded. Declared here for both
 * sides, so that a changed signature breaks the build rather than a call.
 */
extern "C"
{

/** A new web view (pf::WebViewImpl's constructor). */
pf::WebViewImpl*	qo3dCreateWebView( pf::WebView* owner, float x, float y, float width, float height );

/** pf::VideoPlayerImpl::playFullscreen. */
bool				qo3dPlayVideo( const lang::String& path, pf::VideoPlayerObserver* observer );

/** pf::VideoPlayerImpl::isPlaying. */
bool				qo3dIsVideoPlaying();

/** pf::LocalNotificationsImpl::showOnDesktop. */
void				qo3dShowNotification( const pf::ScheduledNotification& notification );

}


#endif // _PF_SERVICEENTRIES_H
