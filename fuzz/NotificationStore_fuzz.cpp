// The notification file lies in the user's folder where anything may change it:
// any bytes must read as some list, and what is read must write back and read the same.
#include <pf/NotificationStore.h>
#include <cstdint>
#include <cstddef>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	lang::Array<pf::ScheduledNotification> list =
		pf::NotificationStore::parse( reinterpret_cast<const char*>(data), static_cast<int>(size) );
	lang::String text = pf::NotificationStore::format( list );
	lang::Array<pf::ScheduledNotification> again = pf::NotificationStore::parse( text.c_str(), text.length() );
	if ( again.size() != list.size() )
		abort();
	for ( int i = 0 ; i < list.size() ; ++i )
	{
		if ( again[i].eventName != list[i].eventName || again[i].text != list[i].text ||
			again[i].sound != list[i].sound || again[i].badge != list[i].badge )
			abort();
	}
	return 0;
}
