/*
 * Forwards start, stop and filtered readings to the accelerometer implementation created with each
 * instance.
 */
#include <pf/Accelerometer.h>


namespace pf
{


Accelerometer::Accelerometer() :
	m_impl( new AccelerometerImpl )
{
}

bool Accelerometer::start()
{
	return m_impl->start();
}

void Accelerometer::stop()
{
	m_impl->stop();
}

math::float3 Accelerometer::getDataFiltered() const
{
	return m_impl->getDataFiltered();
}


} // pf
