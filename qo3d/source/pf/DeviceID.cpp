/*
 * Returns the hashed device identifier computed by the platform implementation.
 */
#include <pf/DeviceID.h>


namespace pf
{


DeviceID::DeviceID() :
	m_impl( new DeviceIDImpl )
{
}

lang::String DeviceID::getDeviceIDHash() const
{
	return m_impl->getDeviceIDHash();
}


} // pf
