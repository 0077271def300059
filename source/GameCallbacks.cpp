#include "GameCallbacks.h"
#include "GameLua.h"


GameCallbacks* GameCallbacks::instance()
{
	// Never destroyed: the platform may hold it until the process ends.
	static GameCallbacks* relay = new GameCallbacks;
	return relay;
}

void GameCallbacks::attach( GameLua* game )
{
	m_game = game;
}

void GameCallbacks::detach( GameLua* game )
{
	if ( m_game == game )
		m_game = nullptr;
}

void GameCallbacks::videoPlayEnded()
{
	if ( m_game )
		m_game->videoPlayEnded();
}

void GameCallbacks::notificationReceived( const lang::String& eventName )
{
	if ( m_game )
		m_game->notificationReceived( eventName );
}
