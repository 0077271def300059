#ifndef _PF_LAUNCHERIMPL_H
#define _PF_LAUNCHERIMPL_H


#include <lang/Object.h>
#include <lang/String.h>


namespace pf
{


/** The platform's way of handing a URL to the user's browser or mail program. */
class LauncherImpl :
	public lang::Object
{
public:
	/** Whether the platform accepted the URL. */
	bool	openURL( const lang::String& url );
};


} // pf


#endif // _PF_LAUNCHERIMPL_H
