/*
 * Keeps the registered clients in one list, made on first use, and pumps them in the order they
 * were registered. pump walks a copy of the list but checks each client against the live list. A
 * client removed mid-pass is therefore not called, and one added mid-pass waits for the next pass.
 */
#include <pf/PlatformLoop.h>
#include <algorithm>
#include <vector>


namespace pf
{


static std::vector<PlatformLoop::Client*>& clients()
{
	static std::vector<PlatformLoop::Client*> s_clients;
	return s_clients;
}

void PlatformLoop::add( Client* client )
{
	std::vector<Client*>& list = clients();
	if ( std::find(list.begin(), list.end(), client) == list.end() )
		list.push_back( client );
}

void PlatformLoop::remove( Client* client )
{
	std::vector<Client*>& list = clients();
	list.erase( std::remove(list.begin(), list.end(), client), list.end() );
}

bool PlatformLoop::pump( gr::Context* context )
{
	// a copy: clients come and go while they are pumped
	std::vector<Client*> list = clients();
	bool busy = false;
	for ( Client* client : list )
	{
		const std::vector<Client*>& now = clients();
		if ( std::find(now.begin(), now.end(), client) != now.end() )
			busy = client->pump( context ) || busy;
	}
	return busy;
}

bool PlatformLoop::hasClients()
{
	return !clients().empty();
}


} // pf
