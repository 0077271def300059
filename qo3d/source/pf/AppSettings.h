#ifndef _PF_APPSETTINGS_H
#define _PF_APPSETTINGS_H


#include <pf/AppSettingsImpl.h>
#include <lang/Ptr.h>


namespace pf
{


/** Boolean settings of the application, kept by the operating system. */
class AppSettings :
	public lang::Object
{
public:
	AppSettings();

	/** The value stored under the key; false when there is none. */
	bool	getBoolean( const lang::String& key ) const;

	/** Same as getBoolean, after catching up with the stored settings. */
	bool	isBoolean( const lang::String& key ) const;

private:
	lang::Ptr<AppSettingsImpl>	m_impl;
};


} // pf


#endif // _PF_APPSETTINGS_H
