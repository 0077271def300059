/*
 * Holds accelerometer state fed from outside through setData. Each sample is remapped for the
 * display orientation into shared static data and then smoothed. An instance only decides whether
 * getDataFiltered returns the smoothed value or zero.
 */
#include <pf/AccelerometerImpl.h>


namespace pf
{


math::float3 AccelerometerImpl::sm_data( 0.0f, 0.0f, 0.0f );
math::float3 AccelerometerImpl::sm_dataSmoothed( 0.0f, 0.0f, 0.0f );


AccelerometerImpl::AccelerometerImpl() :
	m_enabled( false )
{
}

bool AccelerometerImpl::start()
{
	m_enabled = true;
	return true;
}

void AccelerometerImpl::stop()
{
	m_enabled = false;
}

math::float3 AccelerometerImpl::getDataFiltered() const
{
	return m_enabled ? sm_dataSmoothed : math::float3( 0.0f, 0.0f, 0.0f );
}

// Samples arrive whether or not anyone reads them, so the filter is warm
// the moment an accelerometer starts.
void AccelerometerImpl::setData( const math::float3& raw, gr::Context::OrientationType orientation )
{
	switch ( orientation )
	{
	case 0:	sm_data = math::float3( raw.x, raw.y, -raw.z ); break;
	case 1:	sm_data = math::float3( -raw.y, raw.x, -raw.z ); break;
	case 2:	sm_data = math::float3( raw.x, -raw.y, -raw.z ); break;
	case 3:	sm_data = math::float3( raw.y, raw.x, -raw.z ); break;
	default: break;
	}
	// Each sample moves the average a fifth of the way: from 0, a constant x=1 gives 0.2, then
	// 0.36.
	sm_dataSmoothed = sm_dataSmoothed * 0.8f + sm_data * 0.2f;
}


} // pf
