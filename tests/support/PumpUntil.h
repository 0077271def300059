#ifndef _TESTS_SUPPORT_PUMPUNTIL_H
#define _TESTS_SUPPORT_PUMPUNTIL_H


#include <pf/PlatformLoop.h>
#include <chrono>
#include <functional>
#include <thread>


/**
 * Runs the shell loop's passes until the condition holds, for at most ms
 * milliseconds; answers whether it came to hold.
 */
inline bool pumpUntil( const std::function<bool()>& done, int ms = 120000 )
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds( ms );
	while ( !done() )
	{
		if ( std::chrono::steady_clock::now() > deadline )
			return false;
		pf::PlatformLoop::pump( nullptr );
		std::this_thread::sleep_for( std::chrono::milliseconds(2) );
	}
	return true;
}


#endif // _TESTS_SUPPORT_PUMPUNTIL_H
