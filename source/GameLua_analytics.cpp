#include "GameLua.h"


// Analytics events from the scripts.


void GameLua::logAnalyticsEvent( lang::String )
{
	notAvailableYet( "logAnalyticsEvent" );
}

void GameLua::logAnalyticsEventWithParam( lang::String, lang::String, lang::String )
{
	notAvailableYet( "logAnalyticsEventWithParam" );
}

void GameLua::logAnalyticsEventWithParams( lang::String, lang::String )
{
	notAvailableYet( "logAnalyticsEventWithParams" );
}
