#include <pf/AppSettings.h>


namespace pf
{


AppSettings::AppSettings() :
	m_impl( new AppSettingsImpl )
{
}

bool AppSettings::getBoolean( const lang::String& key ) const
{
	return m_impl->getBoolean( key );
}

// The settings file is read again on every query, so there is nothing to catch up with.
bool AppSettings::isBoolean( const lang::String& key ) const
{
	return m_impl->getBoolean( key );
}


} // pf
