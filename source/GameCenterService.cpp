/*
 * Names the domain that the session delegate's error policy matches.
 */
#include "GameCenterService.h"


const char* const	GameCenterService::ERROR_DOMAIN = "GameServiceErrorDomain";
