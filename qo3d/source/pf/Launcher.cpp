/*
 * Passes URLs to the platform implementation and returns whether they were accepted.
 */
#include <pf/Launcher.h>


namespace pf
{


Launcher::Launcher() :
	m_impl( new LauncherImpl )
{
}

bool Launcher::openURL( const lang::String& url )
{
	return m_impl->openURL( url );
}


} // pf
