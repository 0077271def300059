#ifndef _SILENTRESOLVER_H
#define _SILENTRESOLVER_H


#include <net/NameLookup.h>
#include <chrono>
#include <condition_variable>
#include <mutex>


/**
 * A name server that does not answer while this object lives: every lookup made
 * meanwhile blocks until the object goes (or, so that a caller that waits for it
 * shows up as slow rather than hung, for 90 s), then finds nothing. The object
 * waits for every blocked lookup to leave before it goes.
 */
class SilentResolver
{
public:
	SilentResolver()
	{
		std::lock_guard<std::mutex> lock( gate().mutex );
		gate().released = false;
		net::NameLookup::setResolver( &SilentResolver::lookUp );
	}

	~SilentResolver()
	{
		net::NameLookup::setResolver( nullptr );
		std::unique_lock<std::mutex> lock( gate().mutex );
		gate().released = true;
		gate().changed.notify_all();
		gate().changed.wait( lock, []() {return gate().inside == 0;} );
	}

	/** True once count lookups are blocked at once, waiting at most a minute for them. */
	bool waitForLookups( int count )
	{
		std::unique_lock<std::mutex> lock( gate().mutex );
		return gate().changed.wait_for( lock, std::chrono::seconds(60), [count]() {return gate().inside >= count;} );
	}

private:
	struct Gate
	{
		std::mutex				mutex;
		std::condition_variable	changed;
		bool					released = true;
		int						inside = 0;
	};

	static Gate& gate()
	{
		static Gate sm_gate;
		return sm_gate;
	}

	static std::vector<net::SocketAddress> lookUp( const std::string&, unsigned short )
	{
		std::unique_lock<std::mutex> lock( gate().mutex );
		++gate().inside;
		gate().changed.notify_all();
		gate().changed.wait_for( lock, std::chrono::seconds(90), []() {return gate().released;} );
		--gate().inside;
		gate().changed.notify_all();
		return {};
	}
};


#endif // _SILENTRESOLVER_H
