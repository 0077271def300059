#ifndef _GAMECALLBACKS_H
#define _GAMECALLBACKS_H


#include <pf/LocalNotificationsListener.h>
#include <pf/VideoPlayerObserver.h>


class GameLua;


/**
 * Passes the platform's calls (end of a video, a local notification) on to the game
 * object while it exists. The platform's notification list offers no removal and a
 * video that plays on keeps its observer, so they hold this relay, which lives as long
 * as the process, instead of the game object.
 */
class GameCallbacks :
	public pf::VideoPlayerObserver,
	public pf::LocalNotificationsListener
{
public:
	static GameCallbacks*	instance();

	/** From now on the calls go to the game object. */
	void	attach( GameLua* game );

	/** Calls no longer reach the game object; a later one in its place stays attached. */
	void	detach( GameLua* game );

	void	videoPlayEnded() override;
	void	notificationReceived( const lang::String& eventName ) override;

private:
	GameLua*	m_game = nullptr;

	GameCallbacks() = default;
	~GameCallbacks() override = default;
};


#endif // _GAMECALLBACKS_H
