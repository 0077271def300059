#ifndef _PF_DEVICEID_H
#define _PF_DEVICEID_H


#include <pf/DeviceIDImpl.h>
#include <lang/Ptr.h>


namespace pf
{


/**
 * A stable text that tells this device apart from others without revealing
 * anything the system itself knows about the device.
 */
class DeviceID :
	public lang::Object
{
public:
	DeviceID();

	/** The device's identifier, hashed and encoded; the same on every call and run. */
	lang::String	getDeviceIDHash() const;

private:
	lang::Ptr<DeviceIDImpl>	m_impl;
};


} // pf


#endif // _PF_DEVICEID_H
