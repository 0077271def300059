#ifndef _PF_LAUNCHER_H
#define _PF_LAUNCHER_H


#include <pf/LauncherImpl.h>
#include <lang/Ptr.h>


namespace pf
{


/** Hands URLs to the operating system to open. */
class Launcher :
	public lang::Object
{
public:
	Launcher();

	/** Whether the operating system accepted the URL. */
	bool	openURL( const lang::String& url );

private:
	lang::Ptr<LauncherImpl>	m_impl;
};


} // pf


#endif // _PF_LAUNCHER_H
